#include "draw/words.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/marks.hpp"

namespace draw {

using observe::Address;
using observe::chainFrom;
using observe::Effect;
using observe::Frame;
using observe::FunctionInfo;
using observe::Holds;
using observe::liveVariables;
using observe::Moment;
using observe::Root;
using observe::Run;
using observe::SiteInfo;
using observe::SiteTable;
using observe::Step;
using observe::StepKind;
using observe::Stop;
using observe::valueOf;
using observe::VariableInfo;
using observe::VariableState;

namespace {

// Appends piece by piece, because a string_view cannot be added to a string with + as two strings
// can.
std::string joined(std::string_view a, std::string_view b, std::string_view c) {
    std::string whole(a);
    whole += b;
    whole += c;
    return whole;
}

// Null is answered here because nameOf has no word for it: an address it finds no node for becomes
// "?".
std::string pointee(const Moment& moment, Address node) {
    return node == 0 ? "null" : nameOf(moment, node);
}

// A node a write points something at, as its sentence says it: a node just made is no "?" there.
std::string pointedAt(const Moment& moment, Address node) {
    // An address with no entry, null among them, falls through to pointee; only a node that was
    // made and still lacks its value gets the longer wording.
    const auto found = moment.nodes.find(node);
    return found != moment.nodes.end() && found->second.made && !found->second.dataKnown
               ? "a new node, not yet written"
               : pointee(moment, node);
}

// A chain as words, from its first node: "0 → 12 → null", ending at a node already told of in
// `told` by naming it, and at a released node, whose link is gone with it: "header (freed)".
// Words joined by `between`, after `lead` for the first.
std::string listed(const std::vector<std::string>& words, std::string_view lead = "",
                   std::string_view between = ", ") {
    // The lead is written only together with a first word, so an empty list gives an empty line
    // and no stray lead. {"4", "7"} with the lead "made " gives "made 4, 7".
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        line += i == 0 ? lead : between;
        line += words[i];
    }
    return line;
}

// The names of a chain's nodes, each run of more than a few of one name (thousands, in a loop
// that does not end) folded as a picture folds it: "12 → 12 → … 4,096 more holding 12 → 12 → 12".
std::string joinedFolded(const std::vector<std::string>& names) {
    constexpr std::size_t kKept = 2;
    std::vector<std::string> parts;
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = at;
        while (end < names.size() && names[end] == names[at]) {
            ++end;
        }
        if (end - at > 2 * kKept + 2) {
            parts.insert(parts.end(), kKept, names[at]);
            parts.push_back("… " + withThousands(end - at - 2 * kKept) + " more nodes holding " +
                            names[at]);
            parts.insert(parts.end(), kKept, names[at]);
        } else {
            parts.insert(parts.end(), names.begin() + static_cast<std::ptrdiff_t>(at),
                         names.begin() + static_cast<std::ptrdiff_t>(end));
        }
        at = end;
    }
    return listed(parts, "", " → ");
}

// The nodes told of already, each with when it was told, kept in the order of their addresses: a
// list may hold thousands.
struct Told {
    std::vector<std::pair<Address, std::size_t>> nodes;

    [[nodiscard]] bool has(Address node) const {
        const auto found =
            std::lower_bound(nodes.begin(), nodes.end(), std::pair{node, std::size_t{0}});
        return found != nodes.end() && found->first == node;
    }
    void add(const std::vector<Address>& more) {
        std::size_t order = nodes.size();
        std::transform(more.begin(), more.end(), std::back_inserter(nodes), [&order](Address node) {
            return std::pair{node, order++};
        });
        std::sort(nodes.begin(), nodes.end());
    }
};

std::string chainWords(const Moment& moment, Address first, Told& told) {
    // The nodes as observe::chainFrom walks them, to the first told of already.
    std::vector<std::string> names;
    std::vector<Address> chain = observe::chainFrom(moment, first);
    bool toldBefore = false;
    for (std::size_t at = 0; at < chain.size(); ++at) {
        names.push_back(nameOf(moment, chain[at]));
        if (told.has(chain[at])) {
            toldBefore = true;
            chain.resize(at);
            break;
        }
    }
    told.add(chain);
    if (chain.empty()) {
        return pointee(moment, first);
    }
    std::string words = joinedFolded(names);
    if (toldBefore) {
        return words;
    }
    // Where the walk stopped: at a released node, a link not written, null, or a link to a node
    // already on the way (or to what is no node of the moment's).
    const observe::NodeState& last = moment.nodes.at(chain.back());
    if (last.released) {
        return words + " (freed)";
    }
    if (!last.nextKnown) {
        return words + " → ?";
    }
    return words + " → " + pointee(moment, last.next);
}

