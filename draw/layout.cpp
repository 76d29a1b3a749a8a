#include "draw/layout.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace draw {

using observe::Address;
using observe::apply;
using observe::chainFrom;
using observe::Frame;
using observe::Holds;
using observe::isWrite;
using observe::liveVariables;
using observe::Moment;
using observe::NodeState;
using observe::Root;
using observe::Run;
using observe::SiteTable;
using observe::Step;
using observe::valueOf;
using observe::VariableInfo;
using observe::VariableState;

namespace {

using namespace geometry;

// Each lane's nodes in order: those its root reached when the step began, in that order, and each
// node that came into it during the step right after the node it followed at the step's end.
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
        Address previous = 0;
        for (const Address node : chainFrom(step.replayed, step.replayed.roots[lane].value)) {
            if (!isPlaced(node)) {
                const auto after = std::find(order.begin(), order.end(), previous);
                order.insert(after == order.end() ? order.begin() : after + 1, node);
                placed.push_back(node);
            }
            previous = node;
        }
        orders.push_back(std::move(order));
    }
    // A node met in the step that no root reaches at either end: in the lane the step works on.
    for (const auto& [node, state] : step.replayed.nodes) {
        if (!isPlaced(node) && step.focus < orders.size()) {
            orders[step.focus].push_back(node);
            placed.push_back(node);
        }
    }
    return orders;
}

// A node's box: the cell of its value, as wide as the value needs, and the cell of its link.
int boxWidthOf(const NodeState& node) {
    return std::max(2, static_cast<int>(valueText(node).size())) * kValueGlyph + kValuePadding +
           kNextCell;
}

// What a lane needs room for at one moment of the step.
void fitMoment(Layout& layout, const Step& step, const Moment& moment, const SiteTable* table) {
    for (std::size_t lane = 0; lane < layout.lanes.size(); ++lane) {
        for (std::size_t column = 0; column < layout.lanes[lane].columns.size(); ++column) {
            const auto state = moment.nodes.find(layout.lanes[lane].columns[column].node);
            if (state == moment.nodes.end() || !state->second.nextKnown ||
                state->second.next == 0 || state->second.released) {
                continue;
            }
            layout.linksSet = layout.linksSet || state->second.nextSetInStep;
            const std::optional<Target> to = placeOf(layout, state->second.next);
            if (to && to->lane == lane && to->column > column + 1) {
                layout.lanes[lane].arcsAbove = true;
            } else if (to && to->lane == lane && to->column <= column) {
                layout.lanes[lane].arcsBelow = true;
            }
        }
    }
    for (const Root& root : moment.roots) {
        layout.linksSet = layout.linksSet || root.setInStep;
    }
    if (table == nullptr) {
        return;
    }
    const std::vector<Placed> placed = placeVariables(layout, step, moment, *table);
    layout.variables = layout.variables || !placed.empty();
    for (const Placed& variable : placed) {
        Lane& lane = layout.lanes[variable.target.lane];
        lane.nullSpot = lane.nullSpot || variable.target.null;
    }
    for (const Stack& stack : stacksOf(layout, moment, placed)) {
        Lane& lane = layout.lanes[stack.target.lane];
        lane.variableLines =
            std::max(lane.variableLines, stack.firstLine + static_cast<int>(stack.names.size()));
        lane.namesEnd = std::max(lane.namesEnd, static_cast<int>(std::ceil(stack.right)));
    }
    const std::vector<std::string> footer = footerOf(moment, *table);
    layout.footerLines = std::max(layout.footerLines, static_cast<int>(footer.size()));
    for (const std::string& line : footer) {
        layout.width = std::max(layout.width, kMargin * 2 + textWidth(line, kWordGlyph));
    }
}

int rootLineWidth(const std::string& root, const std::vector<std::string>& heads) {
    std::string line = root;
    for (std::size_t i = 0; i < heads.size(); ++i) {
        line += (i == 0 ? " ← " : ", ") + heads[i];
    }
    return textWidth(line, kWordGlyph) + textWidth(" → null", kWordGlyph);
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
            if (mark != Mark::Plain &&
                std::find(layout.marks.begin(), layout.marks.end(), mark) == layout.marks.end()) {
                layout.marks.push_back(mark);
            }
            layout.places[node] = {layout.lanes.size(), lane.columns.size()};
            lane.columns.push_back({node, x, width});
            x += width + kGap;
        }
        layout.lanes.push_back(std::move(lane));
    }
    std::sort(layout.marks.begin(), layout.marks.end());
}

