// The nodes that matter at a moment of a lane too long to draw, and the runs of like nodes between
// them folded into one box each.
#include "draw/fold.hpp"

#include <algorithm>
#include <set>
#include <vector>

#include "draw/words.hpp"

namespace draw {

using namespace geometry;
using observe::Address;
using observe::Moment;
using observe::NodeState;

namespace {

// The nodes a fold keeps on each side of it, drawn one by one.
constexpr std::size_t kKept = 2;
// A run folds where it is longer than this.
constexpr std::size_t kFoldLonger = 2 * kKept + 2;
// How far the names under a folded lane's last node may reach past it: a long variable's name.
constexpr int kNamesPast = 12 * kWordGlyph;

// The nodes that matter at `moment`: what a root or a variable holds, what this write wrote,
// stored, let go of or lost, each with the node its link leads to.
std::set<Address> anchorsOf(const Moment& moment, const observe::SiteTable* table) {
    std::set<Address> anchors;
    for (const observe::Root& root : moment.roots) {
        anchors.insert(root.value);
    }
    if (table != nullptr) {
        for (const observe::Frame& frame : moment.frames) {
            for (const observe::VariableState& state : observe::liveVariables(frame, *table)) {
                anchors.insert(state.value);
            }
        }
    }
    const observe::Written& written = moment.written;
    anchors.insert({written.address, written.value, written.before});
    anchors.insert(moment.justLost.begin(), moment.justLost.end());
    std::set<Address> after;
    for (const Address node : anchors) {
        const auto found = moment.nodes.find(node);
        if (found != moment.nodes.end() && found->second.nextKnown) {
            after.insert(found->second.next);
        }
    }
    anchors.insert(after.begin(), after.end());
    return anchors;
}

// Whether two nodes look alike in a picture, so that a run of them may fold.
bool alike(const NodeState& a, const NodeState& b) {
    return valueText(a) == valueText(b) && a.released == b.released && a.lost == b.lost &&
           a.made == b.made;
}

}  // namespace

bool folds(const Layout& layout) {
    return std::any_of(layout.lanes.begin(), layout.lanes.end(),
                       [](const Lane& lane) { return lane.columns.size() > kFoldAbove; });
}

std::string foldWords(const Column& fold, const Moment& moment) {
    const auto first = moment.nodes.find(fold.node);
    const std::string value = first == moment.nodes.end() ? "?" : valueText(first->second);
    return "… " + withThousands(fold.folded) + " more nodes holding " + value;
}

Layout foldedLayoutOf(const Layout& steady, const Moment& moment, const observe::SiteTable* table) {
    // Everything but the places, which are made again lane by lane: a lane that folds has
    // thousands, of which a picture keeps a few.
    Layout layout;
    // From their range: g++ 12 at -O3 for arm64 sees a null dereference in a vector copy assigned
    // to an empty one.
    layout.lanes.assign(steady.lanes.begin(), steady.lanes.end());
    layout.height = steady.height;
    layout.footerLines = steady.footerLines;
    layout.marks = steady.marks;
    layout.explains = steady.explains;
    layout.looseLane = steady.looseLane;
    layout.targetsTop = steady.targetsTop;
    const std::set<Address> anchors = anchorsOf(moment, table);
    for (std::size_t index = 0; index < layout.lanes.size(); ++index) {
        Lane& lane = layout.lanes[index];
        if (lane.columns.size() <= kFoldAbove) {
            for (std::size_t column = 0; column < lane.columns.size(); ++column) {
                layout.places[lane.columns[column].node] = {index, column};
            }
            continue;
        }
        std::vector<Column> there;  // the lane's columns whose nodes are there now, in its order
        for (const Column& column : lane.columns) {
            if (moment.nodes.contains(column.node)) {
                there.push_back(column);
            }
        }
        std::vector<Column> shown;
        int x = kMargin + kRootIndent;
        // A node drawn, or a fold: placed by its first node, into which the link before it leads.
        const auto show = [&](Column column) {
            column.x = x;
            layout.places[column.node] = {index, shown.size()};
            x += column.width + kGap;
            shown.push_back(column);
        };
        for (std::size_t at = 0; at < there.size();) {
            // The run of like nodes that nothing holds from here on.
            std::size_t end = at;
            const NodeState& first = moment.nodes.at(there[at].node);
            while (end < there.size() && !anchors.contains(there[end].node) &&
                   alike(first, moment.nodes.at(there[end].node))) {
                ++end;
            }
            if (end - at <= kFoldLonger) {
                show(there[at]);
                ++at;
                continue;
            }
            for (std::size_t kept = at; kept < at + kKept; ++kept) {
                show(there[kept]);
            }
            Column fold{there[at + kKept].node, 0, 0, end - at - 2 * kKept,
                        there[end - kKept - 1].node};
            fold.width =
                textWidth(foldWords(fold, moment), kWordGlyph) + 2 * kValuePadding + kNextCell;
            show(fold);
            for (std::size_t kept = end - kKept; kept < end; ++kept) {
                show(there[kept]);
            }
            at = end;
        }
        lane.columns = std::move(shown);
        // The names under its nodes reach a little past the last of them, not where the step's
        // longest row put its names.
        lane.namesEnd = laneEnd(lane) + kNamesPast;
    }
    layout.width = kMinimumWidth;
    for (const Lane& lane : layout.lanes) {
        layout.width = std::max(layout.width, laneWidth(lane));
    }
    return layout;
}

}  // namespace draw
