#include "draw/layout.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <utility>

namespace draw {

using observe::Address;
using observe::chainFrom;
using observe::Holds;
using observe::Moment;
using observe::NodeState;
using observe::Root;
using observe::Run;
using observe::SiteTable;
using observe::Step;
using observe::VariableInfo;
using observe::VariableState;

namespace {

using namespace geometry;

// Each lane's nodes in order: those its root reached when the step began, in that order, and each
// node that came into it during the step right after the node it followed at the step's end, as
// the records tell it or, for a root that the program itself set (not the list code), as the real
// nodes were when the step ended.
std::vector<std::vector<Address>> laneOrders(const Step& step) {
    std::vector<std::vector<Address>> orders;
    std::vector<Address> placed;
    const auto isPlaced = [&](Address node) {
        return std::find(placed.begin(), placed.end(), node) != placed.end();
    };
    for (std::size_t lane = 0; lane < step.start.roots.size(); ++lane) {
        std::vector<Address> order;
        for (const Address node : chainFrom(step.start, step.start.roots[lane].value)) {
            if (!isPlaced(node)) {
                order.push_back(node);
                placed.push_back(node);
            }
        }
        for (const Moment* end : {&step.replayed, &step.end}) {
            Address previous = 0;
            for (const Address node : chainFrom(*end, end->roots[lane].value)) {
                if (!isPlaced(node)) {
                    const auto after = std::find(order.begin(), order.end(), previous);
                    order.insert(after == order.end() ? order.begin() : after + 1, node);
                    placed.push_back(node);
                }
                previous = node;
            }
        }
        orders.push_back(std::move(order));
    }
    // A node met in the step that no root reaches at either end: in the lane the step works on, in
    // the order the step met them.
    std::vector<std::pair<std::size_t, Address>> unplaced;
    for (const auto& [node, state] : step.replayed.nodes) {
        if (!isPlaced(node) && step.target < orders.size()) {
            unplaced.emplace_back(state.met, node);
        }
    }
    std::sort(unplaced.begin(), unplaced.end());
    for (const auto& [met, node] : unplaced) {
        orders[step.target].push_back(node);
        placed.push_back(node);
    }
    return orders;
}

// A node's box: the cell of its value, as wide as the value needs, and the cell of its link.
int boxWidthOf(const NodeState& node) {
    return std::max(2, static_cast<int>(valueText(node).size())) * kValueGlyph + kValuePadding +
           kNextCell;
}

// A mark the step shows, which its key explains.
void keyMark(Layout& layout, Mark mark) {
    if (mark != Mark::Plain &&
        std::find(layout.marks.begin(), layout.marks.end(), mark) == layout.marks.end()) {
        layout.marks.push_back(mark);
    }
}

// What one node and its link need room for, and what of them the key must explain, at one moment
// of the step.
void fitNode(Layout& layout, const Step& step, const Moment& moment, Address address) {
    const auto found = layout.places.find(address);
    const auto state = moment.nodes.find(address);
    if (found == layout.places.end() || state == moment.nodes.end()) {
        return;
    }
    const auto [lane, column] = found->second;
    // A mark may last a few writes only: a copy is new until its value is written.
    keyMark(layout, markOf(step, moment, address));
    if (state->second.released) {
        return;
    }
    const NodeState& node = state->second;
    layout.explains.unknown = layout.explains.unknown || !node.dataKnown || !node.nextKnown;
    const std::optional<Target> to = node.nextKnown ? placeOf(layout, node.next) : std::nullopt;
    if (to && to->lane == lane && to->column > column + 1) {
        layout.lanes[lane].arcsAbove = true;
    } else if (to && to->lane == lane && to->column <= column) {
        layout.lanes[lane].arcsBelow = true;
    }
}

// What the lanes' nodes and links need room for, and what of them the key must explain, at one
// moment of the step: every node's, or where the moment before was fitted already, only those of
// the nodes its write changed (a node's mark, its link and whether it is written change only where
// a write or a release touches it). `linksSet` gathers the nodes whose link the step has set so
// far: once one was set by a write before this moment's, the key explains "set earlier".
void fitNodes(Layout& layout, const Step& step, const Moment& moment, bool all,
              std::vector<Address>& linksSet) {
    const observe::Written& written = moment.written;
    if (all) {
        for (const auto& [address, state] : moment.nodes) {
            fitNode(layout, step, moment, address);
            if (state.nextSetInStep &&
                std::find(linksSet.begin(), linksSet.end(), address) == linksSet.end()) {
                linksSet.push_back(address);
            }
        }
    } else {
        for (const Address address :
             {written.address, Address{written.value}, Address{written.before}}) {
            fitNode(layout, step, moment, address);
        }
        if (written.effect == observe::Effect::Next &&
            std::find(linksSet.begin(), linksSet.end(), written.address) == linksSet.end()) {
            linksSet.push_back(written.address);
        }
    }
    const bool thisOnly = linksSet.size() == 1 && written.effect == observe::Effect::Next &&
                          written.address == linksSet.front();
    layout.explains.earlier = layout.explains.earlier || (!linksSet.empty() && !thisOnly);
}

void fitRoots(Layout& layout, const Moment& moment, const observe::Written& written) {
    for (std::size_t lane = 0; lane < moment.roots.size() && lane < layout.lanes.size(); ++lane) {
        const Root& root = moment.roots[lane];
        const bool thisWrite =
            written.effect == observe::Effect::Head && written.address == root.address;
        layout.explains.earlier = layout.explains.earlier || (root.setInStep && !thisWrite);
        // A root to a later column runs over the captions, in the zone of the arcs.
        const std::optional<Target> to = placeOf(layout, root.value);
        if (to && to->lane == lane && to->column > 0) {
            layout.lanes[lane].arcsAbove = true;
        }
    }
}

// What the variables and the values under the lanes need room for, at one moment of the step.
void fitVariables(Layout& layout, const Step& step, const Moment& moment, const SiteTable& table) {
    const std::vector<Placed> placed = placeVariables(layout, step, moment, table);
    layout.explains.variables = layout.explains.variables || !placed.empty();
    for (const Placed& variable : placed) {
        Lane& lane = layout.lanes[variable.target.lane];
        lane.nullSpot = lane.nullSpot || variable.target.null;
    }
    for (const Stack& stack : stacksOf(layout, moment, placed)) {
        Lane& lane = layout.lanes[stack.target.lane];
        lane.variableLines = std::max(lane.variableLines,
                                      stack.firstLine + static_cast<int>(stack.variables.size()));
        lane.namesEnd = std::max(lane.namesEnd, static_cast<int>(std::ceil(stack.right)));
    }
    const std::vector<FooterLine> footer = footerOf(moment, table);
    layout.footerLines = std::max(layout.footerLines, static_cast<int>(footer.size()));
    for (const FooterLine& line : footer) {
        const std::string text = lineText(line);
        layout.width = std::max(layout.width, kMargin * 2 + textWidth(text, kWordGlyph));
    }
}

// Each lane's nodes in their columns, each as wide as its value and its mark need at the step's
// end: marks only come, and nodes only get their values, so the end has them all.
void placeColumns(Layout& layout, const Step& step) {
    for (const std::vector<Address>& order : laneOrders(step)) {
        Lane lane;
        int x = kMargin + kRootIndent;
        for (const Address node : order) {
            const auto state = step.replayed.nodes.find(node);
            const Mark mark = markOf(step, step.replayed, node);
            const int box =
                boxWidthOf(state == step.replayed.nodes.end() ? NodeState{} : state->second);
            const int width = std::max(box, textWidth(captionOf(mark), kSmallGlyph));
            keyMark(layout, mark);
            layout.places[node] = {layout.lanes.size(), lane.columns.size()};
            lane.columns.push_back({node, x, width});
            x += width + kGap;
        }
        layout.lanes.push_back(std::move(lane));
    }
}

int laneHeight(const Lane& lane) {
    return kRootLine + kCaptionLine + (lane.arcsAbove ? kArcZone : 0) + kBoxHeight +
           (lane.arcsBelow ? kArcZone : 0) +
           (lane.variableLines > 0 ? kArrowRoom + lane.variableLines * kVariableLine : 0) +
           kLaneGap;
}

// The lanes one under the other, each as tall as what it shows needs, and the picture as wide.
void stackLanes(Layout& layout) {
    int y = kMargin;
    layout.width = std::max(layout.width, kMinimumWidth);
    for (Lane& lane : layout.lanes) {
        layout.width = std::max(layout.width, laneWidth(lane));
        lane.top = y;
        y += laneHeight(lane);
    }
    layout.height = y;
}

// The nodes that no list reaches at `moment`.
std::vector<Address> reachedNodes(const Moment& moment) {
    std::vector<Address> reached;
    for (const Root& root : moment.roots) {
        const std::vector<Address> chain = chainFrom(moment, root.value);
        reached.insert(reached.end(), chain.begin(), chain.end());
    }
    return reached;
}

// Whether the step makes `node`.
bool makes(const Step& step, Address node) {
    const auto atEnd = step.replayed.nodes.find(node);
    return atEnd != step.replayed.nodes.end() && atEnd->second.made;
}

// The nodes made in the step that are there at `moment` and that no list reaches then, chain by
// chain: each chain from a node that none of them links to, then a ring of them that only link one
// another.
std::vector<Address> looseNodes(const Step& step, const Moment& moment,
                                const std::vector<Address>& reached) {
    std::vector<std::pair<std::size_t, Address>> met;
    for (const auto& [node, state] : moment.nodes) {
        if ((state.made || makes(step, node)) &&
            std::find(reached.begin(), reached.end(), node) == reached.end()) {
            met.emplace_back(state.met, node);
        }
    }
    std::sort(met.begin(), met.end());  // in the order they were made
    std::vector<Address> loose;
    std::transform(met.begin(), met.end(), std::back_inserter(loose),
                   [](const auto& node) { return node.second; });
    const auto linkedFromLoose = [&](Address node) {
        return std::any_of(loose.begin(), loose.end(), [&](Address other) {
            const NodeState& state = moment.nodes.at(other);
            return other != node && state.nextKnown && !state.released && state.next == node;
        });
    };
    std::vector<Address> ordered;
    for (const bool ringsToo : {false, true}) {
        for (const Address first : loose) {
            if (std::find(ordered.begin(), ordered.end(), first) != ordered.end() ||
                (!ringsToo && linkedFromLoose(first))) {
                continue;
            }
            for (const Address node : chainFrom(moment, first)) {
                if (std::find(loose.begin(), loose.end(), node) != loose.end() &&
                    std::find(ordered.begin(), ordered.end(), node) == ordered.end()) {
                    ordered.push_back(node);
                }
            }
        }
    }
    return ordered;
}

}  // namespace

int textWidth(std::string_view text, int glyph) {
    // Each UTF-8 sequence is one glyph: count the bytes that start one. (cppcheck takes the view
    // of a caller's string for an iterator that outlives it.)
    // cppcheck-suppress invalidLifetime
    const int glyphs = std::accumulate(text.begin(), text.end(), 0, [](int count, char c) {
        return count + ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0);
    });
    return glyphs * glyph;
}

