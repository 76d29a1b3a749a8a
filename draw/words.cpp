#include "draw/words.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "draw/marks.hpp"

namespace draw {

namespace {

bool isHeader(const Moment& moment, Address node) {
    return std::any_of(moment.roots.begin(), moment.roots.end(),
                       [&](const Root& root) { return root.header && root.value == node; });
}

std::string pointee(const Moment& moment, Address node) {
    return node == 0 ? "null" : nameOf(moment, node);
}

// A chain as words, from its first node: "0 → 12 → null", ending at a node already told of in
// `told` by naming it.
std::string chainWords(const Moment& moment, Address first, std::vector<Address>& told) {
    std::string words;
    Address at = first;
    while (at != 0) {
        const auto node = moment.nodes.find(at);
        if (node == moment.nodes.end() ||
            std::find(told.begin(), told.end(), at) != told.end()) {
            return words + (words.empty() ? "" : " → ") + nameOf(moment, at);
        }
        told.push_back(at);
        words += (words.empty() ? "" : " → ") + nameOf(moment, at);
        if (!node->second.nextKnown) {
            return words + " → ?";
        }
        at = node->second.next;
    }
    return words + (words.empty() ? "" : " → ") + "null";
}

std::string rootName(const Moment& moment, Address pointer) {
    const auto root = std::find_if(moment.roots.begin(), moment.roots.end(),
                                   [&](const Root& r) { return r.address == pointer; });
    return root == moment.roots.end() ? (pointer == 0 ? "null" : "a pointer of no list") : root->name;
}

std::string variableWords(const Moment& moment, const VariableState& state, const SiteTable& table) {
    const VariableInfo& info = table.variables[state.variable];
    switch (info.holds) {
        case Holds::Node:
            return info.name + " → " + pointee(moment, state.value);
        case Holds::Head:
            return info.name + " → " + rootName(moment, state.value);
        case Holds::Value:
            return info.name + " = " + std::to_string(valueOf(state.value));
    }
    return info.name;
}

const char* ordinal(std::size_t position) {
    static constexpr std::array<const char*, 4> kSuffixes{"th", "st", "nd", "rd"};
    const std::size_t lastTwo = position % 100;
    const std::size_t last = position % 10;
    return (lastTwo >= 11 && lastTwo <= 13) || last > 3 ? kSuffixes[0] : kSuffixes[last];
}

}  // namespace

std::string nameOf(const Moment& moment, Address node) {
    if (isHeader(moment, node)) {
        return "header";
    }
    const auto found = moment.nodes.find(node);
    return found == moment.nodes.end() || !found->second.dataKnown
               ? "?"
               : std::to_string(found->second.data);
}

std::string textOf(const Moment& moment, const SiteTable* table) {
    std::vector<std::string> lines;
    std::vector<Address> told;
    for (const Root& root : moment.roots) {
        lines.push_back(root.name + " → " + chainWords(moment, root.value, told));
    }
    std::vector<std::string> loose;
    std::string released;
    for (const auto& entry : moment.nodes) {
        const Address address = entry.first;
        if (entry.second.released) {
            released += (released.empty() ? "" : ", ") + nameOf(moment, address);
            continue;
        }
        const bool reached = std::find(told.begin(), told.end(), address) != told.end();
        const bool linkedTo = std::any_of(moment.nodes.begin(), moment.nodes.end(), [&](const auto& other) {
            return !other.second.released && other.second.nextKnown && other.second.next == address &&
                   other.first != address;
        });
        if (!reached && !linkedTo) {
            loose.push_back(chainWords(moment, address, told));
        }
    }
    // What is left is a ring of nodes that only link one another.
    for (const auto& [address, node] : moment.nodes) {
        if (!node.released && std::find(told.begin(), told.end(), address) == told.end()) {
            loose.push_back(chainWords(moment, address, told));
        }
    }
    if (!loose.empty()) {
        // In the order of their words, not of where the memory happens to hold them.
        std::sort(loose.begin(), loose.end());
        std::string line = "not in a list:";
        for (std::size_t i = 0; i < loose.size(); ++i) {
            line += (i == 0 ? " " : "; ") + loose[i];
        }
        lines.push_back(line);
    }
    if (!released.empty()) {
        lines.push_back("freed: " + released);
    }
    if (table != nullptr) {
        for (const Frame& frame : moment.frames) {
            std::string line = table->functions[frame.function].name + ":";
            const std::vector<VariableState> live = liveVariables(frame, *table);
            for (std::size_t i = 0; i < live.size(); ++i) {
                line += (i == 0 ? " " : ", ") + variableWords(moment, live[i], *table);
            }
            lines.push_back(line);
        }
    }
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

std::string writeWords(const Moment& after, const Record& record, const SiteTable& table) {
    const SiteInfo* site = table.site(record.site);
    if (site == nullptr) {
        return "";
    }
    const FunctionInfo& function = table.functions[site->function];
    std::string what;
    if (site->variable) {
        const VariableInfo& info = table.variables[*site->variable];
        what = info.holds == Holds::Value
                   ? info.name + " is now " + std::to_string(valueOf(record.value))
                   : info.name + " now points at " +
                         (info.holds == Holds::Head ? rootName(after, record.value)
                                                    : pointee(after, record.value));
    } else if (const auto root = std::find_if(after.roots.begin(), after.roots.end(),
                                              [&](const Root& r) { return r.address == record.address; });
               root != after.roots.end()) {
        what = root->name + " now points at " + pointee(after, record.value);
    } else if (after.nodes.contains(record.address)) {
        what = "the new node's value is now " + std::to_string(valueOf(record.value));
    } else if (after.nodes.contains(record.address - offsetof(Node, next))) {
        what = "the link of " + nameOf(after, record.address - offsetof(Node, next)) +
               " now points at " + pointee(after, record.value);
    } else {
        what = "memory that is no node now holds " + std::to_string(record.value);
    }
    return "Line " + std::to_string(site->line) + " of " + function.file + ", in " + function.name +
           ": " + what + ".";
}

std::string callStack(const Moment& moment, const SiteTable& table) {
    std::string words;
    for (const Frame& frame : moment.frames) {
        words += (words.empty() ? "" : " › ") + table.functions[frame.function].name;
    }
    return words;
}

std::string sourceOf(const Record& record, const SiteTable& table) {
    const SiteInfo* site = table.site(record.site);
    if (site == nullptr) {
        return "";
    }
    const FunctionInfo& function = table.functions[site->function];
    return function.file + " " + std::to_string(function.firstLine) + " " +
           std::to_string(function.lastLine) + " " + std::to_string(site->line);
}

std::string stepWords(const Run& run, const Step& step, const SiteTable* table) {
    std::string words = step.code;
    std::replace(words.begin(), words.end(), '\n', ',');
    std::vector<std::string> parts;
    if (table != nullptr && !step.writes.empty()) {
        Moment moment = step.start;
        std::string links;
        std::size_t linkCount = 0;
        for (std::size_t at = step.firstRecord; at < step.endRecord; ++at) {
            const Effect effect = apply(moment, run.records[at], *table);
            if (effect == Effect::Next || effect == Effect::Head) {
                const Record& record = run.records[at];
                const std::string from = effect == Effect::Head
                                             ? rootName(moment, record.address)
                                             : nameOf(moment, record.address - offsetof(Node, next));
                links += (links.empty() ? "" : ", ") + from + " → " + pointee(moment, record.value);
                ++linkCount;
            }
        }
        parts.push_back(std::to_string(step.writes.size()) + (step.writes.size() == 1 ? " write" : " writes"));
        std::vector<std::string> made;
        std::vector<std::string> passed;
        std::size_t released = 0;
        for (const auto& [address, node] : moment.nodes) {
            const Mark mark = markOf(step, moment, address);
            if (node.made) {
                const std::string_view caption = captionOf(mark);
                made.push_back(nameOf(moment, address) +
                               (mark == Mark::FromA || mark == Mark::FromB
                                    ? " (" + std::string(caption) + ")"
                                    : ""));
            }
            if (mark == Mark::Passed) {
                passed.push_back(nameOf(moment, address));
            }
            released += node.released ? 1 : 0;
        }
        if (!made.empty()) {
            std::string line = "made ";
            for (std::size_t i = 0; i < made.size(); ++i) {
                line += (i == 0 ? "" : ", ") + made[i];
            }
            parts.push_back(line);
        }
        if (!passed.empty()) {
            std::string line = "the walk passed ";
            for (std::size_t i = 0; i < passed.size(); ++i) {
                line += (i == 0 ? "" : ", ") + passed[i];
            }
            parts.push_back(line);
        }
        parts.push_back(linkCount == 0 ? "set no link"
                                       : (linkCount == 1 ? "set 1 link: " : "set " + std::to_string(linkCount) +
                                                                                " links: ") +
                                             links);
        if (released > 0) {
            parts.push_back("released " + std::to_string(released) + (released == 1 ? " node" : " nodes"));
        }
        if (step.kind == StepKind::Merge) {
            const Root& result = step.end.roots[step.focus];
            const std::vector<Address> chain = chainFrom(step.end, result.value);
            for (std::size_t i = 0; i < chain.size(); ++i) {
                if (step.start.nodes.contains(chain[i]) && markOf(step, step.replayed, chain[i]) == Mark::Own) {
                    parts.push_back(result.name + "'s own node " + nameOf(step.end, chain[i]) + " is " +
                                    std::to_string(i + 1) + ordinal(i + 1) + " of " +
                                    std::to_string(chain.size()));
                }
            }
        }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        words += (i == 0 ? ": " : "; ") + parts[i];
    }
    std::string lists = textOf(step.end, nullptr);
    std::replace(lists.begin(), lists.end(), '\n', ';');
    return words + ". " + lists;
}

}  // namespace draw