std::string rootName(const Moment& moment, Address pointer) {
    // The comparison is with the address of the root itself, not with the node the root points at:
    // the pointer asked about is a pointer to a head.
    const auto root = std::find_if(moment.roots.begin(), moment.roots.end(),
                                   [&](const Root& r) { return r.address == pointer; });
    return root == moment.roots.end() ? (pointer == 0 ? "null" : "a pointer of no list")
                                      : root->name;
}

std::string variableWords(const Moment& moment, const VariableState& state,
                          const SiteTable& table) {
    // `state.variable` is an index into the table, and the kind found there decides how the raw
    // value is read: as a node's address, as a root's address or as a number.
    const VariableInfo& info = table.variables[state.variable];
    switch (info.holds) {
        case Holds::Node:
            return info.name + " → " + pointee(moment, state.value);
        case Holds::Head:
            return info.name + " → " + rootName(moment, state.value);
        case Holds::Value:
            return info.name + " = " + std::to_string(valueOf(state.value));
    }
    // A variable of a kind not handled above is told by its name alone.
    return info.name;
}

// The chains of the nodes that no root reaches, each from a node that none of them links to, and
// then what is left: a ring of nodes that only link one another. In the order of their words, not
// of where the memory happens to hold them.
std::vector<std::string> looseChains(const Moment& moment, Told& told) {
    const auto untold = [&](Address node) { return !told.has(node); };
    // Whether a link of another node not released leads to it, as the node counts them.
    const auto linkedTo = [&](Address node) { return moment.nodes.at(node).inbound > 0; };
    std::vector<std::string> loose;
    for (const bool ringsToo : {false, true}) {
        for (const auto& entry : moment.nodes) {
            if (!entry.second.released && untold(entry.first) &&
                (ringsToo || !linkedTo(entry.first))) {
                loose.push_back(chainWords(moment, entry.first, told));
            }
        }
    }
    std::sort(loose.begin(), loose.end());
    return loose;
}

// What a step's writes changed of the links, in the order they did it ("0 → 12"): a link set to
// what it already held is no change. And the nodes it made, in the order their values were written.
struct LinksAndNodes {
    std::vector<std::string> links;
    // Addresses rather than names, because a node's name can change during the step; partsOf names
    // them from `end`.
    std::vector<Address> made;
    Moment end;
};

LinksAndNodes linksAndNodesOf(const Run& run, const Step& step, const SiteTable& table) {
    LinksAndNodes found;
    // The callback sees the moment just after each write, so a link is worded with the names known
    // at that point: a node linked in before its value is written appears as "?".
    found.end = observe::walkWrites(run, step, table, [&](const Moment& moment, std::size_t) {
        const observe::Written& written = moment.written;
        // `at` throws for an address without an entry, so a Data write is expected to belong to a
        // node the moment holds. The search in `made` keeps a node whose value is written twice
        // from being listed twice.
        if (written.effect == Effect::Data && moment.nodes.at(written.address).made &&
            std::find(found.made.begin(), found.made.end(), written.address) == found.made.end()) {
            found.made.push_back(written.address);
        }
        // A write to a head is listed each time, whereas a Next write is compared with what the
        // link held before. A link whose earlier content is unknown counts as changed, since there
        // is nothing to compare it with.
        if (written.effect == Effect::Head) {
            found.links.push_back(rootName(moment, written.address) + " → " +
                                  pointee(moment, written.value));
        } else if (written.effect == Effect::Next &&
                   (!written.knownBefore || written.before != written.value)) {
            found.links.push_back(nameOf(moment, written.address) + " → " +
                                  pointee(moment, written.value));
        }
    });
    return found;
}

// What a release did: the node released, and what still holds its address: the running
// functions' variables, the roots, and the links of the nodes not released.
std::string releaseWords(const Moment& after, Address node, const SiteTable& table) {
    std::vector<std::string> holders;
    for (const Frame& frame : after.frames) {
        for (const VariableState& state : liveVariables(frame, table)) {
            const VariableInfo& info = table.variables[state.variable];
            // Only variables that hold a node can hold this address in a meaningful way; a plain
            // number that happens to equal it is no holder. The same name in several frames, as in
            // a recursive function, is listed once.
            if (info.holds == Holds::Node && state.value == node &&
                std::find(holders.begin(), holders.end(), info.name) == holders.end()) {
                holders.push_back(info.name);
            }
        }
    }
    for (const Root& root : after.roots) {
        if (root.value == node) {
            holders.push_back(root.name);
        }
    }
    for (const auto& [address, state] : after.nodes) {
        // Links inside released nodes are skipped, as their memory no longer counts as a node's.
        if (!state.released && state.nextKnown && state.next == node) {
            holders.push_back("the link of " + nameOf(after, address));
        }
    }
    // A released node keeps its entry in `after.nodes`, marked as released, which is why it can
    // still be named here.
    const std::string released = nameOf(after, node) + " is released";
    if (holders.empty()) {
        return released + ", and nothing holds its address now";
    }
    return released + "; " + namesOf(holders) +
           (holders.size() == 1 ? " still holds" : " still hold") + " its address";
}