std::string valueText(const NodeState& node) {
    return node.dataKnown ? std::to_string(node.data) : "?";
}

int laneWidth(const Lane& lane) {
    const int end = laneEnd(lane) + (lane.nullSpot ? kNullSpot : 0) - kGap + kMargin;
    return std::max({end, kMargin * 2 + lane.rootLineWidth, lane.namesEnd + kMargin});
}

int laneEnd(const Lane& lane) {
    return lane.columns.empty() ? kMargin + kRootIndent
                                : lane.columns.back().x + lane.columns.back().width + kGap;
}

Box boxOf(const Column& column, const NodeState& node) {
    // A fold's box is its whole column, its words in the value's cell.
    const int width = column.folded > 0 ? column.width : boxWidthOf(node);
    const int left = column.x + (column.width - width) / 2;
    const int valueWidth = width - kNextCell;
    return {left, valueWidth, left + valueWidth / 2.0, left + valueWidth + kNextCell / 2.0};
}

std::vector<Stack> stacksOf(const Layout& layout, const Moment& moment,
                            const std::vector<Placed>& placed) {
    std::vector<Stack> stacks;
    for (const Placed& variable : placed) {
        const auto stack = std::find_if(stacks.begin(), stacks.end(), [&](const Stack& s) {
            return s.target == variable.target;
        });
        if (stack != stacks.end()) {
            stack->variables.push_back(variable);
            continue;
        }
        const Lane& lane = layout.lanes[variable.target.lane];
        double x = laneEnd(lane) + kNullSpot / 2.0 - 4;
        if (!variable.target.null) {
            const Column& column = lane.columns[variable.target.column];
            const auto node = moment.nodes.find(column.node);
            x = node == moment.nodes.end() ? column.x + column.width / 2.0
                                           : boxOf(column, node->second).valueCentre;
        }
        stacks.push_back({variable.target, x, 0, 0, 0, {variable}});
    }
    std::sort(stacks.begin(), stacks.end(), [](const Stack& a, const Stack& b) {
        return a.target.lane != b.target.lane ? a.target.lane < b.target.lane : a.x < b.x;
    });
    // A stack whose names would touch those of the stack to its left goes under them.
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        Stack& stack = stacks[i];
        int widest = 0;
        for (const Placed& variable : stack.variables) {
            widest = std::max(widest, textWidth(variable.name, kSmallGlyph));
        }
        stack.left = stack.x - widest / 2.0;
        stack.right = stack.x + widest / 2.0;
        for (std::size_t before = 0; before < i; ++before) {
            const Stack& other = stacks[before];
            if (other.target.lane == stack.target.lane && other.right + 4 > stack.left) {
                stack.firstLine = std::max(
                    stack.firstLine, other.firstLine + static_cast<int>(other.variables.size()));
            }
        }
    }
    return stacks;
}

