#include "observe/moment.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace observe {

namespace {

// A node that the list code has just come to hold, and that was not there when the step began:
// one it has allocated, whose value and link are not written yet.
void meet(Moment& moment, Address node) {
    if (node != 0 && !moment.nodes.contains(node)) {
        NodeState made;
        made.dataKnown = false;
        made.nextKnown = false;
        made.made = true;
        made.met = moment.nodes.size();
        moment.nodes[node] = made;
    }
}

// The node whose value the nearest caller read last before calling: what a new node is a copy of.
Address handedDown(const Moment& moment) {
    const auto frame = std::find_if(moment.frames.rbegin(), moment.frames.rend(),
                                    [](const Frame& f) { return f.handed != 0; });
    return frame == moment.frames.rend() ? 0 : frame->handed;
}

void enterOrLeave(Moment& moment, const LogInfo& log) {
    if (log.kind == LogKind::Release) {
        return;
    }
    if (log.kind == LogKind::Entry) {
        moment.frames.push_back(
            {log.function, {}, 0, moment.frames.empty() ? 0 : moment.frames.back().lastRead, 0});
        return;
    }
    const auto leaving =
        std::find_if(moment.frames.rbegin(), moment.frames.rend(),
                     [&](const Frame& frame) { return frame.function == log.function; });
    if (leaving != moment.frames.rend()) {
        // What the functions that return held, which nothing may hold now.
        for (auto frame = std::next(leaving).base(); frame != moment.frames.end(); ++frame) {
            for (const VariableState& state : frame->variables) {
                if (moment.nodes.contains(state.value)) {
                    moment.letGo.push_back(state.value);
                }
            }
        }
        moment.frames.erase(std::next(leaving).base(), moment.frames.end());
    }
}

// A store to one of the frame's variables.
Written storeToVariable(Moment& moment, Frame& frame, std::size_t frameIndex, const SiteInfo& site,
                        std::uintptr_t value, const SiteTable& table) {
    const std::size_t variable = *site.variable;
    const auto held =
        std::find_if(frame.variables.begin(), frame.variables.end(),
                     [&](const VariableState& state) { return state.variable == variable; });
    const bool known = held != frame.variables.end();
    Written written{site.onEntry ? Effect::Entry : Effect::Variable,
                    0,
                    0,
                    frameIndex,
                    variable,
                    value,
                    known ? held->value : 0,
                    known};
    if (table.variables[variable].holds == Holds::Node) {
        meet(moment, value);
        if (known && held->value != 0 && value != 0 && held->value != value) {
            std::vector<std::size_t>& passed = moment.nodes[held->value].passedBy;
            if (std::find(passed.begin(), passed.end(), variable) == passed.end()) {
                passed.push_back(variable);
            }
        }
    }
    const Address lastNode = value != 0 ? value : known ? held->lastNode : 0;
    if (known) {
        *held = {variable, value, lastNode, moment.linkRead};
    } else {
        frame.variables.push_back({variable, value, lastNode, moment.linkRead});
    }
    return written;
}

// A store through a pointer: to a root, a node's value, a node's link, or other memory. A node's
// link is the only field past its first byte.
Written storeToMemory(Moment& moment, Address address, std::uintptr_t value) {
    const auto root = std::find_if(moment.roots.begin(), moment.roots.end(),
                                   [&](const Root& r) { return r.address == address; });
    if (root != moment.roots.end()) {
        const Written written{Effect::Head, 0, address, 0, 0, value, root->value, true};
        root->value = value;
        root->setInStep = true;
        meet(moment, value);
        return written;
    }
    if (const auto node = moment.nodes.find(address); node != moment.nodes.end()) {
        NodeState& state = node->second;
        const Written written{Effect::Data,
                              0,
                              address,
                              0,
                              0,
                              value,
                              static_cast<std::uintptr_t>(static_cast<std::uint32_t>(state.data)),
                              state.dataKnown};
        state.data = valueOf(value);
        state.dataKnown = true;
        state.released = false;
        if (state.made && state.copyOf == 0) {
            state.copyOf = handedDown(moment);
        }
        return written;
    }
    const Address owner = address - offsetof(Node, next);
    if (const auto node = moment.nodes.find(owner); node != moment.nodes.end()) {
        NodeState& state = node->second;
        const Written written{Effect::Next, 0, owner, 0, 0, value, state.next, state.nextKnown};
        state.next = value;
        state.nextKnown = true;
        state.nextSetInStep = true;
        meet(moment, value);
        return written;
    }
    return {Effect::Memory, 0, address, 0, 0, value, 0, false};
}

// What a record does to the moment, without keeping it.
Written applied(Moment& moment, const Record& record, const SiteTable& table) {
    const Address justRead = std::exchange(moment.linkJustRead, 0);
    if (record.site == kReleaseSite) {
        const std::uint32_t call = std::exchange(moment.releasing, 0);
        if (record.value == kStopBit) {
            return {Effect::Stopped, call, record.address, 0, 0, kStopBit, 0, false};
        }
        const auto node = moment.nodes.find(record.address);
        if (node == moment.nodes.end()) {
            return {};
        }
        node->second.released = true;
        node->second.releasedBy = call;
        // A release is a moment of its own where the table knows the call of free that made it.
        return call == 0 ? Written{}
                         : Written{Effect::Release, call, record.address, 0, 0, 0, 0, false};
    }
    if ((record.site & kLogBit) != 0) {
        if (const LogInfo* log = table.log(record.site & ~kLogBit); log != nullptr) {
            enterOrLeave(moment, *log);
            moment.releasing = log->kind == LogKind::Release ? record.site & ~kLogBit : 0;
        }
        return {};
    }
    const SiteInfo* site = table.site(record.site & ~kStopBit);
    if (site == nullptr) {
        return {};
    }
    if ((record.site & kStopBit) != 0) {
        // Not made: the observer stopped the run before it.
        moment.linkJustRead = justRead;
        return {Effect::Stopped, record.site & ~kStopBit, record.address, 0, 0, 0, 0, false};
    }
    const auto frame = std::find_if(moment.frames.rbegin(), moment.frames.rend(),
                                    [&](const Frame& f) { return f.function == site->function; });
    if (frame != moment.frames.rend()) {
        frame->at = site->codeOffset;
    }
    if (site->kind == SiteKind::Load) {
        if (const auto node = moment.nodes.find(record.address); node != moment.nodes.end()) {
            node->second.dataRead = true;
            if (frame != moment.frames.rend()) {
                frame->lastRead = record.address;
            }
            if (!node->second.dataKnown && !node->second.released) {
                return {Effect::Unwritten, record.site, record.address, 0, 0, 0, 0, false};
            }
        } else if (const auto owner = moment.nodes.find(record.address - offsetof(Node, next));
                   owner != moment.nodes.end()) {
            moment.linkRead = owner->first;
            moment.linkJustRead = owner->first;
            if (!owner->second.nextKnown && !owner->second.released) {
                return {Effect::Unwritten, record.site, owner->first, 0, 0, 1, 0, false};
            }
        }
        return {};
    }
    Written written;
    if (site->variable) {
        if (frame == moment.frames.rend()) {
            return {};
        }
        const auto index = static_cast<std::size_t>(moment.frames.rend() - frame) - 1;
        written = storeToVariable(moment, *frame, index, *site, record.value, table);
    } else {
        written = storeToMemory(moment, record.address, record.value);
    }
    written.site = record.site;
    return written;
}

}  // namespace

