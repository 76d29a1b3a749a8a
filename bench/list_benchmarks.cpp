// How the cost of each list operation grows with the list's length, beside the nearest operation
// of std::forward_list on the same values (for printing, the former fprintf-per-value printList).
// Quadratic operations run up to 2^15 values (about a second), linear ones up to 2^20; each reports
// its fitted growth.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <forward_list>
#include <random>
#include <vector>

#include "turnabout/header_list.hpp"
#include "weave/merge.hpp"
#include "weave/sorted_list.hpp"

namespace {

constexpr std::int64_t kSmallest = 1 << 10;
constexpr std::int64_t kLargestQuadratic = 1 << 15;
constexpr std::int64_t kLargestLinear = 1 << 20;

std::vector<std::int32_t> randomValues(std::int64_t count) {
    std::mt19937 random(7);  // the same values for every run and for both sides of a comparison
    // Both bounds are inclusive, so no value falls below the 0 that leads each list in
    // BM_MergeLists, and 2^30 still fits in an int32_t.
    std::uniform_int_distribution<std::int32_t> value(0, 1 << 30);
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    for (std::int32_t& v : values) {
        v = value(random);
    }
    return values;
}

// Ascending, as the programs insert their values: each insertion walks the whole list.
std::vector<std::int32_t> ascendingValues(std::int64_t count) {
    std::vector<std::int32_t> values(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::int32_t>(i);
    }
    return values;
}

// A forward_list can only insert after a position, so `before` trails `next` by one node and
// starts at before_begin(), which also covers an empty list and a new smallest value. For 2 into
// 1, 3 the walk stops with `next` at 3 and `before` at 1. The strict `<` puts a value ahead of
// those equal to it.
void sortedInsertForwardList(std::forward_list<std::int32_t>& list, std::int32_t value) {
    auto before = list.before_begin();
    for (auto next = list.begin(); next != list.end() && *next < value; ++next) {
        before = next;
    }
    list.insert_after(before, value);
}

void BM_InsertNode_SortedBuild(benchmark::State& state) {
    const auto values = ascendingValues(state.range(0));
    for (auto _ : state) {
        Node* head = nullptr;
        for (const std::int32_t value : values) {
            weave::insertNode(&head, value);
        }
        // Makes the compiler treat the list as used, so that it cannot drop the building as dead
        // work.
        benchmark::DoNotOptimize(head);
        // Only the building is measured. The list still has to go before the next round, which
        // starts again from a null head.
        state.PauseTiming();
        weave::freeList(&head);
        state.ResumeTiming();
    }
    // Gives the fit that Complexity() asks for its N; the timings alone do not carry it.
    state.SetComplexityN(state.range(0));
}

// With ascending values the k-th insertion passes the k nodes already there, so four values take 0
// + 1 + 2 + 3 = 6 steps and N values N(N - 1)/2.
void BM_ForwardList_SortedBuild(benchmark::State& state) {
    const auto values = ascendingValues(state.range(0));
    for (auto _ : state) {
        std::forward_list<std::int32_t> list;
        for (const std::int32_t value : values) {
            sortedInsertForwardList(list, value);
        }
        benchmark::DoNotOptimize(list);
        state.PauseTiming();
        // Emptied while the clock is stopped, because the destructor at the end of the round runs
        // after ResumeTiming and would otherwise free the nodes on measured time.
        list.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// Two inputs of half the values each, sorted and led by a 0 node, merged into a result holding 0.
void BM_MergeLists(benchmark::State& state) {
    const auto values = randomValues(state.range(0));
    Node* first = createNode(0);
    Node* second = createNode(0);
    // Even positions go to `first` and odd ones to `second`, so 1024 values give 512 each besides
    // the leading 0. These sorted insertions are quadratic too, but they stand before the timed
    // loop and do not count.
    for (std::size_t i = 0; i < values.size(); ++i) {
        weave::insertNode(i % 2 == 0 ? &first : &second, values[i]);
    }
    for (auto _ : state) {
        Node* result = createNode(0);
        // Every round merges the same two inputs, so the measurement depends on mergeLists leaving
        // them as they were. Only `result` is new each time.
        weave::mergeLists(&first, &second, &result);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        weave::freeList(&result);
        state.ResumeTiming();
    }
    weave::freeList(&first);
    weave::freeList(&second);
    state.SetComplexityN(state.range(0));
}

// std::forward_list::merge splices rather than copies, so each round first copies the inputs.
void BM_ForwardList_Merge(benchmark::State& state) {
    const auto values = randomValues(state.range(0));
    std::forward_list<std::int32_t> first;
    std::forward_list<std::int32_t> second;
    for (std::size_t i = 0; i < values.size(); ++i) {
        (i % 2 == 0 ? first : second).push_front(values[i]);
    }
    // merge requires both lists to be sorted already, and push_front left them in reverse order of
    // arrival.
    first.sort();
    second.sort();
    for (auto _ : state) {
        state.PauseTiming();
        std::forward_list<std::int32_t> result = first;
        std::forward_list<std::int32_t> other = second;
        state.ResumeTiming();
        // Afterwards `other` is empty and `result` owns the nodes of both, so clearing `result` in
        // the pause leaves nothing for either destructor to free on measured time.
        result.merge(other);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        result.clear();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

void BM_ReverseList(benchmark::State& state) {
    // One list serves all rounds: the pointer to its header stays the same throughout and is what
    // frees the list at the end, so no building or freeing needs a pause.
    Node* const header = turnabout::buildList(randomValues(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(turnabout::reverseList(header));
    }
    turnabout::freeList(header);
    state.SetComplexityN(state.range(0));
}

void BM_ForwardList_Reverse(benchmark::State& state) {
    const auto values = randomValues(state.range(0));
    std::forward_list<std::int32_t> list(values.begin(), values.end());
    for (auto _ : state) {
        // Relinks the existing nodes without allocating, so the next round can simply reverse the
        // list back.
        list.reverse();
        benchmark::DoNotOptimize(list);
    }
    state.SetComplexityN(state.range(0));
}

// Writes a list of N random values into /dev/null with `print`.
template <void (*print)(Node* const*, std::FILE*)>
void printIntoDevNull(benchmark::State& state) {
    Node* head = turnabout::buildList(randomValues(state.range(0)));
    // Opened once, outside the timed loop. The device discards what it is given, so the time goes
    // to formatting and stdio's buffering and not to a disk.
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        print(&head, sink);
    }
    std::fclose(sink);
    weave::freeList(&head);
    state.SetComplexityN(state.range(0));
}

// printList as it was before it formatted with std::to_chars: one fprintf per value.
void printListWithFprintf(Node* const* head, std::FILE* out) {
    for (const Node* node = *head; node != nullptr; node = node->next) {
        // The space follows the last value too: 3, 1, 2 give "3 1 2 " and then the newline.
        std::fprintf(out, "%d ", node->data);
    }
    std::fputc('\n', out);
}

// The printer is a template argument, so each of the two benchmarks gets its own instance of the
// loop with its printer fixed at compile time.
void BM_PrintList(benchmark::State& state) { printIntoDevNull<weave::printList>(state); }

void BM_PrintList_Fprintf(benchmark::State& state) {
    printIntoDevNull<printListWithFprintf>(state);
}

// Freeing uses the list up, so each round needs a fresh one, built while the clock is stopped.
void BM_FreeList(benchmark::State& state) {
    const auto values = randomValues(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Node* head = turnabout::buildList(values);
        state.ResumeTiming();
        weave::freeList(&head);
        benchmark::DoNotOptimize(head);
    }
    state.SetComplexityN(state.range(0));
}

void BM_ForwardList_Clear(benchmark::State& state) {
    const auto values = randomValues(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::forward_list<std::int32_t> list(values.begin(), values.end());
        state.ResumeTiming();
        list.clear();
        benchmark::DoNotOptimize(list);
    }
    state.SetComplexityN(state.range(0));
}

void quadraticSizes(benchmark::internal::Benchmark* benchmark) {
    // Doubling from 2^10 to 2^15 gives six sizes: 1024, 2048, 4096, 8192, 16384 and 32768.
    benchmark->RangeMultiplier(2)
        ->Range(kSmallest, kLargestQuadratic)
        ->Complexity()
        ->Unit(benchmark::kMillisecond);
}

void linearSizes(benchmark::internal::Benchmark* benchmark) {
    // A factor of 4 from 2^10 to 2^20 also gives six sizes, 1024 up to 1048576, over a much wider
    // range.
    benchmark->RangeMultiplier(4)
        ->Range(kSmallest, kLargestLinear)
        ->Complexity()
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_InsertNode_SortedBuild)->Apply(quadraticSizes);
BENCHMARK(BM_ForwardList_SortedBuild)->Apply(quadraticSizes);
BENCHMARK(BM_MergeLists)->Apply(quadraticSizes);
// This merge is linear, but it takes the quadratic sizes so that its rows have the same N as those
// of BM_MergeLists.
BENCHMARK(BM_ForwardList_Merge)->Apply(quadraticSizes);
BENCHMARK(BM_ReverseList)->Apply(linearSizes);
BENCHMARK(BM_ForwardList_Reverse)->Apply(linearSizes);
BENCHMARK(BM_PrintList)->Apply(linearSizes);
BENCHMARK(BM_PrintList_Fprintf)->Apply(linearSizes);
BENCHMARK(BM_FreeList)->Apply(linearSizes);
BENCHMARK(BM_ForwardList_Clear)->Apply(linearSizes);

BENCHMARK_MAIN();