// A pointer given what is no node's address: where the list code had just read it, a link that
// nothing ever wrote. "node takes the link of 4, which createNode never set: it holds no node's
// address".
std::string noNodeWords(const Moment& after, const std::string& name, const SiteTable& table) {
    const auto from = after.nodes.find(after.linkRead);
    if (from != after.nodes.end() && !from->second.nextKnown) {
        const std::size_t maker = from->second.allocatedBy;
        return name + " takes the link of " + nameOf(after, from->first) + ", which " +
               (maker == 0 ? std::string("nothing ever set")
                           : table.functions[maker - 1].name + " never set") +
               ": it holds no node's address";
    }
    return name + " now holds an address that is no node's";
}

// What a return took away that held what it lost: "reverseList returns, and previous goes with
// it".
std::string returnWords(const Moment& after, const SiteTable& table) {
    std::vector<std::string> holders;
    if (!after.returned) {
        return "";
    }
    for (const VariableState& state : liveVariables(*after.returned, table)) {
        const VariableInfo& info = table.variables[state.variable];
        if (info.holds == Holds::Node && std::find(after.justLost.begin(), after.justLost.end(),
                                                   state.value) != after.justLost.end()) {
            holders.push_back(info.name);
        }
    }
    std::string words = table.functions[after.returned->function].name + " returns";
    if (!holders.empty()) {
        words += ", and " + namesOf(holders) + (holders.size() == 1 ? " goes" : " go") + " with it";
    }
    return words;
}

// What a write lost, after its sentence: "; 2, 3 and 4 are lost: nothing points at them".
std::string lostWords(const Moment& after) {
    // The result carries its own leading "; ", so writeWords can append it to a sentence without
    // testing for the empty case.
    std::vector<std::string> names;
    std::transform(after.justLost.begin(), after.justLost.end(), std::back_inserter(names),
                   [&](Address node) { return nameOf(after, node); });
    if (names.empty()) {
        return "";
    }
    return names.size() == 1 ? "; " + names.front() + " is lost: nothing points at it"
                             : "; " + namesOf(names) + " are lost: nothing points at them";
}

// Whether `line` reads `name` through to `field` ("->next"): the name whole, not the end of a
// longer one.
bool readsThrough(std::string_view line, std::string_view name, std::string_view field) {
    const std::string expression = std::string(name) + std::string(field);
    for (std::size_t at = line.find(expression); at != std::string_view::npos;
         at = line.find(expression, at + 1)) {
        const bool whole =
            at == 0 ||
            (std::isalnum(static_cast<unsigned char>(line[at - 1])) == 0 && line[at - 1] != '_');
        if (whole) {
            return true;
        }
    }
    return false;
}

// What the null pointer an access stopped at came from: the link the record before read, or the
// innermost function's variable that holds null and that the line of the access reads through
// `->` to the field the access would reach (`current->next`), as `line` holds it; where the line
// is not known, or reads none of them so, every such variable.
std::string nullFrom(const Moment& after, const SiteTable& table, std::string_view line) {
    const auto link = after.nodes.find(after.linkJustRead);
    if (link != after.nodes.end() && link->second.nextKnown && link->second.next == 0) {
        return "the link of " + nameOf(after, link->first) + " is null";
    }
    const Address address = after.written.address;
    const std::string_view field = address == offsetof(Node, next)   ? "->next"
                                   : address == offsetof(Node, data) ? "->data"
                                                                     : "";
    std::vector<std::string> names;
    std::vector<std::string> read;  // of those, the ones the line reads through to the field
    if (!after.frames.empty()) {
        for (const VariableState& state : liveVariables(after.frames.back(), table)) {
            const VariableInfo& info = table.variables[state.variable];
            if (info.holds == Holds::Node && state.value == 0) {
                names.push_back(info.name);
                if (!field.empty() && readsThrough(line, info.name, field)) {
                    read.push_back(info.name);
                }
            }
        }
    }
    if (read.size() == 1) {
        return "the line reads `" + read.front() + std::string(field) + "`, and " + read.front() +
               " is null";
    }
    return names.empty() ? "a pointer holds null" : namesOf(names, " or ") + " is null";
}

