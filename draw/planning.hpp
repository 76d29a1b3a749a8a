#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "draw/layout.hpp"
#include "draw/plan.hpp"
#include "observe/moment.hpp"
#include "observe/step.hpp"
#include "observe/trace.hpp"

// The parts of planOf, each in a file of its own, and the picture they plan together: for
// draw/planning.cpp and its parts alone.
namespace draw::planning {

// The picture being planned, what it is planned from, and the parts of it to follow.
struct Planner {
    const Layout& layout;
    const observe::Step& step;
    const observe::Moment& moment;
    const observe::Written& written;
    const observe::SiteTable* table;
    const Answer* answer;
    const Asking* asking;
    Picture picture;
    std::vector<Area> focus;
    std::vector<Stack> stacks;
};

// A path's data, command by command: Path().to('M', {x, y}).to('H', {x}).data.
struct Path {
    std::string data;

    Path& to(char command, std::initializer_list<double> numbers) {
        data += command;
        bool first = true;
        for (const double value : numbers) {
            if (!first) {
                data += ' ';
            }
            data += coordinate(value);
            first = false;
        }
        return *this;
    }
};

// Where things of a lane stand, top to bottom: its root's line, the captions, the zone where
// links arc over the boxes, the boxes, the zone where links lead back, and the names.
struct LaneRows {
    int rootBaseline;
    int captionBaseline;
    int boxTop;
    int boxBottom;
    int namesTop;
};

LaneRows rowsOf(const Lane& lane);
int nameBaseline(const LaneRows& rows, int line);  // of the line of names `line` under a lane
Area boxArea(const Box& box, const LaneRows& rows);
Area padded(const Area& area, double by);

// What this write set, and the part to follow (plan_focus.cpp).
bool wroteVariable(const Planner& planner, std::size_t frame, std::size_t variable);
bool wroteValue(const Planner& planner, observe::Address node);
SetBy linkSetBy(const Planner& planner, observe::Address node, const observe::NodeState& state);
SetBy rootSetBy(const Planner& planner, const observe::Root& root);
// A label; when this write set what it says, with a band behind it.
void label(Planner& planner, Label text);
// A band behind the part of a label that starts `before` into it and says `part`.
void bandOver(Planner& planner, const Label& whole, const std::string& before,
              const std::string& part);
// The bands of what this write set in the node at `at`: its value, the whole box it released, or
// the cell of its link (set by `link`).
void bandNode(Planner& planner, const Target& at, const Box& box, SetBy link);
// The box of the node in a column and what stands under it, for the focus.
void focusOn(Planner& planner, const Target& target);
// The part the question waiting asks about, in place of what the write before changed: the node
// whose value or link it writes, with what that link holds now; the root, with what it points
// at; or the variable. And the node the write will store, what the variables its line names hold,
// and the answers that are no node.
void focusOnAsked(Planner& planner);
// The focus as one area, with a margin, within the picture.
void settleFocus(Planner& planner);

// The nodes, and the answers that are no node (plan_nodes.cpp).
void placeNode(Planner& planner, const Target& at);
void placeTargets(Planner& planner);  // in their row: null, then a node not made yet

// The arrows (plan_arrows.cpp).
void placeLink(Planner& planner, const Target& at, const Box& from, const observe::NodeState& node,
               SetBy setBy);
// The root's arrow, where it points at a node of its lane; false where it points at none, and
// nothing is drawn. `name`: its name's label, part of the focus where this write set it.
bool placeRootArrow(Planner& planner, std::size_t lane, std::size_t name);
void placeVariableArrow(Planner& planner, const Stack& stack, SetBy setBy);

// The names and the lines of values (plan_names.cpp).
struct RootName {
    std::size_t label = 0;  // the root's name, in the picture's labels
    RootLine line;          // what follows it
};
RootName placeRootName(Planner& planner, std::size_t lane, const std::vector<Placed>& heads);
// "→ null", or "→ a node of another row", for a root whose arrow has no node of its lane to go to.
void placeRootNull(Planner& planner, std::size_t lane, const RootName& name);
void placeLooseLaneName(Planner& planner, std::size_t lane);
// The names of a stack, and "null" over them where they hold null; whether this write moved one.
SetBy placeNames(Planner& planner, const Stack& stack);
int placeFooter(Planner& planner);  // where the lines of values end

// The key, from `y` on (plan_key.cpp).
void placeKey(Planner& planner, int y);

}  // namespace draw::planning
