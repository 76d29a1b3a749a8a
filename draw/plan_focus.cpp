// What this write set, banded, and the part to follow: what the write changed, or what a question's
// answer depends on: what it asks about, the node its write will store, what its line reads.
#include <algorithm>
#include <iterator>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "draw/planning.hpp"

namespace draw::planning {

using observe::Address;
using observe::Effect;

namespace {

using namespace geometry;

constexpr double kBandPadding = 2;
constexpr double kFocusMargin = 8;

// A band behind what this write set, held whole in the focus.
void band(Planner& planner, const Area& area) {
    const Area behind = padded(area, kBandPadding);
    planner.picture.bands.push_back(behind);
    planner.focus.push_back(behind);
}

void focusOnNode(Planner& planner, Address node) {
    if (const std::optional<Target> at = placeOf(planner.layout, node)) {
        focusOn(planner, *at);
    }
}

// The root whose head pointer the question asks about, with what it points at.
void focusOnHead(Planner& planner, Address root) {
    const Layout& layout = planner.layout;
    const observe::Moment& moment = planner.moment;
    for (std::size_t lane = 0; lane < moment.roots.size(); ++lane) {
        if (moment.roots[lane].address == root) {
            const LaneRows rows = rowsOf(layout.lanes[lane]);
            planner.focus.push_back({0, double(layout.lanes[lane].top),
                                     double(kMargin * 2 + layout.lanes[lane].rootLineWidth),
                                     double(rows.boxTop)});
            focusOnNode(planner, moment.roots[lane].value);
        }
    }
}

// The variable the question asks about; for one that holds a value, where the lines of values
// stand too.
void focusOnVariable(Planner& planner, const observe::Written& asked) {
    for (const Stack& stack : planner.stacks) {
        for (const Placed& variable : stack.variables) {
            if (variable.frame == asked.frame && variable.variable == asked.variable) {
                focusOn(planner, stack.target);
            }
        }
    }
    const Layout& layout = planner.layout;
    if (planner.table != nullptr &&
        planner.table->variables[asked.variable].holds != observe::Holds::Node) {
        planner.focus.push_back(
            {0, double(layout.height), double(layout.width),
             double(layout.height + std::max(1, layout.footerLines) * kTextLine)});
    }
}

// What the running function's variables that the line about to run names hold: the nodes it reads
// its answer from, or the head pointer it reads through.
void focusOnNamed(Planner& planner) {
    const observe::SiteTable* table = planner.table;
    const observe::SiteInfo* site =
        table == nullptr ? nullptr : table->site(planner.asking->asked.site);
    const std::vector<std::string>& names = planner.asking->names;
    if (site == nullptr || planner.moment.frames.empty() ||
        planner.moment.frames.back().function != site->function) {
        return;
    }
    for (const observe::VariableState& state :
         observe::liveVariables(planner.moment.frames.back(), *table)) {
        const observe::VariableInfo& variable = table->variables[state.variable];
        if (std::find(names.begin(), names.end(), variable.name) == names.end()) {
            continue;
        }
        if (variable.holds == observe::Holds::Node) {
            focusOnNode(planner, state.value);
        } else if (variable.holds == observe::Holds::Head) {
            focusOnHead(planner, state.value);
        }
    }
}

}  // namespace

bool wroteVariable(const Planner& planner, std::size_t frame, std::size_t variable) {
    const observe::Written& written = planner.written;
    return written.effect == Effect::Variable && written.frame == frame &&
           written.variable == variable;
}

bool wroteValue(const Planner& planner, Address node) {
    return planner.written.effect == Effect::Data && planner.written.address == node;
}

SetBy linkSetBy(const Planner& planner, Address node, const observe::NodeState& state) {
    if (planner.written.effect == Effect::Next && planner.written.address == node) {
        return SetBy::ThisWrite;
    }
    return state.nextSetInStep ? SetBy::EarlierWrite : SetBy::None;
}

SetBy rootSetBy(const Planner& planner, const observe::Root& root) {
    if (planner.written.effect == Effect::Head && planner.written.address == root.address) {
        return SetBy::ThisWrite;
    }
    return root.setInStep ? SetBy::EarlierWrite : SetBy::None;
}

void label(Planner& planner, Label text) {
    if (text.setBy == SetBy::ThisWrite) {
        band(planner, areaOf(text));
    }
    planner.picture.labels.push_back(std::move(text));
}

void bandOver(Planner& planner, const Label& whole, const std::string& before,
              const std::string& part) {
    const int glyph = glyphOf(whole.size);
    Label piece{part, {whole.at.x + textWidth(before, glyph), whole.at.y}, whole.size};
    band(planner, areaOf(piece));
}

void bandNode(Planner& planner, const Target& at, const Box& box, SetBy link) {
    const observe::Address node = planner.layout.lanes[at.lane].columns[at.column].node;
    const LaneRows rows = rowsOf(planner.layout.lanes[at.lane]);
    if (wroteValue(planner, node)) {
        band(planner, {double(box.left), double(rows.boxTop), double(box.left + box.valueWidth),
                       double(rows.boxBottom)});
        focusOn(planner, at);
    }
    if (planner.written.effect == Effect::Release && planner.written.address == node) {
        band(planner, boxArea(box, rows));
        focusOn(planner, at);
    }
    if (link == SetBy::ThisWrite) {
        // The cell that holds the link, as well as the arrow out of it.
        const double left = box.left + box.valueWidth;
        band(planner, {left, double(rows.boxTop), left + kNextCell, double(rows.boxBottom)});
        focusOn(planner, at);
    }
}

void focusOn(Planner& planner, const Target& target) {
    const Lane& lane = planner.layout.lanes[target.lane];
    const LaneRows rows = rowsOf(lane);
    if (!target.null) {
        const Column& column = lane.columns[target.column];
        const auto node = planner.moment.nodes.find(column.node);
        if (node != planner.moment.nodes.end()) {
            planner.focus.push_back(boxArea(boxOf(column, node->second), rows));
        }
    }
    for (const Stack& stack : planner.stacks) {
        if (stack.target == target) {
            const int names = static_cast<int>(stack.variables.size());
            planner.focus.push_back(
                {stack.left, static_cast<double>(rows.boxTop), stack.right,
                 rows.namesTop + kVariableLine * (stack.firstLine + names) + 2.0});
        }
    }
}

void focusOnAsked(Planner& planner) {
    std::vector<Area>& focus = planner.focus;
    focus.clear();
    const observe::Written& asked = planner.asking->asked;
    switch (asked.effect) {
        case Effect::Data:
            focusOnNode(planner, asked.address);
            break;
        case Effect::Next:
            focusOnNode(planner, asked.address);
            if (const auto node = planner.moment.nodes.find(asked.address);
                node != planner.moment.nodes.end() && node->second.nextKnown) {
                focusOnNode(planner, node->second.next);
            }
            break;
        case Effect::Head:
            focusOnHead(planner, asked.address);
            break;
        case Effect::Variable:
            focusOnVariable(planner, asked);
            break;
        default:
            break;
    }
    // What the write will store, wherever it stands: with what is asked and the answers that are
    // no node, every part the answer depends on is held in view together.
    if (planner.table != nullptr && asked.storesNode(*planner.table) && asked.value != 0) {
        focusOnNode(planner, asked.value);
    }
    focusOnNamed(planner);
    const std::vector<AnswerTarget>& targets = planner.picture.targets;
    std::transform(targets.begin(), targets.end(), std::back_inserter(focus),
                   [](const AnswerTarget& target) { return target.area; });
    if (focus.empty()) {
        // A variable not in the picture yet: the lists it may come to hold.
        const Layout& layout = planner.layout;
        focus.push_back({0, 0, double(layout.width), double(layout.height)});
    }
}

void settleFocus(Planner& planner) {
    const std::vector<Area>& focus = planner.focus;
    if (focus.empty()) {
        return;
    }
    Picture& picture = planner.picture;
    const Area whole =
        padded(std::accumulate(focus.begin(), focus.end(), focus.front(),
                               [](const Area& all, const Area& part) { return all.joined(part); }),
               kFocusMargin);
    picture.focus = {std::max(0.0, whole.left), std::max(0.0, whole.top),
                     std::min(double(picture.width), whole.right),
                     std::min(double(picture.height), whole.bottom)};
}

}  // namespace draw::planning
