/*
 * Decodes a byte string into operations on three sorted lists and one header list, performs them
 * on real nodes, and compares the results with plain vectors that undergo the same changes.
 * checkOperations reads the bytes through ByteReader and hands each operation to a method of
 * Checker. Node addresses noted before a call show whether nodes were moved, shared or lost, which
 * values alone would not. The lists keep their contents from one operation to the next, so later
 * operations meet whatever earlier ones left. The first mismatch ends the loop and becomes the
 * returned message.
 */
#include "tests/list_model.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "tests/list_helpers.hpp"
#include "turnabout/header_list.hpp"
#include "weave/merge.hpp"
#include "weave/sorted_list.hpp"

namespace test {

namespace {

using Values = std::vector<std::int32_t>;
using Nodes = std::vector<const Node*>;

// Keeps merges from growing the lists without bound: a merge whose result would be longer than
// this is passed over.
constexpr std::size_t kMaxMergedLength = 2000;

constexpr std::array<std::int32_t, 7> kEdgeValues{std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::min() + 1,
                                                  -1,
                                                  0,
                                                  1,
                                                  std::numeric_limits<std::int32_t>::max() - 1,
                                                  std::numeric_limits<std::int32_t>::max()};

// Reads the input a byte at a time; past the end it reads zeros, so every input decodes.
struct ByteReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;

    [[nodiscard]] bool atEnd() const { return position >= bytes.size(); }
    std::uint8_t next() { return atEnd() ? 0 : bytes[position++]; }

    // Small values (many duplicates, negatives and zero), the extremes, or any 32-bit value.
    std::int32_t nextValue() {
        // Remainders 0 and 1 take one more byte, while both 2 and 3 take four, so half of the
        // possible kind bytes lead to an unrestricted value.
        const std::uint8_t kind = next();
        switch (kind % 4) {
            case 0:
                // Gives -3 to 3; a byte of 9 leaves 2 and so becomes -1.
                return static_cast<std::int32_t>(next() % 7) - 3;
            case 1:
                return kEdgeValues[next() % kEdgeValues.size()];
            default: {
                std::uint32_t bits = 0;
                // Most significant byte first: 255 255 255 254 gives -2. An input that stops after
                // a first byte of 1 is filled up with zeros and gives 16777216.
                for (int i = 0; i < 4; ++i) {
                    bits = (bits << 8U) | next();
                }
                return static_cast<std::int32_t>(bits);
            }
        }
    }
};

std::string describe(const Values& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : ", ") + std::to_string(values[i]);
    }
    return text + "]";
}

