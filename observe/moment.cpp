#include "observe/moment.hpp"

#include <algorithm>
#include <cstddef>

namespace observe {

namespace {

Frame* frameOf(Moment& moment, std::size_t function) {
    const auto found = std::find_if(moment.frames.rbegin(), moment.frames.rend(),
                                    [&](const Frame& frame) { return frame.function == function; });
    return found == moment.frames.rend() ? nullptr : &*found;
}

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
    if (log.entry) {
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

Effect storeToVariable(Moment& moment, Frame& frame, const SiteInfo& site, std::uintptr_t value,
                       const SiteTable& table) {
    const std::size_t variable = *site.variable;
    const auto held =
        std::find_if(frame.variables.begin(), frame.variables.end(),
                     [&](const VariableState& state) { return state.variable == variable; });
    if (table.variables[variable].holds == Holds::Node) {
        meet(moment, value);
        if (held != frame.variables.end() && held->value != 0 && value != 0 &&
            held->value != value) {
            std::vector<std::size_t>& passed = moment.nodes[held->value].passedBy;
            if (std::find(passed.begin(), passed.end(), variable) == passed.end()) {
                passed.push_back(variable);
            }
        }
    }
    const Address lastNode = value != 0                      ? value
                             : held == frame.variables.end() ? 0
                                                             : held->lastNode;
    if (held == frame.variables.end()) {
        frame.variables.push_back({variable, value, lastNode, moment.linkRead});
    } else {
        *held = {variable, value, lastNode, moment.linkRead};
    }
    return site.onEntry ? Effect::Entry : Effect::Variable;
}

Effect storeToMemory(Moment& moment, Address address, std::uintptr_t value) {
    const auto root = std::find_if(moment.roots.begin(), moment.roots.end(),
                                   [&](const Root& r) { return r.address == address; });
    if (root != moment.roots.end()) {
        root->value = value;
        root->setInStep = true;
        meet(moment, value);
        return Effect::Head;
    }
    if (const auto node = moment.nodes.find(address); node != moment.nodes.end()) {
        NodeState& state = node->second;
        state.data = valueOf(value);
        state.dataKnown = true;
        state.released = false;
        if (state.made && state.copyOf == 0) {
            state.copyOf = handedDown(moment);
        }
        return Effect::Data;
    }
    if (const auto node = moment.nodes.find(address - offsetof(Node, next));
        node != moment.nodes.end()) {
        node->second.next = value;
        node->second.nextKnown = true;
        node->second.nextSetInStep = true;
        meet(moment, value);
        return Effect::Next;
    }
    return Effect::Memory;
}

}  // namespace

Moment snapshot(std::vector<Root> roots) {
    Moment moment{std::move(roots), {}, {}};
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

Effect apply(Moment& moment, const Record& record, const SiteTable& table) {
    if (record.site == kReleaseSite) {
        if (const auto node = moment.nodes.find(record.address); node != moment.nodes.end()) {
            node->second.released = true;
        }
        return Effect::None;
    }
    if ((record.site & kLogBit) != 0) {
        if (const LogInfo* log = table.log(record.site & ~kLogBit); log != nullptr) {
            enterOrLeave(moment, *log);
        }
        return Effect::None;
    }
    const SiteInfo* site = table.site(record.site);
    if (site == nullptr) {
        return Effect::None;
    }
    Frame* frame = frameOf(moment, site->function);
    if (frame != nullptr) {
        frame->at = site->codeOffset;
    }
    if (site->kind == SiteKind::Load) {
        if (const auto node = moment.nodes.find(record.address); node != moment.nodes.end()) {
            node->second.dataRead = true;
            if (frame != nullptr) {
                frame->lastRead = record.address;
            }
        } else if (moment.nodes.contains(record.address - offsetof(Node, next))) {
            moment.linkRead = record.address - offsetof(Node, next);
        }
        return Effect::None;
    }
    if (site->variable) {
        return frame == nullptr ? Effect::None
                                : storeToVariable(moment, *frame, *site, record.value, table);
    }
    return storeToMemory(moment, record.address, record.value);
}

Written writtenBy(const Moment& after, const Record& record, const SiteTable& table) {
    // A log's site, and a release's, has the log bit.
    const SiteInfo* site = (record.site & kLogBit) != 0 ? nullptr : table.site(record.site);
    if (site == nullptr || site->kind != SiteKind::Store) {
        return {};
    }
    if (site->variable) {
        for (std::size_t frame = after.frames.size(); frame-- > 0;) {
            if (after.frames[frame].function == site->function) {
                return {site->onEntry ? Effect::Entry : Effect::Variable, 0, frame,
                        *site->variable};
            }
        }
        return {};
    }
    if (std::any_of(after.roots.begin(), after.roots.end(),
                    [&](const Root& root) { return root.address == record.address; })) {
        return {Effect::Head, record.address, 0, 0};
    }
    if (after.nodes.contains(record.address)) {
        return {Effect::Data, record.address, 0, 0};
    }
    if (after.nodes.contains(record.address - offsetof(Node, next))) {
        return {Effect::Next, record.address - offsetof(Node, next), 0, 0};
    }
    return {Effect::Memory, record.address, 0, 0};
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
