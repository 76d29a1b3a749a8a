// Words that are no node's: each root's name and head pointers, variables' names, lines of values.
#include <string>
#include <utility>

#include "draw/planning.hpp"

namespace draw::planning {

using namespace geometry;

// Places the words that stand outside the boxes: root names and what follows them, a loose lane's
// name, the names stacked under a target, and the lines of values at the foot. Text goes through
// label, which also bands it when this write set it; where just one part of a line was set,
// bandOver bands that part. placeRootName must come before placeRootNull, which uses the label
// index and line offsets it returns.
RootName placeRootName(Planner& planner, std::size_t lane, const std::vector<Placed>& heads) {
    const LaneRows rows = rowsOf(planner.layout.lanes[lane]);
    const observe::Root& root = planner.moment.roots[lane];
    const std::size_t name = planner.picture.labels.size();
    label(planner, {root.name, {double(kMargin), double(rows.rootBaseline)}, 11, TextRole::Root});
    RootLine line = rootLineOf(root.name, heads);
    if (!heads.empty()) {
        const Label names{line.heads,
                          {double(kMargin + line.headsX), double(rows.rootBaseline)},
                          11,
                          TextRole::HeadNames};
        // The names share one label, which therefore carries no setBy. Each name this write set is
        // banded by itself, placed by the width of the text before it.
        for (std::size_t i = 0; i < heads.size(); ++i) {
            if (wroteVariable(planner, heads[i].frame, heads[i].variable)) {
                bandOver(planner, names, line.heads.substr(0, line.headStarts[i]), heads[i].name);
            }
        }
        label(planner, names);
    }
    return {name, std::move(line)};
}

// Says in words what a root holds when no arrow shows it. The text is muted unless the root was
// set in this step.
void placeRootNull(Planner& planner, std::size_t lane, const RootName& name) {
    const LaneRows rows = rowsOf(planner.layout.lanes[lane]);
    const observe::Root& root = planner.moment.roots[lane];
    const SetBy setBy = rootSetBy(planner, root);
    // label bands and focuses the new text by itself, so the root's name has to be added here to
    // stay in view with it.
    if (setBy == SetBy::ThisWrite) {
        planner.focus.push_back(areaOf(planner.picture.labels[name.label]));
    }
    label(planner, {root.value == 0 ? "→ null" : "→ a node of another row",
                    {double(kMargin + name.line.pointsX), double(rows.rootBaseline)},
                    11,
                    TextRole::RootNull,
                    false,
                    setBy == SetBy::None,
                    setBy});
}

void placeLooseLaneName(Planner& planner, std::size_t lane) {
    label(planner, {std::string(kLooseLaneName),
                    {double(kMargin), rowsOf(planner.layout.lanes[lane]).boxTop + 15.0},
                    11,
                    TextRole::Root,
                    false,
                    true});
}

SetBy placeNames(Planner& planner, const Stack& stack) {
    const LaneRows rows = rowsOf(planner.layout.lanes[stack.target.lane]);
    // The index the "null" label is about to get. It means something only when the target is null,
    // which is checked again before its use below.
    const std::size_t null = planner.picture.labels.size();
    if (stack.target.null) {
        label(planner, {"null", {stack.x, rows.boxTop + 15.0}, 10, TextRole::Null, true, true});
    }
    SetBy setBy = SetBy::None;
    for (std::size_t line = 0; line < stack.variables.size(); ++line) {
        const Placed& variable = stack.variables[line];
        const bool moved = wroteVariable(planner, variable.frame, variable.variable);
        // One name set by this write makes the result ThisWrite for the whole stack, though only
        // that name is banded.
        setBy = moved ? SetBy::ThisWrite : setBy;
        label(planner,
              {variable.name,
               {stack.x, double(nameBaseline(rows, stack.firstLine + static_cast<int>(line)))},
               10,
               TextRole::Name,
               true,
               false,
               moved ? SetBy::ThisWrite : SetBy::None});
    }
    if (setBy == SetBy::ThisWrite) {
        focusOn(planner, stack.target);
        // focusOn adds no box for a null target, so the word "null" is added here.
        if (stack.target.null) {
            planner.focus.push_back(areaOf(planner.picture.labels[null]));
        }
    }
    return setBy;
}

int placeFooter(Planner& planner) {
    const Layout& layout = planner.layout;
    int y = layout.height;
    const std::vector<FooterLine> lines = planner.table == nullptr
                                              ? std::vector<FooterLine>{}
                                              : footerOf(planner.moment, *planner.table);
    for (const FooterLine& line : lines) {
        Label text{lineText(line), {double(kMargin), y + 11.0}, 11, TextRole::Footer};
        // Has to grow just as lineText joins the parts, since its width places the band. For
        // function f with parts "a" and "b", the text before "b" is "f: a, ".
        std::string before = line.function + ": ";
        for (const FooterPart& part : line.parts) {
            if (wroteVariable(planner, part.frame, part.variable)) {
                bandOver(planner, text, before, part.text);
            }
            before += part.text + ", ";
        }
        label(planner, std::move(text));
        y += kTextLine;
    }
    // Room is kept for all of layout.footerLines, however many this moment fills. With 3 kept and
    // 1 written, 2 more are added, so the result depends on the layout alone.
    return y + (layout.footerLines - static_cast<int>(lines.size())) * kTextLine;
}

}  // namespace draw::planning
