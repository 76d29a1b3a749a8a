// A question about a write, as question() gives it, with its picture: see page/module.cpp.
#include "page/module_question.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/json.hpp"
#include "draw/layout.hpp"
#include "draw/svg_picture.hpp"
#include "observe/program_output.hpp"
#include "page/module_moment.hpp"
#include "page/module_state.hpp"

using draw::Json;
using namespace page;

namespace {

// The words of the moment a question is asked at: the write before's, or at a step's first write,
// which step begins: "Step 15 of 15 begins: weave::freeList(&listA), weave::freeList(&listB)".
std::string askedAtWords(std::size_t step, std::size_t write, const observe::Moment& before) {
    // This works because momentBefore puts the earlier write's `written` back after replaying: the
    // words tell of that write, not of the one being asked about.
    if (write > 0) {
        return draw::writeWords(before, *table, &sources);
    }
    std::string code;
    for (const char c : lastRun.steps[step].code) {
        code += c == '\n' ? std::string(", ") : std::string(1, c);
    }
    // Steps are counted from 0 inside and from 1 in words, so index 14 reads as "Step 15".
    return "Step " + std::to_string(step + 1) + " of " + std::to_string(lastRun.steps.size()) +
           " begins: " + code + ".";
}

// The names a line of code mentions, each once: `current->next = node;` gives current, next and
// node.
std::vector<std::string> namesIn(std::string_view code) {
    std::vector<std::string> names;
    // The cast matters because std::isalpha is undefined for negative values, which a plain char
    // can hold for bytes outside ASCII.
    const auto starts = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
    };
    const auto goesOn = [&](char c) {
        return starts(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
    };
    for (std::size_t at = 0; at < code.size();) {
        // A letter that follows a digit or a letter is inside a longer word and starts no name. In
        // `0x1F` the x follows 0 and the F follows 1, so the number gives no names.
        if (!starts(code[at]) || (at > 0 && goesOn(code[at - 1]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < code.size() && goesOn(code[end])) {
            ++end;
        }
        std::string name(code.substr(at, end - at));
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(std::move(name));
        }
        // `end` is past `at` here, since a character that starts a name also goes on with it, so
        // the loop moves forward each time. In `current->next` the first name ends at 7, the arrow
        // is skipped, and the next name starts at 9.
        at = end;
    }
    return names;
}

}  // namespace

namespace page {

std::optional<Waiting> waitingAt(std::int32_t step, std::int32_t write,
                                 const draw::AskLevel* level) {
    const observe::Step* chosen = writeAt(step, write);
    if (chosen == nullptr || !hasObservedWrites(*chosen) || level == nullptr) {
        return std::nullopt;
    }
    const std::vector<draw::Asked>& asks = level->asks;
    const auto s = static_cast<std::size_t>(step);
    const auto w = static_cast<std::size_t>(write);
    // The order matters: momentBefore may set the cached entry to the write before, and `after`
    // refers into that same entry. Taken the other way round, `after` could end up showing the
    // earlier write. `before` is a copy, so moving the entry on leaves it alone.
    observe::Moment before = momentBefore(s, w);
    const observe::Moment& after = momentAt(s, w).moment;
    // The question and the picture below share this one layout, made from the moment before the
    // write, as a predicting learner sees it.
    const draw::Layout layout = layoutFor(s, before, true);
    std::optional<draw::Question> asked =
        draw::questionOf(layout, before, after, *table, chosen->target);
    std::optional<draw::SourcePlace> place = draw::sourceOf(after.written, *table);
    // The level is applied only once the question is made, because its kind is known only then. A
    // write with no place in the source gets no question either, as the names below are read from
    // its line.
    if (!asked || !place || std::find(asks.begin(), asks.end(), asked->asked) == asks.end()) {
        return std::nullopt;
    }
    draw::Asking asking{after.written, false, false,
                        namesIn(sources.line(place->file, place->line))};
    // Each flag becomes true if at least one choice has that role, and stays false otherwise.
    for (const draw::Choice& choice : asked->choices) {
        asking.null = asking.null || choice.role == draw::ChoiceRole::Null;
        asking.newNode = asking.newNode || choice.role == draw::ChoiceRole::New;
    }
    // planOf reads `before`, so it has to run before the return moves that moment into the result.
    draw::Picture picture = draw::planOf(layout, *chosen, before, sites(), nullptr, &asking);
    return Waiting{std::move(*asked), std::move(*place), std::move(before), std::move(picture)};
}

}  // namespace page

LISTDEMO_EXPORT(question)
const char* question(std::int32_t step, std::int32_t write, const char* level,
                     std::int32_t levelLength) {
    const std::optional<Waiting> waiting =
        waitingAt(step, write, draw::askLevel(nameAt(level, levelLength)));
    if (!waiting) {
        return "null";
    }
    const draw::Question& asked = waiting->question;
    // waitingAt returned a question, so writeAt has accepted this step and write, and the casts
    // here give usable indexes.
    const auto w = static_cast<std::size_t>(write);
    const std::string said = askedAtWords(static_cast<std::size_t>(step), w, waiting->before);
    const std::string why = draw::whyWords(asked, waiting->place, sources);
    Json json(handed);
    json.open('{')
        .field("kind", draw::askedWord(asked.asked))
        .field("words", asked.words)
        .field("asked", draw::askedWords(asked, waiting->place, sources))
        .field("subject", asked.subject)
        .key("choices")
        .open('[');
    for (const draw::Choice& choice : asked.choices) {
        json.open('{')
            .field("id", choice.id)
            .field("name", choice.name)
            .field("node", choice.node())
            .field("role", draw::roleWord(choice.role))
            .close('}');
    }
    // `right` is a position in `choices`, while the page gets that choice's id: with `right` at 1,
    // the id of the second choice written above.
    json.close(']')
        .field("answer", asked.choices[asked.right].id)
        .field("right", draw::rightWords(asked))
        .field("why", why);
    writeSource(json, waiting->place);
    const std::string text = draw::textOf(waiting->before, sites());
    // These keys have the same names as in the JSON of moment(), but tell of the moment before the
    // write. The picture comes from waitingAt, already planned with the question's marks, so
    // pictureOf and the cached picture are not used.
    json.key("before")
        .open('{')
        .field("words", said)
        .field("picture", draw::toSvg(waiting->picture, pictureName(said, text), false))
        .field("key", draw::keyHtml(waiting->picture))
        .field("text", text)
        .field("output",
               observe::outputAt(lastRun, lastRun.steps[static_cast<std::size_t>(step)], w))
        .field("stack", draw::callStack(waiting->before, *table))
        .close('}');
    json.close('}');
    return handed.c_str();
}