// Where an access the observer stopped would have landed, and why it could not: through null, in
// a node already released, or outside every node of the list code's and its stack. A native run
// crashes there, or reads or corrupts what it must not; here the run stops before the access.
std::string stoppedWords(const Moment& after, const SiteTable& table, const Sources* sources) {
    const observe::Written& written = after.written;
    const Address address = written.address;
    if (written.value == observe::kStopBit) {
        const auto node = after.nodes.find(address);
        return node != after.nodes.end() && node->second.released
                   ? "the run stops at a second release of " + nameOf(after, address) +
                         ", which a native run's allocator may not survive"
                   : "the run stops at a release of memory that is no node";
    }
    const SiteInfo* site = table.site(written.site);
    const std::string access =
        site != nullptr && site->kind == observe::SiteKind::Store ? "write" : "read";
    if (address < 4096) {
        const std::optional<SourcePlace> place = sourceOf(written, table);
        const std::string_view line = sources != nullptr && place
                                          ? sources->line(place->file, place->line)
                                          : std::string_view{};
        return "the run stops at a " + access + " through null (" + nullFrom(after, table, line) +
               "), where a native run would crash";
    }
    if (const Address owner = observe::nodeHolding(after, address); owner != 0) {
        const auto node = after.nodes.find(owner);
        if (node->second.released) {
            std::string words = "the run stops at a " + access + " of " + nameOf(after, owner);
            words += ", which was released";
            if (const observe::LogInfo* call = table.log(node->second.releasedBy)) {
                words.append(" at line ")
                    .append(std::to_string(call->line))
                    .append(" of ")
                    .append(table.functions[call->function].file);
            }
            return words + ": its memory is no node any more";
        }
    }
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string hex = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        hex += kDigits[(static_cast<unsigned>(address) >> static_cast<unsigned>(shift)) & 0xFU];
    }
    return "the run stops at a " + access + " at " + hex +
           ", which is no node of the list code's, nor its stack, where a native run would crash "
           "or corrupt memory";
}

}  // namespace

// 65536 as "65,536".
std::string withThousands(std::size_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes before each digit that has a multiple of three digits from itself to the
        // end. In "65536" that is index 2, with 5 - 2 = 3, giving "65,536". The test for `at > 0`
        // keeps "123456" from starting with a comma.
        if (at > 0 && (digits.size() - at) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[at]);
    }
    return grouped;
}

// "2, 3 and 4".
std::string namesOf(const std::vector<std::string>& names, std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += i == 0 ? "" : i + 1 == names.size() ? std::string(last) : std::string(", ");
        text += names[i];
    }
    return text;
}

namespace {

// What the run left unreleased at its end, after its last step: "At the run's end, 4 nodes were
// never released: 4, 3, 2 and 1." Empty for a run that released every node, or did not end.
std::string leakedWords(const Run& run, const Step& step) {
    // leakedNodes itself checks that this is the last step of a run that ended, so an empty list
    // covers both an earlier step and a run without leaks.
    const std::vector<std::string> names = leakedNodes(run, step);
    if (names.empty()) {
        return "";
    }
    return "At the run's end, " +
           (names.size() == 1 ? std::string("1 node was")
                              : std::to_string(names.size()) + " nodes were") +
           " never released, leaked: " + namesOf(names) + ".";
}

// Where the merge left list C's own node: "listC's own node 0 is 3rd of 3".
std::vector<std::string> ownPlaces(const Step& step) {
    std::vector<std::string> places;
    // `step.target` indexes the roots at the step's end; partsOf calls this for merge steps only.
    const Root& result = step.end.roots[step.target];
    const std::vector<Address> chain = chainFrom(step.end, result.value);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // Positions are counted along the finished list from 1, hence `i + 1` for ordinal. If no
        // node carries the Own mark, the result is empty and partsOf adds nothing.
        if (markOf(step, step.replayed, chain[i]) == Mark::Own) {
            places.push_back(result.name + "'s own node " + nameOf(step.end, chain[i]) + " is " +
                             ordinal(i + 1) + " of " + std::to_string(chain.size()));
        }
    }
    return places;
}

// What the step's writes did, each part in words.
std::vector<std::string> partsOf(const Run& run, const Step& step, const SiteTable& table) {
    const LinksAndNodes found = linksAndNodesOf(run, step, table);
    const Moment& moment = found.end;
    // The count of writes is put in unconditionally, so the vector returned is never empty; the
    // parts after it mostly depend on there being something to tell.
    std::vector<std::string> parts{std::to_string(step.writes.size()) +
                                   (step.writes.size() == 1 ? " write" : " writes")};
    std::vector<std::string> made;
    for (const Address node : found.made) {
        const Mark mark = markOf(step, moment, node);
        // Only nodes marked as coming from list A or list B get their caption in brackets; other
        // new nodes are given by name alone.
        const bool copied = mark == Mark::FromA || mark == Mark::FromB;
        made.push_back(nameOf(moment, node) + (copied ? joined(" (", captionOf(mark), ")") : ""));
    }
    if (!made.empty()) {
        parts.push_back(listed(made, "made "));
    }
    // The nodes are gathered along the lists as they stood before the step, since its writes may
    // have relinked them, but they are judged and named by the moment after its writes.
    std::vector<std::string> passed;  // in the order of their lists
    for (const Root& root : step.start.roots) {
        for (const Address node : chainFrom(step.start, root.value)) {
            if (markOf(step, moment, node) == Mark::Passed) {
                passed.push_back(nameOf(moment, node));
            }
        }
    }
    if (!passed.empty()) {
        parts.push_back(listed(passed, "the walk passed "));
    }
    const std::size_t links = found.links.size();
    parts.push_back(links == 0 ? std::string("set no link")
                    : links == 1
                        ? listed(found.links, "set 1 link: ")
                        : listed(found.links, "set " + std::to_string(links) + " links: "));
    const auto released = std::count_if(moment.nodes.begin(), moment.nodes.end(),
                                        [](const auto& node) { return node.second.released; });
    if (released > 0) {
        parts.push_back("released " + std::to_string(released) +
                        (released == 1 ? " node" : " nodes"));
    }
    if (step.kind == StepKind::Merge) {
        const std::vector<std::string> places = ownPlaces(step);
        parts.insert(parts.end(), places.begin(), places.end());
    }
    return parts;
}

}  // namespace

