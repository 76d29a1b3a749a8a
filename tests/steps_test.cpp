#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "draw/turnabout_steps.hpp"
#include "draw/weave_steps.hpp"
#include "tests/case_name.hpp"
#include "tests/list_helpers.hpp"

namespace {

using Values = std::vector<std::int32_t>;
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// The texts of one kind of element in a picture, in the order drawn: "v" for the values (and the
// pointers' names), "cap" for the captions above the nodes.
std::vector<std::string> textsOf(const std::string& svg, const std::string& kind) {
    const std::regex text("<text [^>]*class=\"" + kind + "\"[^>]*>([^<]*)</text>");
    std::vector<std::string> found;
    for (auto at = std::sregex_iterator(svg.begin(), svg.end(), text); at != std::sregex_iterator();
         ++at) {
        found.push_back((*at)[1]);
    }
    return found;
}

// The pointers and values a picture draws, row after row: "listA 0 12 null"-like, as words.
std::vector<std::string> drawnRows(const std::string& svg) { return textsOf(svg, "v"); }

std::vector<std::string> row(const std::string& pointer, const Values& values) {
    std::vector<std::string> words{pointer};
    for (const std::int32_t value : values) {
        words.push_back(std::to_string(value));
    }
    return words;
}

std::vector<std::string> operator+(std::vector<std::string> first,
                                   const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string rowText(const std::string& pointer, const Values& values) {
    std::string text = pointer;
    for (const std::int32_t value : values) {
        text += " → " + std::to_string(value);
    }
    return text + " → null";
}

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
    const std::vector<draw::Step> steps = draw::weaveSteps(given.listA, given.listB);
    const std::size_t inserts = given.listA.size() + given.listB.size();
    ASSERT_EQ(steps.size(), inserts + 3);

    for (std::size_t i = 0; i < inserts; ++i) {
        const bool intoA = i < given.listA.size();
        const std::int32_t value = intoA ? given.listA[i] : given.listB[i - given.listA.size()];
        EXPECT_EQ(steps[i].code, std::string("weave::insertNode(&") + (intoA ? "listA" : "listB") +
                                     ", " + std::to_string(value) + ")");
        EXPECT_EQ(steps[i].output, "") << "nothing is printed before both lists are built";
    }
    const std::string linesAB =
        "List A: " + test::lineOf(given.builtA) + "List B: " + test::lineOf(given.builtB);
    const draw::Step& inputs = steps[inserts];
    EXPECT_EQ(inputs.output, linesAB);
    EXPECT_EQ(inputs.text, rowText("listA", given.builtA) + "\n" + rowText("listB", given.builtB));
    EXPECT_EQ(drawnRows(inputs.picture), row("listA", given.builtA) + row("listB", given.builtB));

    const draw::Step& merged = steps[inserts + 1];
    EXPECT_EQ(merged.output, linesAB + "Merged List C: " + test::lineOf(given.merged));
    EXPECT_EQ(merged.text, rowText("listC", given.merged));
    EXPECT_EQ(drawnRows(merged.picture), row("listC", given.merged));

    const draw::Step& released = steps.back();
    EXPECT_EQ(released.output, merged.output);
    EXPECT_EQ(released.text, "listA → null\nlistB → null\nlistC → null");
    EXPECT_EQ(drawnRows(released.picture), (std::vector<std::string>{"listA", "listB", "listC"}));
}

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

// One insertion drawn as the documentation draws it: the nodes the walk passes, where it stops,
// the new node, and the two links that insertNode sets.
struct InsertionCase {
    const char* name;
    Values before;  // inserted first, to make the list
    std::int32_t value;
    std::vector<std::string> captions;  // over the nodes before the call, then after it
    const char* walk;                   // what the picture's name says of the walk
};

class InsertionStep : public ::testing::TestWithParam<InsertionCase> {};

TEST_P(InsertionStep, ShowsTheWalkTheNewNodeAndTheTwoLinksSet) {
    Values values = GetParam().before;
    values.push_back(GetParam().value);
    const draw::Step step = draw::weaveSteps(values, {}).at(values.size() - 1);

    EXPECT_EQ(textsOf(step.picture, "cap"), GetParam().captions);
    const std::regex changed("class=\"link changed\"");
    const auto links =
        std::distance(std::sregex_iterator(step.picture.begin(), step.picture.end(), changed),
                      std::sregex_iterator());
    EXPECT_EQ(links, 3) << "the two links set, and the one in the key";
    EXPECT_NE(step.description.find(GetParam().walk), std::string::npos) << step.description;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertionStep,
    ::testing::Values(
        InsertionCase{
            "IntoTheMiddle",
            {12, 89},
            36,
            {"passes", "stops", "new", "new"},
            "the walk passes 0 and stops at 12, whose next value, 89, is not less than 36"},
        InsertionCase{"AtTheEnd",
                      {12},
                      36,
                      {"passes", "stops", "new", "new"},
                      "the walk passes 0 and stops at 12, the last node"},
        InsertionCase{"EqualToTheFirstNode",
                      {12},
                      0,
                      {"stops", "new", "new"},
                      "the walk starts at 0 and stops there"},
        InsertionCase{"InFront",
                      {12},
                      -1,
                      {"new", "new"},
                      "-1 is less than the first value, 0, so the new node goes in front"}),
    test::CaseName{});

struct TurnaboutCase {
    const char* name;
    Values values;
};

class TurnaboutSteps : public ::testing::TestWithParam<TurnaboutCase> {};

TEST_P(TurnaboutSteps, ShowTheListBehindItsHeaderThenReversed) {
    const Values& values = GetParam().values;
    const Values reversed(values.rbegin(), values.rend());
    const std::vector<draw::Step> steps = draw::turnaboutSteps(values);
    ASSERT_EQ(steps.size(), 2U);

    const auto headerRow = [](const Values& elements) {
        Values withHeader{0};
        withHeader.insert(withHeader.end(), elements.begin(), elements.end());
        return row("list", withHeader);
    };
    const auto headerText = [](const Values& elements) {
        std::string text = "list → header";
        for (const std::int32_t value : elements) {
            text += " → " + std::to_string(value);
        }
        return text + " → null";
    };
    EXPECT_EQ(steps[0].code, "turnabout::printList(list)");
    EXPECT_EQ(steps[0].output, "Original list: " + test::lineOf(values));
    EXPECT_EQ(steps[0].text, headerText(values));
    EXPECT_EQ(drawnRows(steps[0].picture), headerRow(values));

    EXPECT_EQ(steps[1].code, "list = turnabout::reverseList(list)\nturnabout::printList(list)");
    EXPECT_EQ(steps[1].output, steps[0].output + "Reversed list: " + test::lineOf(reversed));
    EXPECT_EQ(steps[1].text, headerText(reversed));
    EXPECT_EQ(drawnRows(steps[1].picture), headerRow(values) + headerRow(reversed));
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnaboutSteps,
                         ::testing::Values(TurnaboutCase{"TheProgramsOwnValues", {1, 2, 3, 4}},
                                           TurnaboutCase{"HeaderAlone", {}},
                                           TurnaboutCase{"OneElement", {7}},
                                           TurnaboutCase{"Extremes", {kMin, 0, kMax}}),
                         test::CaseName{});

// Elements are named in the order they were made: the same names before and after the reversal.
TEST(TurnaboutSteps, NamesEachElementForTheOrderItWasMadeIn) {
    const Values values(28, 1);
    const std::vector<std::string> captions =
        textsOf(draw::turnaboutSteps(values)[0].picture, "cap");
    ASSERT_EQ(captions.size(), 29U);
    EXPECT_EQ(captions[0], "header");
    EXPECT_EQ(captions[1], "node a");
    EXPECT_EQ(captions[26], "node z");
    EXPECT_EQ(captions[27], "node aa");
    EXPECT_EQ(captions[28], "node ab");
}

}  // namespace
