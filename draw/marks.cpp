#include "draw/marks.hpp"

namespace draw {

using observe::Address;
using observe::Moment;
using observe::NodeState;
using observe::Step;
using observe::StepKind;

namespace {

// Whether the step began with `node` in the list of its root `root`.
bool beganIn(const Step& step, std::size_t root, Address node) {
    const auto found = step.startRoots.find(node);
    return found != step.startRoots.end() && found->second == root;
}

// In the merge: list C's own nodes, and the copies, each by the list it was read from; the nodes
// of A and B whose value the merge never read are the ones it passed over.
Mark mergeMark(const Step& step, const NodeState& state, Address node) {
    // Tested before `made`, so a node the target list held at the start is Own whatever else is
    // recorded of it.
    if (beganIn(step, step.target, node)) {
        return Mark::Own;
    }
    if (state.made) {
        for (std::size_t root = 0; root < step.start.roots.size(); ++root) {
            // A copyOf of 0 names no source. Such a node, or one whose source began in no other
            // list, falls through to New.
            if (root != step.target && state.copyOf != 0 && beganIn(step, root, state.copyOf)) {
                return root == 0 ? Mark::FromA : Mark::FromB;
            }
        }
        return Mark::New;
    }
    // Read from the replayed step and not from the moment shown, so the answer is the same at each
    // moment of the step.
    const auto whole = step.replayed.nodes.find(node);
    const bool read = whole != step.replayed.nodes.end() && whole->second.dataRead;
    return read ? Mark::Plain : Mark::Skipped;
}

}  // namespace

Mark markOf(const Step& step, const Moment& now, Address node) {
    const auto found = now.nodes.find(node);
    if (found == now.nodes.end()) {
        return Mark::Plain;
    }
    const NodeState& state = found->second;
    // The order matters: a header that has been released is marked freed, not header.
    if (state.released) {
        return Mark::Freed;
    }
    if (state.lost) {
        return Mark::Lost;
    }
    if (observe::isHeader(now, node)) {
        return Mark::Header;
    }
    switch (step.kind) {
        case StepKind::Merge:
            return mergeMark(step, state, node);
        case StepKind::Insertion:
            if (state.made) {
                return Mark::New;
            }
            return state.passedBy.empty() ? Mark::Plain : Mark::Passed;
        case StepKind::Build:
        case StepKind::Print:
        case StepKind::Release:
        case StepKind::Reversal:
            return state.made ? Mark::New : Mark::Plain;
    }
    // Reached only for a kind the cases do not name; with no default, a compiler can warn of one
    // left out.
    return Mark::Plain;
}

}  // namespace draw