bool contains(const Nodes& nodes, const Node* node) {
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// Owns the nodes of all four lists and frees them in its destructor, hence no copies or moves.
// Between operations each model holds the values its list should have, and the three in `models`
// are sorted ascending, which insert needs for its binary search.
struct Checker {
    std::array<Node*, 3> heads{};
    std::array<Values, 3> models;
    Node* header = nullptr;
    std::int32_t headerValue = 0;
    Values headerModel;
    std::string log;
    std::optional<std::string> failure;

    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;
    Checker(Checker&&) = delete;
    Checker& operator=(Checker&&) = delete;
    explicit Checker(std::int32_t headerData)
        : header(createNode(headerData)), headerValue(headerData) {}
    ~Checker() {
        for (Node*& head : heads) {
            weave::freeList(&head);
        }
        turnabout::freeList(header);
    }

    static char nameOf(std::size_t list) { return static_cast<char>('A' + list); }

    // Keeps only the first mismatch, since later ones may just follow from it. If inserting 5 into
    // an empty A had no effect, the message would be "after insert A 5; : list A holds [], the
    // model [5]".
    void expect(bool holds, const std::string& what) {
        if (!holds && !failure) {
            failure = "after " + log + ": " + what;
        }
    }

    void expectList(std::size_t list) {
        expect(valuesOf(heads[list]) == models[list],
               std::string("list ") + nameOf(list) + " holds " + describe(valuesOf(heads[list])) +
                   ", the model " + describe(models[list]));
    }

    void insert(std::size_t list, std::int32_t value) {
        log += std::string("insert ") + nameOf(list) + " " + std::to_string(value) + "; ";
        Values& model = models[list];
        // In front when the first value is greater; else before the first later value not less.
        std::size_t place = 0;
        // The search skips the first value, so a value equal to it goes directly behind it, ahead
        // of any further equals: 5 into [5, 5, 7] lands at position 1, 4 at position 0 and 9 at
        // position 3.
        if (!model.empty() && model.front() <= value) {
            place = static_cast<std::size_t>(
                std::lower_bound(model.begin() + 1, model.end(), value) - model.begin());
        }
        Nodes expected = nodesOf(heads[list]);
        weave::insertNode(&heads[list], value);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(place), value);
        const Nodes after = nodesOf(heads[list]);
        expectList(list);
        // With a wrong length, after[place] could lie past the end, so the node checks are
        // skipped.
        if (after.size() != expected.size() + 1) {
            expect(false, "insertion did not add exactly one node");
            return;
        }
        expect(!contains(expected, after[place]),
               "the new node is not at position " + std::to_string(place));
        // Putting the new node into the old sequence at `place` must reproduce the list exactly;
        // among equal values only the addresses can show this.
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place), after[place]);
        expect(after == expected, "the existing nodes moved");
    }

    void merge(std::size_t first, std::size_t second, std::size_t result) {
        // The first value of an input, whatever it is, does not reach the result: merging [0, 4]
        // and [0, 2] into [1] gives [1, 2, 4].
        const auto copies = [](const Values& values) {
            return values.empty() ? Values{} : Values(values.begin() + 1, values.end());
        };
        Values expected = models[result];
        const Values fromFirst = copies(models[first]);
        const Values fromSecond = copies(models[second]);
        // Returns before the log or any list is touched, so a merge passed over leaves no trace in
        // a message.
        if (expected.size() + fromFirst.size() + fromSecond.size() > kMaxMergedLength) {
            return;
        }
        log += std::string("merge ") + nameOf(first) + " " + nameOf(second) + " into " +
               nameOf(result) + "; ";
        expected.insert(expected.end(), fromFirst.begin(), fromFirst.end());
        expected.insert(expected.end(), fromSecond.begin(), fromSecond.end());
        std::sort(expected.begin(), expected.end());

        const Nodes firstNodes = nodesOf(heads[first]);
        const Nodes secondNodes = nodesOf(heads[second]);
        const Nodes resultBefore = nodesOf(heads[result]);
        weave::mergeLists(&heads[first], &heads[second], &heads[result]);
        models[result] = expected;

        expectList(first);
        expectList(second);
        expectList(result);
        expect(nodesOf(heads[first]) == firstNodes && nodesOf(heads[second]) == secondNodes,
               "an input list's nodes changed");
        const Nodes resultAfter = nodesOf(heads[result]);
        // An input node that also hung in the result would be freed twice, once through each list.
        for (const Node* node : resultAfter) {
            expect(contains(resultBefore, node) ||
                       (!contains(firstNodes, node) && !contains(secondNodes, node)),
                   "the result shares a node with an input");
        }
        // New nodes may go between those already in the result, so each old one is looked for
        // anywhere in the list.
        for (const Node* node : resultBefore) {
            expect(contains(resultAfter, node), "a node the result held before is gone");
        }
    }

    void release(std::size_t list) {
        log += std::string("free ") + nameOf(list) + "; ";
        weave::freeList(&heads[list]);
        models[list].clear();
        expect(heads[list] == nullptr, std::string("head of ") + nameOf(list) + " is not null");
    }

    void printSorted(std::size_t list) {
        log += std::string("print ") + nameOf(list) + "; ";
        const Nodes before = nodesOf(heads[list]);
        const std::string bytes =
            captureOutput([&](std::FILE* out) { weave::printList(&heads[list], out); });
        expect(bytes == lineOf(models[list]), "printed \"" + bytes + "\"");
        expect(nodesOf(heads[list]) == before, "printing changed the list");
    }

    // The walk starts at the header, so a list without elements needs no special case. Nothing is
    // compared here; a later reverse or printHeader checks the value against the model.
    void append(std::int32_t value) {
        log += "append " + std::to_string(value) + "; ";
        Node* last = header;
        while (last->next != nullptr) {
            last = last->next;
        }
        last->next = createNode(value);
        headerModel.push_back(value);
    }

    void reverse() {
        log += "reverse; ";
        Nodes expected = nodesOf(header->next);
        std::reverse(expected.begin(), expected.end());
        expect(turnabout::reverseList(header) == header, "reverseList returned another node");
        std::reverse(headerModel.begin(), headerModel.end());
        expect(nodesOf(header->next) == expected, "the elements are not the same nodes reversed");
        expect(valuesOf(header->next) == headerModel, "the elements hold " +
                                                          describe(valuesOf(header->next)) +
                                                          ", the model " + describe(headerModel));
        expect(header->data == headerValue, "the header's value changed");
    }

    // headerModel stays as it is, because two reversals cancel out.
    void reverseTwice() {
        log += "reverse twice; ";
        const Nodes before = nodesOf(header->next);
        static_cast<void>(turnabout::reverseList(turnabout::reverseList(header)));
        expect(nodesOf(header->next) == before, "reversing twice did not restore the list");
    }

    void printHeader() {
        log += "print header list; ";
        const std::string bytes =
            captureOutput([&](std::FILE* out) { turnabout::printList(header, out); });
        expect(bytes == lineOf(headerModel), "printed \"" + bytes + "\"");
    }
};

}  // namespace

std::optional<std::string> checkOperations(std::span<const std::uint8_t> bytes) {
    ByteReader input{bytes};
    Checker checker(input.nextValue());
    // Each round reads at least one byte, so the input runs out in the end. The bytes 0 3 0 1 0 5
    // give a header value of 0, then insert 2 into list B.
    while (!input.atEnd() && !checker.failure) {
        const std::uint8_t operation = input.next();
        const std::uint8_t argument = input.next();
        const std::size_t list = argument % 3U;
        switch (operation % 8) {
            case 0:
                checker.insert(list, input.nextValue());
                break;
            case 1: {
                // Any result list; the inputs are the other two in either order, or one of them
                // twice.
                const std::size_t other = (list + 1) % 3;
                const std::size_t third = (list + 2) % 3;
                // The argument's remainder picks the result list and its quotient the inputs: 5
                // makes C the result and, as 5 / 3 is 1, merges B and A in that order. The result
                // is never one of the inputs.
                switch ((argument / 3U) % 3U) {
                    case 0:
                        checker.merge(other, third, list);
                        break;
                    case 1:
                        checker.merge(third, other, list);
                        break;
                    default:
                        checker.merge(other, other, list);
                        break;
                }
                break;
            }
            case 2:
                checker.release(list);
                break;
            case 3:
                checker.printSorted(list);
                break;
            case 4:
                checker.append(input.nextValue());
                break;
            case 5:
                checker.reverse();
                break;
            case 6:
                checker.reverseTwice();
                break;
            default:
                checker.printHeader();
                break;
        }
    }
    return checker.failure;
}

}  // namespace test