std::optional<Target> placeOf(const Layout& layout, Address node) {
    const auto found = layout.places.find(node);
    if (found == layout.places.end()) {
        return std::nullopt;
    }
    return Target{found->second.first, found->second.second, false};
}

namespace {

// Whether a variable that holds a node's address holds none: not null, and no node of the moment's.
bool holdsNoNode(const Moment& moment, const VariableState& state) {
    return state.value != 0 && !moment.nodes.contains(state.value);
}

}  // namespace

std::vector<Placed> placeVariables(const Layout& layout, const Step& step, const Moment& moment,
                                   const SiteTable& table) {
    std::vector<Placed> placed;
    for (std::size_t frame = 0; frame < moment.frames.size(); ++frame) {
        for (const VariableState& state : observe::liveVariables(moment.frames[frame], table)) {
            const VariableInfo& info = table.variables[state.variable];
            // A pointer to what is no node has no arrow: the words under the lanes tell of it.
            if (info.holds != Holds::Node || holdsNoNode(moment, state)) {
                continue;
            }
            std::optional<Target> target = placeOf(layout, state.value);
            if (!target) {
                std::optional<Target> belongs = placeOf(layout, state.lastNode);
                if (!belongs) {
                    belongs = placeOf(layout, state.readFrom);
                }
                target =
                    Target{belongs ? belongs->lane : std::min(step.target, layout.lanes.size() - 1),
                           0, true};
            }
            placed.push_back({info.name, *target, frame, state.variable});
        }
    }
    return placed;
}