// Numbers ending in 11, 12 and 13 take "th" whatever their last digit, so the last two digits are
// looked at first: 111 leaves 11 and gives "111th", while 121 leaves 21 and gives "121st".
// Position 0 gives "0th".
std::string ordinal(std::size_t position) {
    const std::size_t lastTwo = position % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        switch (position % 10) {
            case 1:
                suffix = "st";
                break;
            case 2:
                suffix = "nd";
                break;
            case 3:
                suffix = "rd";
                break;
            default:
                break;
        }
    }
    return std::to_string(position) + suffix;
}

// The header test comes first, so a header node is called "header" even where it holds a value. An
// address without a node and a node without a written value both give "?", and null is not told
// apart here: use pointee for a pointer that may be null.
std::string nameOf(const Moment& moment, Address node) {
    if (observe::isHeader(moment, node)) {
        return "header";
    }
    const auto found = moment.nodes.find(node);
    return found == moment.nodes.end() || !found->second.dataKnown
               ? "?"
               : std::to_string(found->second.data);
}

std::string textOf(const Moment& moment, const SiteTable* table) {
    std::vector<std::string> lines;
    Told told;
    std::transform(
        moment.roots.begin(), moment.roots.end(), std::back_inserter(lines),
        [&](const Root& root) { return root.name + " → " + chainWords(moment, root.value, told); });
    const std::vector<std::string> loose = looseChains(moment, told);
    if (!loose.empty()) {
        lines.push_back(listed(loose, "not in a list: ", "; "));
    }
    std::vector<std::pair<std::int32_t, std::string>> freed;  // by value, not by address
    for (const auto& entry : moment.nodes) {
        if (entry.second.released) {
            freed.emplace_back(entry.second.data, nameOf(moment, entry.first));
        }
    }
    std::sort(freed.begin(), freed.end());
    std::vector<std::string> released;
    std::transform(freed.begin(), freed.end(), std::back_inserter(released),
                   [](const auto& node) { return node.second; });
    if (!released.empty()) {
        lines.push_back(listed(released, "freed: "));
    }
    if (table != nullptr) {
        for (const Frame& frame : moment.frames) {
            const std::vector<VariableState> live = liveVariables(frame, *table);
            std::vector<std::string> variables;
            std::transform(
                live.begin(), live.end(), std::back_inserter(variables),
                [&](const VariableState& state) { return variableWords(moment, state, *table); });
            lines.push_back(table->functions[frame.function].name + ":" + listed(variables, " "));
        }
    }
    return listed(lines, "", "\n");
}

bool intoNewNode(const Moment& after) {
    const observe::Written& written = after.written;
    const auto node = after.nodes.find(written.address);
    return written.effect == Effect::Data && !written.knownBefore && node != after.nodes.end() &&
           node->second.made;
}

std::string valueSubject(const Moment& after) {
    const observe::Written& written = after.written;
    if (intoNewNode(after)) {
        return "the new node's value";
    }
    return "the value of " +
           (written.knownBefore ? std::to_string(valueOf(written.before)) : std::string("?"));
}

std::string writeWords(const Moment& after, const SiteTable& table, const Sources* sources) {
    const observe::Written& written = after.written;
    const std::optional<SourcePlace> place = sourceOf(written, table);
    if (!place) {
        return "";
    }
    std::string what;
    switch (written.effect) {
        case Effect::Release:
            what = releaseWords(after, written.address, table);
            break;
        case Effect::Return:
            what = returnWords(after, table);
            break;
        case Effect::Variable: {
            const VariableInfo& info = table.variables[written.variable];
            if (info.holds == Holds::Node && written.value != 0 &&
                !after.nodes.contains(written.value)) {
                what = noNodeWords(after, info.name, table);
                break;
            }
            what = info.holds == Holds::Value
                       ? info.name + " is now " + std::to_string(valueOf(written.value))
                       : info.name + " now points at " +
                             (info.holds == Holds::Head ? rootName(after, written.value)
                                                        : pointedAt(after, written.value));
            break;
        }
        case Effect::Head:
            what = rootName(after, written.address) + " now points at " +
                   pointedAt(after, written.value);
            break;
        case Effect::Data:
            what = valueSubject(after) + " is now " + std::to_string(valueOf(written.value));
            break;
        case Effect::Next:
            what = "the link of " + nameOf(after, written.address) + " now points at " +
                   pointedAt(after, written.value);
            break;
        case Effect::Unwritten:
            what = std::string("a read of ") + (written.value == 0 ? "the value" : "the link") +
                   " of " + nameOf(after, written.address) +
                   ", which nothing has written: it holds whatever the memory held (0xbebebebe "
                   "on this page, as under AddressSanitizer)";
            break;
        case Effect::Stopped:
            what = stoppedWords(after, table, sources);
            break;
        default:
            what = "memory that is no node now holds " + std::to_string(written.value);
            break;
    }
    return "Line " + std::to_string(place->line) + " of " + place->file + ", in " +
           place->function + ": " + what + lostWords(after) + ".";
}