Moment snapshot(std::vector<Root> roots, bool (*readable)(Address)) {
    Moment moment;
    moment.roots = std::move(roots);
    for (const Root& root : moment.roots) {
        for (const Node* node = nodeAt(root.value);
             node != nullptr && !moment.nodes.contains(addressOf(node)) &&
             (readable == nullptr || readable(addressOf(node)));
             node = node->next) {
            NodeState state;
            state.data = node->data;
            state.next = addressOf(node->next);
            state.met = moment.nodes.size();
            moment.nodes[addressOf(node)] = state;
        }
    }
    return moment;
}

std::vector<Address> chainFrom(const Moment& moment, Address first) {
    std::vector<Address> chain;
    for (Address at = first; at != 0 && std::find(chain.begin(), chain.end(), at) == chain.end();) {
        const auto node = moment.nodes.find(at);
        if (node == moment.nodes.end()) {
            break;
        }
        chain.push_back(at);
        if (!node->second.nextKnown || node->second.released) {
            break;
        }
        at = node->second.next;
    }
    return chain;
}

bool isHeader(const Moment& moment, Address node) {
    return std::any_of(moment.roots.begin(), moment.roots.end(),
                       [&](const Root& root) { return root.header && root.value == node; });
}

bool Written::storesNode(const SiteTable& table) const {
    return effect == Effect::Next || effect == Effect::Head ||
           (effect == Effect::Variable && table.variables[variable].holds == Holds::Node);
}