std::vector<FooterLine> footerOf(const Moment& moment, const SiteTable& table) {
    std::vector<FooterLine> lines;
    for (std::size_t frame = 0; frame < moment.frames.size(); ++frame) {
        FooterLine line{table.functions[moment.frames[frame].function].name, {}};
        for (const VariableState& state : observe::liveVariables(moment.frames[frame], table)) {
            const VariableInfo& info = table.variables[state.variable];
            const bool atRoot =
                std::any_of(moment.roots.begin(), moment.roots.end(),
                            [&](const Root& root) { return root.address == state.value; });
            if (info.holds == Holds::Value) {
                line.parts.push_back(
                    {info.name + " = " + std::to_string(observe::valueOf(state.value)), frame,
                     state.variable});
            } else if (info.holds == Holds::Head && !atRoot) {
                line.parts.push_back(
                    {info.name + (state.value == 0 ? " → null" : " → a pointer of no list"), frame,
                     state.variable});
            } else if (info.holds == Holds::Node && holdsNoNode(moment, state)) {
                line.parts.push_back({info.name + " → ?", frame, state.variable});
            }
        }
        if (!line.parts.empty()) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

std::string lineText(const FooterLine& line) {
    std::string text = line.function + ": ";
    for (std::size_t i = 0; i < line.parts.size(); ++i) {
        text += (i == 0 ? "" : ", ") + line.parts[i].text;
    }
    return text;
}

std::vector<std::vector<Placed>> headsOf(const Moment& moment, const SiteTable& table) {
    std::vector<std::vector<Placed>> heads(moment.roots.size());
    for (std::size_t frame = 0; frame < moment.frames.size(); ++frame) {
        for (const VariableState& state : observe::liveVariables(moment.frames[frame], table)) {
            const VariableInfo& info = table.variables[state.variable];
            for (std::size_t root = 0; root < moment.roots.size(); ++root) {
                if (info.holds == Holds::Head && moment.roots[root].address == state.value) {
                    heads[root].push_back({info.name, {root, 0, false}, frame, state.variable});
                }
            }
        }
    }
    return heads;
}

Layout predictingLayoutOf(const Layout& steady, const Step& step, const Moment& moment) {
    Layout layout = steady;
    const std::vector<Address> reached = reachedNodes(moment);
    const std::vector<Address> loose = looseNodes(step, moment, reached);
    const bool makesAny = std::any_of(step.replayed.nodes.begin(), step.replayed.nodes.end(),
                                      [](const auto& node) { return node.second.made; });
    const auto widthOf = [&](Address node) {
        const auto [lane, column] = steady.places.at(node);
        return steady.lanes[lane].columns[column].width;
    };
    layout.places.clear();
    for (std::size_t index = 0; index < layout.lanes.size(); ++index) {
        std::vector<Column> kept;
        int x = kMargin + kRootIndent;
        for (const Column& column : layout.lanes[index].columns) {
            // A node the step makes stands in its row once a list reaches it, and not before,
            // even before it is made.
            if (!makes(step, column.node) ||
                std::find(reached.begin(), reached.end(), column.node) != reached.end()) {
                layout.places[column.node] = {index, kept.size()};
                kept.push_back(column);
                kept.back().x = x;
                x += column.width + kGap;
            }
        }
        layout.lanes[index].columns = std::move(kept);
    }
    int y = steady.height;
    if (makesAny) {
        Lane lane;
        lane.top = y;
        lane.nullSpot = true;
        lane.variableLines = std::max(
            1, step.target < steady.lanes.size() ? steady.lanes[step.target].variableLines : 1);
        // Its name stands left of its nodes, where the others' roots stand above them, so that a
        // link up from one of its nodes into a row crosses no word.
        int x = kMargin + textWidth(kLooseLaneName, kWordGlyph) + kGap;
        for (const Address node : loose) {
            layout.places[node] = {layout.lanes.size(), lane.columns.size()};
            lane.columns.push_back({node, x, widthOf(node)});
            x += widthOf(node) + kGap;
        }
        layout.looseLane = layout.lanes.size();
        layout.width = std::max(layout.width, laneWidth(lane));
        y += laneHeight(lane);
        layout.lanes.push_back(std::move(lane));
    }
    layout.targetsTop = y;
    layout.height = y + kTargetRow;
    return layout;
}

RootLine rootLineOf(const std::string& name, const std::vector<Placed>& heads) {
    RootLine line;
    // A text's first space would be lost: each part after the name begins a glyph further on.
    line.headsX = textWidth(name, kWordGlyph) + kWordGlyph;
    line.pointsX = line.headsX;
    if (!heads.empty()) {
        line.heads = "←";
        for (std::size_t i = 0; i < heads.size(); ++i) {
            line.heads += i == 0 ? " " : ", ";
            line.headStarts.push_back(line.heads.size());
            line.heads += heads[i].name;
        }
        line.pointsX += textWidth(line.heads, kWordGlyph) + kWordGlyph;
    }
    line.width = line.pointsX + textWidth("→ null", kWordGlyph);
    return line;
}

Layout layoutOf(const Run& run, const Step& step, const SiteTable* table) {
    Layout layout;
    placeColumns(layout, step);
    // Every moment the step shows: its end, and the moment after each of its writes.
    std::vector<Address> linksSet;
    bool first = true;
    const auto fit = [&](const Moment& moment) {
        fitNodes(layout, step, moment, std::exchange(first, false), linksSet);
        fitRoots(layout, moment, moment.written);
        const auto heads = table == nullptr ? std::vector<std::vector<Placed>>(moment.roots.size())
                                            : headsOf(moment, *table);
        if (table != nullptr) {
            fitVariables(layout, step, moment, *table);
        }
        for (std::size_t lane = 0; lane < heads.size() && lane < layout.lanes.size(); ++lane) {
            layout.explains.headNames = layout.explains.headNames || !heads[lane].empty();
            layout.lanes[lane].rootLineWidth =
                std::max(layout.lanes[lane].rootLineWidth,
                         rootLineOf(moment.roots[lane].name, heads[lane]).width);
        }
    };
    if (table == nullptr || step.writes.empty()) {
        fit(step.replayed);
    } else {
        layout.explains.thisWrite = true;
        observe::walkWrites(run, step, *table,
                            [&](const Moment& moment, std::size_t) { fit(moment); });
    }
    stackLanes(layout);
    std::sort(layout.marks.begin(), layout.marks.end());
    return layout;
}

}  // namespace draw
