#include "observe/moment.hpp"

#include <algorithm>
#include <cstddef>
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
    if (record.site == kReleaseSite) {
        const std::uint32_t call = std::exchange(moment.releasing, 0);
        const auto node = moment.nodes.find(record.address);
        if (node == moment.nodes.end()) {
            return {};
        }
        node->second.released = true;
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
    const SiteInfo* site = table.site(record.site);
    if (site == nullptr) {
        return {};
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
        } else if (moment.nodes.contains(record.address - offsetof(Node, next))) {
            moment.linkRead = record.address - offsetof(Node, next);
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

Moment snapshot(std::vector<Root> roots) {
    Moment moment{std::move(roots), {}, {}, 0, {}};
    for (const Root& root : moment.roots) {
        for (const Node* node = nodeAt(root.value);
             node != nullptr && !moment.nodes.contains(addressOf(node)); node = node->next) {
            NodeState state;
            state.data = node->data;
            state.next = addressOf(node->next);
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

const Written& apply(Moment& moment, const Record& record, const SiteTable& table) {
    moment.written = applied(moment, record, table);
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