// The lanes one under the other, each as tall as what it shows needs, and the picture as wide.
void stackLanes(Layout& layout, const Step& step,
                const std::vector<std::vector<std::string>>& heads) {
    int y = kMargin;
    layout.width = std::max(layout.width, kMinimumWidth);
    for (std::size_t index = 0; index < layout.lanes.size(); ++index) {
        Lane& lane = layout.lanes[index];
        const int end = laneEnd(lane) + (lane.nullSpot ? kNullSpot : 0) - kGap + kMargin;
        const int rootWidth =
            kMargin * 2 + rootLineWidth(step.start.roots[index].name, heads[index]);
        layout.width = std::max({layout.width, end, rootWidth, lane.namesEnd + kMargin});
        lane.top = y;
        y += kRootLine + (lane.arcsAbove ? kArcZone : 0) + kCaptionLine + kBoxHeight +
             (lane.arcsBelow ? kArcZone : 0) +
             (lane.variableLines > 0 ? kArrowRoom + lane.variableLines * kVariableLine : 0) +
             kLaneGap;
    }
    layout.height = y;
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

int laneEnd(const Lane& lane) {
    return lane.columns.empty() ? kMargin + kRootIndent
                                : lane.columns.back().x + lane.columns.back().width + kGap;
}

Box boxOf(const Column& column, const NodeState& node) {
    const int width = boxWidthOf(node);
    const int left = column.x + (column.width - width) / 2;
    const int valueWidth = width - kNextCell;
    return {left, valueWidth, left + valueWidth / 2.0, left + valueWidth + kNextCell / 2.0};
}

double pointOf(const Layout& layout, const Moment& moment, const Target& target) {
    const Lane& lane = layout.lanes[target.lane];
    if (target.null) {
        return laneEnd(lane) + kNullSpot / 2.0 - 4;
    }
    const Column& column = lane.columns[target.column];
    const auto node = moment.nodes.find(column.node);
    return node == moment.nodes.end() ? column.x + column.width / 2.0
                                      : boxOf(column, node->second).valueCentre;
}

std::vector<Stack> stacksOf(const Layout& layout, const Moment& moment,
                            const std::vector<Placed>& placed) {
    std::vector<Stack> stacks;
    for (const Placed& variable : placed) {
        const auto stack = std::find_if(stacks.begin(), stacks.end(), [&](const Stack& s) {
            return s.target == variable.target;
        });
        if (stack == stacks.end()) {
            stacks.push_back({variable.target,
                              pointOf(layout, moment, variable.target),
                              0,
                              0,
                              0,
                              {variable.name}});
        } else {
            stack->names.push_back(variable.name);
        }
    }
    std::sort(stacks.begin(), stacks.end(), [](const Stack& a, const Stack& b) {
        return a.target.lane != b.target.lane ? a.target.lane < b.target.lane : a.x < b.x;
    });
    // A stack whose names would touch those of the stack to its left goes under them.
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        Stack& stack = stacks[i];
        int widest = 0;
        for (const std::string& name : stack.names) {
            widest = std::max(widest, textWidth(name, kSmallGlyph));
        }
        stack.left = stack.x - widest / 2.0;
        stack.right = stack.x + widest / 2.0;
        for (std::size_t before = 0; before < i; ++before) {
            const Stack& other = stacks[before];
            if (other.target.lane == stack.target.lane && other.right + 4 > stack.left) {
                stack.firstLine = std::max(stack.firstLine,
                                           other.firstLine + static_cast<int>(other.names.size()));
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

std::vector<Placed> placeVariables(const Layout& layout, const Step& step, const Moment& moment,
                                   const SiteTable& table) {
    std::vector<Placed> placed;
    for (const Frame& frame : moment.frames) {
        for (const VariableState& state : liveVariables(frame, table)) {
            const VariableInfo& info = table.variables[state.variable];
            if (info.holds != Holds::Node) {
                continue;
            }
            std::optional<Target> target = placeOf(layout, state.value);
            if (!target) {
                const std::optional<Target> last = placeOf(layout, state.lastNode);
                target = Target{last ? last->lane : std::min(step.focus, layout.lanes.size() - 1),
                                0, true};
            }
            placed.push_back({info.name, *target});
        }
    }
    return placed;
}

std::vector<std::string> footerOf(const Moment& moment, const SiteTable& table) {
    std::vector<std::string> lines;
    for (const Frame& frame : moment.frames) {
        std::string line;
        for (const VariableState& state : liveVariables(frame, table)) {
            const VariableInfo& info = table.variables[state.variable];
            const bool atRoot =
                std::any_of(moment.roots.begin(), moment.roots.end(),
                            [&](const Root& root) { return root.address == state.value; });
            if (info.holds == Holds::Value) {
                line += (line.empty() ? "" : ", ") + info.name + " = " +
                        std::to_string(valueOf(state.value));
            } else if (info.holds == Holds::Head && !atRoot) {
                line += (line.empty() ? "" : ", ") + info.name +
                        (state.value == 0 ? " → null" : " → a pointer of no list");
            }
        }
        if (!line.empty()) {
            lines.push_back(table.functions[frame.function].name + ": " + line);
        }
    }
    return lines;
}

std::vector<std::vector<std::string>> headsOf(const Moment& moment, const SiteTable& table) {
    std::vector<std::vector<std::string>> heads(moment.roots.size());
    for (const Frame& frame : moment.frames) {
        for (const VariableState& state : liveVariables(frame, table)) {
            const VariableInfo& info = table.variables[state.variable];
            for (std::size_t root = 0; root < moment.roots.size(); ++root) {
                if (info.holds == Holds::Head && moment.roots[root].address == state.value) {
                    heads[root].push_back(info.name);
                }
            }
        }
    }
    return heads;
}

Layout layoutOf(const Run& run, const Step& step, const SiteTable* table) {
    Layout layout;
    placeColumns(layout, step);
    // Every moment the step shows: its end, and the moment after each of its writes.
    std::vector<std::vector<std::string>> widestHeads(layout.lanes.size());
    const auto fit = [&](const Moment& moment) {
        fitMoment(layout, step, moment, table);
        if (table != nullptr) {
            const auto heads = headsOf(moment, *table);
            for (std::size_t lane = 0; lane < heads.size(); ++lane) {
                if (heads[lane].size() > widestHeads[lane].size()) {
                    widestHeads[lane] = heads[lane];
                }
            }
        }
    };
    fit(step.replayed);
    if (table != nullptr) {
        Moment moment = step.start;
        for (std::size_t at = step.firstRecord; at < step.endRecord; ++at) {
            if (isWrite(apply(moment, run.records[at], *table))) {
                fit(moment);
            }
        }
    }
    stackLanes(layout, step, widestHeads);
    return layout;
}

}  // namespace draw
