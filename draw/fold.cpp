// The nodes that matter at a moment of a lane too long to draw, and the runs of like nodes between
// them folded into one box each.
#include "draw/fold.hpp"

#include <algorithm>
#include <iterator>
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
// (A few: a list's worth of variables and roots.)
std::vector<Address> anchorsOf(const Moment& moment, const observe::SiteTable* table) {
    std::vector<Address> anchors;
    std::transform(moment.roots.begin(), moment.roots.end(), std::back_inserter(anchors),
                   [](const observe::Root& root) { return root.value; });
    if (table != nullptr) {
        for (const observe::Frame& frame : moment.frames) {
            const std::vector<observe::VariableState> live = observe::liveVariables(frame, *table);
            std::transform(live.begin(), live.end(), std::back_inserter(anchors),
                           [](const observe::VariableState& state) { return state.value; });
        }
    }
    const observe::Written& written = moment.written;
    anchors.insert(anchors.end(), {written.address, written.value, written.before});
    anchors.insert(anchors.end(), moment.justLost.begin(), moment.justLost.end());
    const std::size_t held = anchors.size();
    for (std::size_t at = 0; at < held; ++at) {
        const auto found = moment.nodes.find(anchors[at]);
        if (found != moment.nodes.end() && found->second.nextKnown) {
            anchors.push_back(found->second.next);
        }
    }
    return anchors;
}

// Whether two nodes look alike in a picture, so that a run of them may fold.
bool alike(const NodeState& a, const NodeState& b) {
    return valueText(a) == valueText(b) && a.released == b.released && a.lost == b.lost &&
           a.made == b.made;
}

// The columns of lane `index` of `layout`, too long to draw, at `moment`: its nodes there now, each
// long run of like nodes that no anchor holds folded into one box, each placed in `layout`.
std::vector<Column> foldedColumns(Layout& layout, std::size_t index, const Moment& moment,
                                  const std::vector<Address>& anchors) {
    const auto anchored = [&](Address node) {
        return std::find(anchors.begin(), anchors.end(), node) != anchors.end();
    };
    std::vector<Column> there;  // the lane's columns whose nodes are there now, in its order
    for (const Column& column : layout.lanes[index].columns) {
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
        while (end < there.size() && !anchored(there[end].node) &&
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
        fold.width = textWidth(foldWords(fold, moment), kWordGlyph) + 2 * kValuePadding + kNextCell;
        show(fold);
        for (std::size_t kept = end - kKept; kept < end; ++kept) {
            show(there[kept]);
        }
        at = end;
    }
    return shown;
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
    Layout layout{.lanes = steady.lanes,
                  .places = {},
                  .width = 0,
                  .height = steady.height,
                  .footerLines = steady.footerLines,
                  .marks = steady.marks,
                  .explains = steady.explains,
                  .looseLane = steady.looseLane,
                  .targetsTop = steady.targetsTop};
    const std::vector<Address> anchors = anchorsOf(moment, table);
    for (std::size_t index = 0; index < layout.lanes.size(); ++index) {
        Lane& lane = layout.lanes[index];
        if (lane.columns.size() <= kFoldAbove) {
            for (std::size_t column = 0; column < lane.columns.size(); ++column) {
                layout.places[lane.columns[column].node] = {index, column};
            }
            continue;
        }
        lane.columns = foldedColumns(layout, index, moment, anchors);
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