// A line break becomes "; ", so text that ended in one would end in a dangling semicolon; textOf
// puts breaks only between its lines.
std::string inOneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        line += c == '\n' ? std::string("; ") : std::string(1, c);
    }
    return line;
}

std::string callStack(const Moment& moment, const SiteTable& table) {
    std::string words;
    for (const Frame& frame : moment.frames) {
        words += (words.empty() ? "" : " › ") + table.functions[frame.function].name;
    }
    return words;
}

std::optional<SourcePlace> sourceOf(const observe::Written& written, const SiteTable& table) {
    if (!observe::isWrite(written.effect)) {
        return std::nullopt;
    }
    std::size_t function = 0;
    int line = 0;
    if (written.effect == Effect::Release || written.effect == Effect::Return ||
        (written.effect == Effect::Stopped && written.value == observe::kStopBit)) {
        const observe::LogInfo* call = table.log(written.site);
        if (call == nullptr) {
            return std::nullopt;
        }
        function = call->function;
        // A return is told at the function's closing brace.
        line = written.effect == Effect::Return ? table.functions[function].lastLine : call->line;
    } else {
        const SiteInfo* site = table.site(written.site);
        if (site == nullptr) {
            return std::nullopt;
        }
        function = site->function;
        line = site->line;
    }
    const FunctionInfo& info = table.functions[function];
    return SourcePlace{info.file, info.name, info.firstLine, info.lastLine, line};
}

std::string afterWords(const Run& run, const Step& step, const Moment& last) {
    // A step without writes has no last write to speak of, and `size() - 1` below would wrap round
    // to a huge index.
    if (step.writes.empty()) {
        return "";
    }
    std::vector<std::string> parts;
    // The length of the output at the last write is also the offset where the later output starts:
    // with 5 characters shown and outputEnd at 9, the substring takes 4 characters from offset 5.
    const std::size_t shown = observe::outputAt(run, step, step.writes.size() - 1).size();
    if (step.outputEnd > shown) {
        std::string written;
        for (const char c : run.output.substr(shown, step.outputEnd - shown)) {
            // Line breaks show as a visible sign, to keep the quoted output within one line of
            // text.
            written += c == '\n' ? std::string("⏎") : std::string(1, c);
        }
        parts.push_back("the output gets “" + written + "”");
    }
    std::vector<std::string> roots;
    // Roots are paired by position in the two moments, and the loop stops at the shorter list. A
    // root that differs after the last observed write was set by code whose stores are not
    // recorded.
    for (std::size_t root = 0; root < step.end.roots.size() && root < last.roots.size(); ++root) {
        if (!step.endsReleased && step.end.roots[root].value != last.roots[root].value) {
            roots.push_back(step.end.roots[root].name + " → " +
                            pointee(step.end, step.end.roots[root].value));
        }
    }
    if (!roots.empty()) {
        parts.push_back(listed(roots, "the program itself, outside the list code, sets "));
    }
    std::string words =
        parts.empty() ? "" : listed(parts, "After this write, before the step ends, ", "; ") + ".";
    const std::string leaked = leakedWords(run, step);
    // The space goes in only when both sentences exist; otherwise one of the two is empty and
    // plain joining is enough.
    return words.empty() || leaked.empty() ? words + leaked : words + " " + leaked;
}

std::vector<std::string> leakedNodes(const Run& run, const Step& step) {
    // The step is recognised by its address, so callers must pass the element of `run.steps`
    // itself: a copy of the last step would give an empty list. The run must have at least one
    // step for `back()` to be valid.
    if (&step != &run.steps.back() || run.stop != Stop::None) {
        return {};
    }
    // Pairs of the meeting number and the address, so that the sort yields the order in which the
    // nodes were met and not their order in memory.
    std::vector<std::pair<std::size_t, Address>> kept;
    for (const auto& [address, state] : step.replayed.nodes) {
        if (!state.released) {
            kept.emplace_back(state.met, address);
        }
    }
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> names;
    std::transform(kept.begin(), kept.end(), std::back_inserter(names),
                   [&](const auto& node) { return nameOf(step.replayed, node.second); });
    return names;
}

