/*
 * Decides which mark a node carries at a moment of a step, and gives each mark its caption and its
 * line in the key. markOf takes the first state that applies: released, then lost, then header,
 * and after those what the kind of step makes of the node. A merge goes on to mergeMark, which
 * traces copies and passed-over nodes back to the lists the step began with. The two text
 * functions depend on the mark alone.
 */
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

std::string_view captionOf(Mark mark) {
    switch (mark) {
        case Mark::Plain:
            return "";
        case Mark::Header:
            return "header";
        case Mark::New:
            return "new";
        case Mark::Own:
            return "own";
        case Mark::FromA:
            return "from A";
        case Mark::FromB:
            return "from B";
        case Mark::Skipped:
            return "skipped";
        case Mark::Passed:
            return "passed";
        case Mark::Freed:
            return "freed";
        case Mark::Lost:
            return "lost";
    }
    return "";
}

std::string_view meaningOf(Mark mark) {
    switch (mark) {
        case Mark::Plain:
            return "";
        case Mark::Header:
            return "header: the node before the first element, whose value is never printed";
        case Mark::New:
            return "new: a node made in this step";
        case Mark::Own:
            return "own: a node list C held before the merge";
        case Mark::FromA:
            return "from A: a copy of a value read in list A";
        case Mark::FromB:
            return "from B: a copy of a value read in list B";
        case Mark::Skipped:
            return "skipped: a node whose value the merge never read";
        case Mark::Passed:
            return "passed: a node the walk held and moved on from";
        case Mark::Freed:
            return "freed: a node the list code released";
        case Mark::Lost:
            return "lost: a node nothing points at any more, neither a list nor a variable nor "
                   "the link of a node they reach";
    }
    return "";
}

}  // namespace draw
