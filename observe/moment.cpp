#include "observe/moment.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace observe {

namespace {

// A link into `node` more (1) or less (-1), from a node not released.
NodeState* countLink(Moment& moment, Address node, int by) {
    const auto found = moment.nodes.find(node);
    if (found == moment.nodes.end()) {
        return nullptr;
    }
    found->second.inbound =
        static_cast<std::uint32_t>(static_cast<int>(found->second.inbound) + by);
    return &found->second;
}

// The node the list code has just come to hold, where it holds one: a node of the moment's, or a
// block allocated and held for the first time, a new node whose value and link are not written
// yet (the address of a node released before, given out again, is a new node all the same). An
// address that is neither, one the list code never allocated (a link never written, say), is no
// node.
NodeState* meet(Moment& moment, Address node) {
    const auto block = std::find_if(moment.allocated.begin(), moment.allocated.end(),
                                    [node](const auto& each) { return each.first == node; });
    if (block != moment.allocated.end()) {
        NodeState made;
        made.dataKnown = false;
        made.nextKnown = false;
        made.made = true;
        made.allocatedBy = block->second;
        made.met = moment.nodes.size();
        moment.allocated.erase(block);
        return &moment.nodes.insert_or_assign(node, std::move(made)).first->second;
    }
    const auto found = moment.nodes.find(node);
    return found == moment.nodes.end() ? nullptr : &found->second;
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
        moment.returned = *leaving;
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

// The state of the node a store let go of, where the store looked it up: found once.
using LetGo = NodeState*;

// A store to one of the frame's variables.
Written storeToVariable(Moment& moment, Frame& frame, std::size_t frameIndex, const SiteInfo& site,
                        std::uintptr_t value, const SiteTable& table, LetGo& letGo) {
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
        NodeState* const old =
            known && value != 0 && held->value != value ? meet(moment, held->value) : nullptr;
        if (old != nullptr) {
            letGo = old;
            std::vector<std::size_t>& passed = letGo->passedBy;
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
Written storeToMemory(Moment& moment, Address address, std::uintptr_t value, LetGo& letGo) {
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
        const bool counted = state.nextKnown && !state.released;
        const Address old = state.next;
        state.next = value;
        state.nextKnown = true;
        state.nextSetInStep = true;
        NodeState* const target = meet(moment, value);
        // A node's link to itself does not reach it.
        if (counted && old != owner) {
            letGo = countLink(moment, old, -1);
        }
        if (target != nullptr && !state.released && value != owner) {
            ++target->inbound;
        }
        return written;
    }
    return {Effect::Memory, 0, address, 0, 0, value, 0, false};
}

// A release that the observer recorded: of a node, a moment of its own where the table knows the
// call of free that made it.
Written released(Moment& moment, const Record& record, LetGo& letGo) {
    const std::uint32_t call = std::exchange(moment.releasing, 0);
    if (record.value == kStopBit) {
        return {Effect::Stopped, call, record.address, 0, 0, kStopBit, 0, false};
    }
    const auto node = moment.nodes.find(record.address);
    if (node == moment.nodes.end()) {
        return {};
    }
    if (!node->second.released && node->second.nextKnown && node->second.next != node->first) {
        letGo = countLink(moment, node->second.next, -1);  // its link goes with it
    }
    node->second.released = true;
    node->second.releasedBy = call;
    return call == 0 ? Written{}
                     : Written{Effect::Release, call, record.address, 0, 0, 0, 0, false};
}

// A load through a pointer: of a node's value or of its link, which may never have been written.
Written loaded(Moment& moment, const Record& record, Frame* frame) {
    if (const auto node = moment.nodes.find(record.address); node != moment.nodes.end()) {
        node->second.dataRead = true;
        if (frame != nullptr) {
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

// What a record does to the moment, without keeping it.
Written applied(Moment& moment, const Record& record, const SiteTable& table, LetGo& letGo) {
    const Address justRead = std::exchange(moment.linkJustRead, 0);
    moment.returned.reset();
    if (record.site == kReleaseSite) {
        return released(moment, record, letGo);
    }
    if (record.site == kAllocationSite) {
        moment.allocated.emplace_back(
            record.address, moment.frames.empty() ? 0 : moment.frames.back().function + 1);
        return {};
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
        return loaded(moment, record, frame == moment.frames.rend() ? nullptr : &*frame);
    }
    Written written;
    if (site->variable) {
        if (frame == moment.frames.rend()) {
            return {};
        }
        const auto index = static_cast<std::size_t>(moment.frames.rend() - frame) - 1;
        written = storeToVariable(moment, *frame, index, *site, record.value, table, letGo);
    } else {
        written = storeToMemory(moment, record.address, record.value, letGo);
    }
    written.site = record.site;
    return written;
}

}  // namespace

Moment snapshot(std::vector<Root> roots, bool (*readable)(Address)) {
    Moment moment;
    moment.roots = std::move(roots);
    for (const Root& root : moment.roots) {
        const NodeState* from = nullptr;  // the node whose link led here
        for (const Node* node = nodeAt(root.value);
             node != nullptr && (readable == nullptr || readable(addressOf(node)));
             node = node->next) {
            const auto [found, added] = moment.nodes.try_emplace(addressOf(node));
            NodeState& state = found->second;
            if (from != nullptr && from != &state) {  // a node's link to itself does not reach it
                ++state.inbound;
            }
            if (!added) {
                break;
            }
            state.data = node->data;
            state.next = addressOf(node->next);
            state.met = moment.nodes.size() - 1;
            from = &state;
        }
    }
    return moment;
}

std::vector<Address> chainFrom(const Moment& moment, Address first) {
    // What the chain's node at `at` leads to, 0 where it ends: at no node, a link not written, or
    // a released node, whose link is gone with it.
    const auto entryOf = [&](Address at) {
        return at == 0 ? moment.nodes.end() : moment.nodes.find(at);
    };
    const auto following = [&](Address at) -> Address {
        const auto node = entryOf(at);
        return node == moment.nodes.end() || !node->second.nextKnown || node->second.released
                   ? 0
                   : node->second.next;
    };
    const auto isNode = [&](Address at) { return entryOf(at) != moment.nodes.end(); };
    // A chain may be thousands of nodes long, in a loop without end, and may lead back into itself:
    // where it does, Floyd's walk of two speeds finds where the ring begins, without keeping the
    // nodes met.
    Address slow = first;
    Address fast = first;
    bool ring = false;
    while (isNode(fast) && isNode(following(fast))) {
        slow = following(slow);
        fast = following(following(fast));
        if (slow == fast) {
            ring = true;
            break;
        }
    }
    std::vector<Address> chain;
    if (!ring) {
        for (Address at = first; isNode(at); at = following(at)) {
            chain.push_back(at);
        }
        return chain;
    }
    Address start = first;  // where the ring begins
    for (; start != slow; start = following(start)) {
        slow = following(slow);
    }
    for (Address at = first; at != start; at = following(at)) {
        chain.push_back(at);
    }
    Address around = start;
    do {
        chain.push_back(around);
        around = following(around);
    } while (around != start);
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

// Looked at after each write that stores a pointer: a node a function returns is reached again by
// the store of its result, the write after the return.
std::vector<Address> markLost(Moment& moment, const SiteTable& table) {
    const std::uint32_t epoch = ++moment.reachEpoch;
    std::vector<Address> from;
    std::transform(moment.roots.begin(), moment.roots.end(), std::back_inserter(from),
                   [](const Root& root) { return root.value; });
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
    moment.lostCount = 0;
    for (auto& [address, state] : moment.nodes) {
        const bool now = !state.released && state.reached != epoch;
        if (now && !state.lost) {
            lost.emplace_back(state.met, address);
        }
        state.lost = now;
        moment.lostCount += now ? 1 : 0;
    }
    std::sort(lost.begin(), lost.end());
    std::vector<Address> ordered;
    std::transform(lost.begin(), lost.end(), std::back_inserter(ordered),
                   [](const auto& node) { return node.second; });
    return ordered;
}

void countLinks(Moment& moment) {
    for (auto& [address, state] : moment.nodes) {
        state.inbound = 0;
    }
    for (const auto& [address, state] : moment.nodes) {
        if (state.nextKnown && !state.released && state.next != address) {
            countLink(moment, state.next, 1);
        }
    }
    moment.lostCount =
        static_cast<std::size_t>(std::count_if(moment.nodes.begin(), moment.nodes.end(),
                                               [](const auto& node) { return node.second.lost; }));
}

Address nodeHolding(const Moment& moment, Address address) {
    for (const Address owner : {address, address - offsetof(Node, next)}) {
        if (moment.nodes.find(owner) != moment.nodes.end()) {
            return owner;
        }
    }
    return 0;
}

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

// Whether a root or a variable holds `node`.
bool heldByName(const Moment& moment, Address node, const SiteTable& table) {
    if (std::any_of(moment.roots.begin(), moment.roots.end(),
                    [&](const Root& root) { return root.value == node; })) {
        return true;
    }
    return std::any_of(moment.frames.begin(), moment.frames.end(), [&](const Frame& frame) {
        return std::any_of(
            frame.variables.begin(), frame.variables.end(), [&](const VariableState& held) {
                return held.value == node && table.variables[held.variable].holds == Holds::Node;
            });
    });
}

// Whether a node not released that no root or variable holds is sure to be reached still: a node
// links to it and none is lost. (Where none is sure, it may be lost, and a search tells.)
bool surelyReached(const Moment& moment, Address node, const NodeState& state) {
    if (state.inbound == 0) {
        return false;
    }
    if (moment.lostCount == 0) {
        return true;
    }
    return std::any_of(moment.nodes.begin(), moment.nodes.end(), [&](const auto& other) {
        const NodeState& from = other.second;
        return !from.released && !from.lost && from.nextKnown && from.next == node &&
               other.first != node;
    });
}

}  // namespace

const Written& apply(Moment& moment, const Record& record, const SiteTable& table) {
    LetGo before = nullptr;
    moment.written = applied(moment, record, table, before);
    moment.justLost.clear();
    const Written& written = moment.written;
    const bool pointer = written.effect == Effect::Next || written.effect == Effect::Head ||
                         (written.effect == Effect::Variable &&
                          table.variables[written.variable].holds == Holds::Node);
    // What this write let go of: the node its store held before, or a released node's link.
    Address candidate = written.knownBefore ? written.before : 0;
    if (written.effect == Effect::Release) {
        const NodeState& released = moment.nodes.at(written.address);
        candidate = released.nextKnown ? released.next : 0;
    } else if (!pointer) {
        return moment.written;
    }
    // Only what a write let go of may be lost by it, and what a function that returned held
    // (looked at from the next store of a pointer on, which may be the store of its result): a
    // search tells where one of them is not surely reached still. A released node is never lost:
    // its release is its end.
    const auto mayBeLost = [&](Address node, const NodeState* state) {
        if (node == 0) {
            return false;
        }
        if (state == nullptr) {
            const auto found = moment.nodes.find(node);
            if (found == moment.nodes.end()) {
                return false;
            }
            state = &found->second;
        }
        // A link into it, and no node lost: the cheapest sign that it is reached, looked at first.
        if (state->released || (state->inbound > 0 && moment.lostCount == 0)) {
            return false;
        }
        return !heldByName(moment, node, table) && !surelyReached(moment, node, *state);
    };
    // A store that points at a node lost reaches it again, and what it leads to: the search marks
    // them reached.
    const auto stored = pointer ? moment.nodes.find(written.value) : moment.nodes.end();
    const bool reachedAgain = stored != moment.nodes.end() && stored->second.lost;
    const bool search = reachedAgain || mayBeLost(candidate, before) ||
                        std::any_of(moment.letGo.begin(), moment.letGo.end(),
                                    [&](Address node) { return mayBeLost(node, nullptr); });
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