namespace {

// The last writes of the step a run stopped in at the record bound, and the loop that went on:
// the innermost function that ran through the whole of them without returning, the lines of its
// own that those writes and reads passed, and what became of its variables.
struct Runaway {
    static constexpr std::size_t kWindow = 400;  // the writes looked at, from the step's last

    std::size_t writes = 0;  // in the window: kWindow, or the step's all where it has fewer
    std::optional<std::size_t> loop;  // the frame of the function that did not return
    std::size_t function = 0;
    int firstLine = 0;  // its own lines the window passed
    int lastLine = 0;
    // Its variables that the window stored, each with what it stored, in turn.
    std::vector<std::pair<std::size_t, std::vector<std::string>>> stored;
    std::vector<std::int32_t> made;  // the values of the nodes the window gave a first value
    Moment end;
};

// A variable's store in the window: its frame, and the variable with what it stored.
using WindowStore = std::pair<std::size_t, std::pair<std::size_t, std::string>>;

// The stores of the loop's own frame, grouped by variable in the order each was first stored.
void storedInLoop(Runaway& found, const std::vector<WindowStore>& stores) {
    for (const auto& [frame, store] : stores) {
        if (frame != *found.loop) {
            continue;
        }
        const std::size_t number = store.first;
        const auto variable =
            std::find_if(found.stored.begin(), found.stored.end(),
                         [number](const auto& each) { return each.first == number; });
        if (variable == found.stored.end()) {
            found.stored.push_back({number, {store.second}});
        } else {
            variable->second.push_back(store.second);
        }
    }
}

Runaway runawayOf(const Run& run, const SiteTable& table) {
    const Step& step = run.steps.back();
    Runaway found;
    found.writes = std::min(Runaway::kWindow, step.writes.size());
    const std::size_t from =
        found.writes == 0 ? step.endRecord : step.writes[step.writes.size() - found.writes];
    // The records of the window, applied: the least depth the running functions came back to
    // says which frames stayed, and what each record touched says whose lines it passed.
    struct Passed {
        std::size_t depth;  // the functions running as it was made
        std::size_t function;
        int line;
    };
    std::vector<Passed> passed;
    std::vector<WindowStore> stores;
    std::size_t least = std::numeric_limits<std::size_t>::max();
    Moment now = step.start;
    for (std::size_t at = step.firstRecord; at < step.endRecord && at < run.records.size(); ++at) {
        const observe::Record& record = run.records[at];
        const observe::Written& written = observe::apply(now, record, table);
        if (at < from) {
            continue;
        }
        least = std::min(least, now.frames.size());
        if (const SiteInfo* site = table.site(record.site & ~observe::kStopBit)) {
            passed.push_back({now.frames.size(), site->function, site->line});
        }
        if (written.effect == Effect::Variable) {
            const VariableInfo& info = table.variables[written.variable];
            stores.push_back({written.frame,
                              {written.variable, info.holds == Holds::Value
                                                     ? std::to_string(valueOf(written.value))
                                                     : pointee(now, written.value)}});
        }
        if (intoNewNode(now)) {
            found.made.push_back(valueOf(written.value));
        }
    }
    found.end = std::move(now);
    if (least == 0 || least == std::numeric_limits<std::size_t>::max() ||
        least > found.end.frames.size()) {
        return found;
    }
    found.loop = least - 1;
    found.function = found.end.frames[*found.loop].function;
    for (const Passed& each : passed) {
        if (each.depth == least && each.function == found.function) {
            found.firstLine =
                found.firstLine == 0 ? each.line : std::min(found.firstLine, each.line);
            found.lastLine = std::max(found.lastLine, each.line);
        }
    }
    storedInLoop(found, stores);
    return found;
}

// What a variable of the loop stored, in turn, as a round it goes again and again: "12", "3, 2,
// 1, header and 4"; empty where the last stores repeat no round.
std::vector<std::string> roundOf(const std::vector<std::string>& stored) {
    for (std::size_t period = 1; period <= 24 && 2 * period <= stored.size(); ++period) {
        if (std::equal(stored.end() - static_cast<std::ptrdiff_t>(period), stored.end(),
                       stored.end() - static_cast<std::ptrdiff_t>(2 * period))) {
            return {stored.end() - static_cast<std::ptrdiff_t>(period), stored.end()};
        }
    }
    return {};
}

// The loop's variables in its own words: those it went on storing, round and round, and those it
// never stored while it went round: "current goes round 12 again and again", "a stays at 12 and b
// at 22".
std::string loopVariables(const Runaway& runaway, const SiteTable& table) {
    std::vector<std::string> parts;
    for (const auto& [variable, stored] : runaway.stored) {
        const std::vector<std::string> round = roundOf(stored);
        if (!round.empty()) {
            parts.push_back(table.variables[variable].name + " goes round " + namesOf(round) +
                            " again and again");
        }
    }
    std::vector<std::string> stays;
    for (const VariableState& state : liveVariables(runaway.end.frames[*runaway.loop], table)) {
        const VariableInfo& info = table.variables[state.variable];
        const bool stored =
            std::any_of(runaway.stored.begin(), runaway.stored.end(),
                        [&](const auto& each) { return each.first == state.variable; });
        if (stored || info.holds == Holds::Head) {
            continue;
        }
        const std::string value = info.holds == Holds::Value ? std::to_string(valueOf(state.value))
                                                             : pointee(runaway.end, state.value);
        stays.push_back(stays.empty() ? info.name + " stays at " + value
                                      : info.name + " at " + value);
    }
    if (!stays.empty()) {
        parts.push_back(namesOf(stays));
    }
    return namesOf(parts, "; ");
}

// "; each of the 57 nodes its last 400 writes made holds 12", where they made nodes of one value.
std::string madeMeanwhile(const Runaway& runaway) {
    const std::vector<std::int32_t>& made = runaway.made;
    if (made.size() > 1 && std::all_of(made.begin(), made.end(),
                                       [&](std::int32_t value) { return value == made.front(); })) {
        return "; each of the " + std::to_string(made.size()) + " nodes its last " +
               std::to_string(runaway.writes) + " writes made holds " +
               std::to_string(made.front());
    }
    return "";
}

}  // namespace