namespace {

// Marks the nodes nothing reaches any more, as of now, and gives those that were not lost before.
// Looked at after each write that stores a pointer: a node a function returns is reached again by
// the store of its result, the write after the return.
std::vector<Address> markLost(Moment& moment, const SiteTable& table) {
    const std::uint32_t epoch = ++moment.reachEpoch;
    std::vector<Address> from;
    for (const Root& root : moment.roots) {
        from.push_back(root.value);
    }
    for (const Frame& frame : moment.frames) {
        for (const VariableState& state : liveVariables(frame, table)) {
            if (table.variables[state.variable].holds == Holds::Node) {
                from.push_back(state.value);
            }
        }
    }
    while (!from.empty()) {
        const auto node = moment.nodes.find(from.back());
        from.pop_back();
        if (node == moment.nodes.end() || node->second.reached == epoch) {
            continue;
        }
        node->second.reached = epoch;
        if (node->second.nextKnown && !node->second.released) {
            from.push_back(node->second.next);
        }
    }
    std::vector<std::pair<std::size_t, Address>> lost;
    for (auto& [address, state] : moment.nodes) {
        const bool now = !state.released && state.reached != epoch;
        if (now && !state.lost) {
            lost.emplace_back(state.met, address);
        }
        state.lost = now;
    }
    std::sort(lost.begin(), lost.end());
    std::vector<Address> ordered;
    std::transform(lost.begin(), lost.end(), std::back_inserter(ordered),
                   [](const auto& node) { return node.second; });
    return ordered;
}

}  // namespace

std::vector<Address> lostNodes(const Moment& moment) {
    std::vector<std::pair<std::size_t, Address>> lost;
    for (const auto& [address, state] : moment.nodes) {
        if (state.lost) {
            lost.emplace_back(state.met, address);
        }
    }
    std::sort(lost.begin(), lost.end());
    std::vector<Address> ordered;
    std::transform(lost.begin(), lost.end(), std::back_inserter(ordered),
                   [](const auto& node) { return node.second; });
    return ordered;
}

namespace {

// Whether a node other than the lost is sure to be reached still: a root or a variable holds it,
// or a node not lost links to it. (Where none does, it may be lost, and a search tells.)
bool surelyReached(const Moment& moment, Address node, const SiteTable& table) {
    if (std::any_of(moment.roots.begin(), moment.roots.end(),
                    [&](const Root& root) { return root.value == node; })) {
        return true;
    }
    for (const Frame& frame : moment.frames) {
        for (const VariableState& state : frame.variables) {
            if (state.value == node && table.variables[state.variable].holds == Holds::Node) {
                return true;
            }
        }
    }
    return std::any_of(moment.nodes.begin(), moment.nodes.end(), [&](const auto& other) {
        const NodeState& state = other.second;
        return !state.released && !state.lost && state.nextKnown && state.next == node &&
               other.first != node;
    });
}

}  // namespace

const Written& apply(Moment& moment, const Record& record, const SiteTable& table) {
    moment.written = applied(moment, record, table);
    moment.justLost.clear();
    const Written& written = moment.written;
    const bool pointer = written.effect == Effect::Next || written.effect == Effect::Head ||
                         (written.effect == Effect::Variable &&
                          table.variables[written.variable].holds == Holds::Node);
    if (written.effect == Effect::Release) {
        // Its link went with it.
        const NodeState& released = moment.nodes.at(written.address);
        if (released.nextKnown && moment.nodes.contains(released.next)) {
            moment.letGo.push_back(released.next);
        }
    } else if (!pointer) {
        return moment.written;
    }
    // Only what a store let go of may be lost by it, and what a function that returned held
    // (looked at from the next store of a pointer on, which may be the store of its result): a
    // search tells where one of them is not surely reached still.
    if (written.knownBefore && moment.nodes.contains(written.before)) {
        moment.letGo.push_back(written.before);
    }
    const bool search = std::any_of(moment.letGo.begin(), moment.letGo.end(), [&](Address node) {
        return !surelyReached(moment, node, table);
    });
    moment.letGo.clear();
    if (search) {
        moment.justLost = markLost(moment, table);
    }
    return moment.written;
}

std::vector<VariableState> liveVariables(const Frame& frame, const SiteTable& table) {
    std::vector<VariableState> live;
    for (const VariableState& state : frame.variables) {
        const VariableInfo& info = table.variables[state.variable];
        if (info.scopeEnd == 0 || (info.scopeStart <= frame.at && frame.at < info.scopeEnd)) {
            live.push_back(state);
        }
    }
    return live;
}

}  // namespace observe
