/*
 * Runs the two list programs step by step through runWeave and runTurnabout and checks every step
 * against its expected code, printed output and lists. A step's lists are checked in two forms:
 * the text from textOf, which follows the links, and the picture from layoutOf and planOf, which
 * drawnLanes reads back by position. The helpers lane and chainText build the expected side of
 * each form. A last test turns pictures into SVG and checks the colours in their markup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "draw/layout.hpp"
#include "draw/plan.hpp"
#include "draw/svg_picture.hpp"
#include "draw/words.hpp"
#include "observe/turnabout_steps.hpp"
#include "observe/weave_steps.hpp"
#include "tests/case_name.hpp"
#include "tests/list_helpers.hpp"

// The runs as a native build performs them: nothing observes the list code, so each step is what
// the real nodes were when it ended, and its picture shows that.
namespace {

using Values = std::vector<std::int32_t>;
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The words of one role in a picture's plan, in the order drawn.
std::vector<std::string> textsOf(const draw::Picture& picture, draw::TextRole role) {
    std::vector<std::string> found;
    for (const draw::Label& label : picture.labels) {
        if (label.role == role) {
            found.push_back(label.text);
        }
    }
    return found;
}

// The picture of a step's end, planned as the page plans it where nothing was observed.
draw::Picture pictureOf(const observe::Run& run, const observe::Step& step) {
    // The plan is made from the layout of the whole step but shows its end state, so nodes stand
    // where the layout put them even if the step changed their links.
    return draw::planOf(draw::layoutOf(run, step, nullptr), step, step.end, nullptr);
}

// What a picture draws, lane after lane, as a reader sees it: each root's name, then the values
// that stand in its row (under it and above the next root's name), from left to right.
std::vector<std::string> drawnLanes(const draw::Picture& picture) {
    // Works from coordinates alone, whatever the order of labels and nodes in the plan. With listA
    // at y 10 and listB at y 50, a value at y 30 belongs to listA. The pointers lead into
    // `picture`, while the returned words are copies, so the picture may be a temporary.
    std::vector<const draw::Label*> roots;
    for (const draw::Label& label : picture.labels) {
        if (label.role == draw::TextRole::Root) {
            roots.push_back(&label);
        }
    }
    std::vector<const draw::Label*> values;
    for (const draw::NodePicture& node : picture.nodes) {
        values.push_back(&node.value);
    }
    std::sort(roots.begin(), roots.end(),
              [](const draw::Label* a, const draw::Label* b) { return a->at.y < b->at.y; });
    std::sort(values.begin(), values.end(),
              [](const draw::Label* a, const draw::Label* b) { return a->at.x < b->at.x; });
    std::vector<std::string> found;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        found.push_back(roots[i]->text);
        // The last lane has no root below it, so a bound far beneath any drawing closes it.
        const double below = i + 1 < roots.size() ? roots[i + 1]->at.y : 1e9;
        for (const draw::Label* value : values) {
            if (roots[i]->at.y < value->at.y && value->at.y < below) {
                found.push_back(value->text);
            }
        }
    }
    return found;
}

std::vector<std::string> lane(const std::string& root, const Values& values) {
    std::vector<std::string> words{root};
    for (const std::int32_t value : values) {
        words.push_back(std::to_string(value));
    }
    return words;
}

// Joins the lanes of several lists into one expected sequence, in the order from top to bottom
// that drawnLanes returns. The first operand is taken by value, so it can be extended and
// returned.
std::vector<std::string> operator+(std::vector<std::string> first,
                                   const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Builds the text expected for one list: chainText("list", {1, 2}, "header") gives "list → header
// → 1 → 2 → null". Without `first` the chain starts at the values, and with no values either it is
// the root and null.
std::string chainText(const std::string& root, const Values& values, const char* first = nullptr) {
    std::string text = root;
    if (first != nullptr) {
        text += std::string(" → ") + first;
    }
    for (const std::int32_t value : values) {
        text += " → " + std::to_string(value);
    }
    return text + " → null";
}

// `outputEnd` is an offset into the output of the whole run, so this is everything printed up to
// the end of the step and not just what the step itself printed.
std::string outputOf(const observe::Run& run, const observe::Step& step) {
    return run.output.substr(0, step.outputEnd);
}

// The built lists have one value more than the inserted ones, the 0 each list is created with. The
// merge passes over the first node of A and of B and adds the others behind the first node of C,
// which is why `merged` starts with a 0 as well.
struct WeaveCase {
    const char* name;
    Values listA;  // inserted into list A, in this order
    Values listB;
    Values builtA;  // list A and list B as they go into the merge, first nodes included
    Values builtB;
    Values merged;  // list C after the merge
};

class WeaveSteps : public ::testing::TestWithParam<WeaveCase> {};

TEST_P(WeaveSteps, FollowTheProgramAndDrawTheListsAsTheyAre) {
    const WeaveCase& given = GetParam();
    const observe::Run run = observe::runWeave(given.listA, given.listB);
    const std::size_t inserts = given.listA.size() + given.listB.size();
    // Three steps create the lists, each insertion is one step, and three more print the inputs,
    // merge and release. The program's own 4 and 5 values make 15 steps. ASSERT, because the
    // indices below rely on this count.
    ASSERT_EQ(run.steps.size(), 3 + inserts + 3);

    EXPECT_EQ(run.steps[0].code, "Node* listA = createNode(0)");
    EXPECT_EQ(run.steps[1].code, "Node* listB = createNode(0)");
    EXPECT_EQ(run.steps[2].code, "Node* listC = createNode(0)");
    // All three roots are part of the state from the start, as null, before the first createNode
    // has run.
    EXPECT_EQ(draw::textOf(run.steps[0].start, nullptr),
              "listA → null\nlistB → null\nlistC → null");
    EXPECT_EQ(draw::textOf(run.steps[1].end, nullptr),
              chainText("listA", {0}) + "\n" + chainText("listB", {0}) + "\nlistC → null");
    EXPECT_EQ(drawnLanes(pictureOf(run, run.steps[2])),
              lane("listA", {0}) + lane("listB", {0}) + lane("listC", {0}))
        << "each list's first node in the row of its list";
    for (std::size_t i = 0; i < inserts; ++i) {
        const bool intoA = i < given.listA.size();
        // The insertions into A come first and those into B follow. With four values for A, i = 4
        // is the first of B, 22, and its step is number 7.
        const std::int32_t value = intoA ? given.listA[i] : given.listB[i - given.listA.size()];
        const observe::Step& step = run.steps[3 + i];
        EXPECT_EQ(step.code, std::string("weave::insertNode(&") + (intoA ? "listA" : "listB") +
                                 ", " + std::to_string(value) + ")");
        EXPECT_EQ(outputOf(run, step), "") << "nothing is printed before both lists are built";
        EXPECT_TRUE(step.writes.empty()) << "nothing observes the list code here";
    }
    // Built from the expected lists and not from the run, so the printed lines are checked
    // independently of the drawn ones.
    const std::string linesAB =
        "List A: " + test::lineOf(given.builtA) + "List B: " + test::lineOf(given.builtB);
    // Between the last insertion and the merge: both lists are complete and printed, while C still
    // has just its first node.
    const observe::Step& inputs = run.steps[3 + inserts];
    EXPECT_EQ(outputOf(run, inputs), linesAB);
    EXPECT_EQ(draw::textOf(inputs.end, nullptr), chainText("listA", given.builtA) + "\n" +
                                                     chainText("listB", given.builtB) + "\n" +
                                                     chainText("listC", {0}));
    EXPECT_EQ(drawnLanes(pictureOf(run, inputs)),
              lane("listA", given.builtA) + lane("listB", given.builtB) + lane("listC", {0}));

    // Lists A and B must look as they did before: the merge puts copies into C and leaves their
    // nodes in place.
    const observe::Step& merged = run.steps[3 + inserts + 1];
    EXPECT_EQ(outputOf(run, merged), linesAB + "Merged List C: " + test::lineOf(given.merged));
    EXPECT_EQ(
        drawnLanes(pictureOf(run, merged)),
        lane("listA", given.builtA) + lane("listB", given.builtB) + lane("listC", given.merged));

    const observe::Step& released = run.steps.back();
    EXPECT_EQ(outputOf(run, released), run.output);
    // Releasing the lists prints nothing, so the output is already complete when the merge step
    // ends.
    EXPECT_EQ(run.output, outputOf(run, merged));
    EXPECT_EQ(draw::textOf(released.end, nullptr), "listA → null\nlistB → null\nlistC → null");
    // Null roots keep their rows: the names are still drawn, with no value in any of them.
    EXPECT_EQ(drawnLanes(pictureOf(run, released)),
              (std::vector<std::string>{"listA", "listB", "listC"}));
}

// In Extremes, A is built as {kMin, 0, kMax} and B as {kMin, 0}. Both kMin are first nodes and are
// passed over; what remains is 0 and kMax from A and 0 from B, which behind the 0 of C makes {0,
// 0, 0, kMax}.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeaveSteps,
    ::testing::Values(
        WeaveCase{"TheProgramsOwnValues",
                  {12, 36, 89, 100},
                  {22, 43, 91, 112, 120},
                  {0, 12, 36, 89, 100},
                  {0, 22, 43, 91, 112, 120},
                  {0, 12, 22, 36, 43, 89, 91, 100, 112, 120}},
        WeaveCase{"NoValues", {}, {}, {0}, {0}, {0}},
        // A value below 0 becomes the first node, which the merge passes over: the 0 is copied.
        WeaveCase{"BelowZeroBecomesTheFirstNode", {5, -1}, {}, {-1, 0, 5}, {0}, {0, 0, 5}},
        WeaveCase{"EqualValuesInBoth", {5, 5}, {5}, {0, 5, 5}, {0, 5}, {0, 5, 5, 5}},
        WeaveCase{"Extremes", {kMax, kMin}, {kMin}, {kMin, 0, kMax}, {kMin, 0}, {0, 0, 0, kMax}}),
    test::CaseName{});

struct TurnaboutCase {
    const char* name;
    Values values;
};

class TurnaboutSteps : public ::testing::TestWithParam<TurnaboutCase> {};

TEST_P(TurnaboutSteps, ShowTheListBehindItsHeaderThenReversed) {
    const Values& values = GetParam().values;
    const Values reversed(values.rbegin(), values.rend());
    const observe::Run run = observe::runTurnabout(values);
    // Build, print, reverse together with the second print, and release: four steps however many
    // values there are.
    ASSERT_EQ(run.steps.size(), 4U);

    // The header is a node too, and its 0 is drawn in the row like any value. For {1, 2} the lane
    // reads list, 0, 1, 2, whereas the text form says "header" in its place.
    const auto headerLane = [](const Values& elements) {
        Values withHeader{0};
        withHeader.insert(withHeader.end(), elements.begin(), elements.end());
        return lane("list", withHeader);
    };
    const observe::Step& built = run.steps[0];
    std::string valueList;
    for (const std::int32_t value : values) {
        // Puts the separator before every value but the first, giving "1, 2, 3, 4"; with no values
        // the braces in the code stay empty.
        valueList += (valueList.empty() ? "" : ", ") + std::to_string(value);
    }
    EXPECT_EQ(built.code, "Node* list = turnabout::buildList({" + valueList + "})");
    EXPECT_EQ(draw::textOf(built.start, nullptr), "list → null");
    EXPECT_EQ(draw::textOf(built.end, nullptr), chainText("list", values, "header"));
    EXPECT_EQ(outputOf(run, built), "");

    const observe::Step& printed = run.steps[1];
    EXPECT_EQ(printed.code, "turnabout::printList(list)");
    EXPECT_EQ(outputOf(run, printed), "Original list: " + test::lineOf(values));
    // Printing must leave the list as it was built.
    EXPECT_EQ(draw::textOf(printed.end, nullptr), chainText("list", values, "header"));
    EXPECT_EQ(drawnLanes(pictureOf(run, printed)), headerLane(values));

    const observe::Step& reversal = run.steps[2];
    EXPECT_EQ(reversal.code, "list = turnabout::reverseList(list)\nturnabout::printList(list)");
    EXPECT_EQ(outputOf(run, reversal),
              outputOf(run, printed) + "Reversed list: " + test::lineOf(reversed));
    // The text follows the links and so shows the new order, while the picture checked next goes
    // by position and shows the old one. For {1, 2, 3, 4} the text reads 4, 3, 2, 1 behind the
    // header and the lane still 0, 1, 2, 3, 4.
    EXPECT_EQ(draw::textOf(reversal.end, nullptr), chainText("list", reversed, "header"));
    // Each node keeps its place: the picture of the end stands in the order the step began with.
    EXPECT_EQ(drawnLanes(pictureOf(run, reversal)), headerLane(values));
    EXPECT_EQ(textsOf(pictureOf(run, reversal), draw::TextRole::Caption),
              (std::vector<std::string>{"header"}));

    // Its nodes are gone: where nothing observed the release, the step ends as it began.
    const observe::Step& released = run.steps[3];
    EXPECT_EQ(released.code, "turnabout::freeList(list)");
    // The end state still lists the nodes, so this flag is what tells that they have been
    // released.
    EXPECT_TRUE(released.endsReleased);
    EXPECT_EQ(draw::textOf(released.end, nullptr), chainText("list", reversed, "header"));
    EXPECT_EQ(outputOf(run, released), run.output);
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnaboutSteps,
                         ::testing::Values(TurnaboutCase{"TheProgramsOwnValues", {1, 2, 3, 4}},
                                           TurnaboutCase{"HeaderAlone", {}},
                                           TurnaboutCase{"OneElement", {7}},
                                           TurnaboutCase{"Extremes", {kMin, 0, kMax}}),
                         test::CaseName{});

// A viewer without style sheets draws a picture by its attributes alone: every shape and every
// text carries its colour, and no colour is left to the style.
TEST(Pictures, CarryEveryColourAsAnAttribute) {
    const observe::Run run = observe::runWeave(Values{12, 36}, Values{22});
    for (const observe::Step& step : run.steps) {
        // Kept in a named string because the regex iterators below point into it.
        const std::string svg = draw::toSvg(pictureOf(run, step), step.code, true);
        // Matches a whole opening tag up to its '>', so the attribute search below cannot pick up
        // the colour of a neighbouring element.
        const std::regex shape(R"(<(rect|text|path|circle)\b[^>]*>)");
        for (auto at = std::sregex_iterator(svg.begin(), svg.end(), shape);
             at != std::sregex_iterator(); ++at) {
            const std::string element = (*at)[0];
            // One of the two is enough, as a line may have only a stroke. The '#' asks for a
            // literal colour, so an element with nothing but fill="none" fails, and the leading
            // space keeps longer attribute names that end in "fill" or "stroke" from matching.
            EXPECT_TRUE(element.find(" fill=\"#") != std::string::npos ||
                        element.find(" stroke=\"#") != std::string::npos)
                << step.code << ": " << element;
        }
        // A var( reference takes its value from a style sheet, so a viewer without one would have
        // no colour to use.
        EXPECT_EQ(svg.find("var("), std::string::npos) << step.code;
    }
}

}  // namespace