std::string stopWords(const Run& run, const SiteTable& table, std::size_t bound) {
    if (run.stop == Stop::None || run.steps.empty()) {
        return "";
    }
    if (!observe::endless(run.stop)) {
        return "The run stops here: the page does not let the list code make this access, as a "
               "native run would crash at it, or read or corrupt what it must not.";
    }
    Runaway runaway = runawayOf(run, table);
    if (run.stop == Stop::Turning) {
        // The loop that turned is the function running at the stop, and nothing it went round
        // stored anything.
        if (runaway.end.frames.empty()) {
            return "The run stopped: a loop went round " + withThousands(bound) +
                   " times with no write, nor a read of a node.";
        }
        runaway.loop = runaway.end.frames.size() - 1;
        runaway.stored.clear();
        const FunctionInfo& loop = table.functions[runaway.end.frames.back().function];
        const std::string variables = loopVariables(runaway, table);
        return "The run stopped: a loop of " + loop.name + ", in " + loop.file + ", went round " +
               withThousands(bound) + " times with no write, nor a read of a node" +
               (variables.empty() ? "" : ": " + variables) + ".";
    }
    std::string words = "The run stopped: the list code made " + withThousands(run.records.size()) +
                        " reads, writes and calls, the most the page records";
    if (!runaway.loop) {
        return words + ".";
    }
    const FunctionInfo& loop = table.functions[runaway.function];
    words += ", and went on round a loop of " + loop.name + ", at line";
    words += runaway.firstLine == runaway.lastLine ? " " + std::to_string(runaway.firstLine)
                                                   : "s " + std::to_string(runaway.firstLine) +
                                                         " to " + std::to_string(runaway.lastLine);
    words += " of " + loop.file;
    const std::string variables = loopVariables(runaway, table);
    if (!variables.empty()) {
        words += ": " + variables;
    }
    return words + madeMeanwhile(runaway) + ".";
}

std::string stopPlace(const Run& run, std::size_t bound) {
    if (run.stop == Stop::None || run.steps.empty()) {
        return "";
    }
    std::string why(observe::rowOf(observe::kStops, run.stop).why);
    if (observe::endless(run.stop)) {
        why += ", " + withThousands(bound);
    }
    const std::size_t writes = run.steps.back().writes.size();
    return "step " + std::to_string(run.steps.size()) +
           (writes == 0 ? ", before any write" : ", write " + std::to_string(writes)) + ": " + why;
}

std::string stoppedRunWords(const Run& run, std::size_t bound) {
    const std::string place = stopPlace(run, bound);
    if (place.empty()) {
        return "";
    }
    return "The page stopped the run at " + place + ". Its last " +
           (run.steps.back().writes.empty() ? "moment" : "write") + " tells more.";
}

std::string stepWords(const Run& run, const Step& step, const SiteTable* table) {
    std::string words;
    // A step's code may span several lines; they are run together with commas to keep the summary
    // on one line.
    for (const char c : step.code) {
        words += c == '\n' ? std::string(", ") : std::string(1, c);
    }
    if (table != nullptr && !step.writes.empty()) {
        words += listed(partsOf(run, step, *table), ": ", "; ");
    }
    // The lists are given as they stand at the step's end, and no table is passed, so the
    // functions' variables stay out of the summary.
    return words + ". " + inOneLine(textOf(step.end, nullptr));
}

}  // namespace draw
