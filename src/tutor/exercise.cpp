#include "tutor/exercise.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/format.h"
#include "core/io.h"
#include "core/layout.h"
#include "core/wordtext.h"
#include "tutor/digest.h"
#include "tutor/receipt.h"

namespace tutor {

namespace {

// The form of the exercise's link this page writes and reads.
constexpr std::string_view linkForm = "1";

// The key of an exercise's identity: a digest, not a secret.
constexpr DigestKey identityKey = {0x6861736863686169u, 0x6e2065786572636bu};

std::string noExercise(const std::string& why) {
    return "This link holds no exercise: " + why + ".";
}

std::string taskItem(const Task& task) {
    if (const Find* find = std::get_if<Find>(&task)) {
        return std::string(lookupItem) + ":" + percentEncoded(find->word);
    }
    return itemOf(std::get<Operation>(task));
}

// The task an item of an exercise's ops= stands for; nothing when it is cut
// or garbled.
std::optional<Task> taskOf(std::string_view item) {
    const std::string prefix = std::string(lookupItem) + ":";
    if (item.starts_with(prefix)) {
        std::optional<std::string> word = wordOf(item.substr(prefix.size()));
        if (!word) return std::nullopt;
        return Find{std::move(*word)};
    }
    std::optional<Operation> op = operationOf(item, true);
    if (!op) return std::nullopt;
    op->planned = false;  // what a teacher's plan did is a task like any other
    return std::move(*op);
}

// The title a link's field holds, decoded, normal; nothing when it is
// cut, garbled or no title.
std::optional<std::string> titleOf(std::string_view field) {
    std::string title = normalText(field);
    if (title.empty() || lineProblem(title, "")) return std::nullopt;
    return title;
}

// The tasks of a history and the lookups among it, in the order they were done.
std::vector<Task> tasksOf(const std::vector<Operation>& history, const std::vector<FindAt>& finds) {
    std::vector<Task> tasks;
    std::size_t next = 0;
    for (std::size_t done = 0; done <= history.size(); ++done) {
        for (; next < finds.size() && finds[next].before <= done; ++next) tasks.emplace_back(Find{finds[next].word});
        if (done < history.size()) {
            Operation op = history[done];
            op.planned = false;  // what a teacher's plan did is a task like any other
            tasks.emplace_back(std::move(op));
        }
    }
    return tasks;
}

}  // namespace

std::optional<Feedback> feedbackNamed(std::string_view name) {
    for (const FeedbackTraits& traits : feedbacks) {
        if (traits.name == name) return traits.feedback;
    }
    return std::nullopt;
}

std::string feedbackNames() {
    std::array<std::string_view, feedbacks.size()> names;
    std::transform(feedbacks.begin(), feedbacks.end(), names.begin(), [](const FeedbackTraits& t) { return t.name; });
    return listed(names, " or ");
}

std::optional<std::string_view> taskWord(const Task& task) {
    if (const Find* find = std::get_if<Find>(&task)) return find->word;
    const Operation& op = std::get<Operation>(task);
    if (!takesWord(op.kind)) return std::nullopt;
    return op.word;
}

namespace {

// The ASCII byte a Unicode space at the start of text stands for, and its
// length in UTF-8; none, 0, when it starts with none.
std::pair<char, std::size_t> unicodeSpaceAt(std::string_view text) {
    const auto starts = [&](std::string_view bytes) { return text.starts_with(bytes); };
    if (starts("\xC2\xA0")) return {' ', 2};
    if (starts("\xE1\x9A\x80") || starts("\xE2\x81\x9F") || starts("\xE3\x80\x80")) return {' ', 3};
    if (text.size() < 3 || !starts("\xE2\x80")) return {'\0', 0};
    const auto third = static_cast<unsigned char>(text[2]);
    if ((third >= 0x80 && third <= 0x8A) || third == 0xAF) return {' ', 3};  // U+2000 to U+200A, U+202F
    if (third == 0xA8 || third == 0xA9) return {'\n', 3};
    return {'\0', 0};
}

}  // namespace

std::string asciiSpaced(std::string_view text) {
    std::string spaced;
    spaced.reserve(text.size());
    while (!text.empty()) {
        const auto [ascii, length] = unicodeSpaceAt(text);
        spaced += length == 0 ? text.front() : ascii;
        text.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return spaced;
}

std::string normalText(std::string_view text) {
    std::string normal;
    for (const char c : asciiSpaced(text)) {
        if (!isWordSeparator(c)) {
            normal += c;
        } else if (!normal.empty() && normal.back() != ' ') {
            normal += ' ';
        }
    }
    if (!normal.empty() && normal.back() == ' ') normal.pop_back();
    return normal;
}

std::optional<std::string> lineProblem(std::string_view text, std::string_view what) {
    if (text.size() > longestTitle) {
        return std::string(what) + " is at most " + decimal(longestTitle) + " bytes: this one is " +
               decimal(text.size()) + ".";
    }
    if (!isPlainText(text)) return std::string(what) + " holds no control character, and is UTF-8.";
    if (const std::optional<std::string_view> line = receiptsOwn(text)) {
        return std::string(what) + " holds \"" + std::string(*line) +
               "\", which a receipt read back takes for a line of its own.";
    }
    return std::nullopt;
}

std::string defaultTitle(const CarriedTable& settings) {
    return "Hashing: " + counted(static_cast<std::uint64_t>(settings.size), "bucket", "buckets") + " under " +
           std::string(hashName(settings.hash));
}

std::optional<Exercise> exerciseOf(const Session& session, const std::vector<FindAt>& finds, const Asking& asking,
                                   std::string& why) {
    Exercise exercise{normalText(asking.title), carriedOf(session, false, asking.kind), {}, asking.seed, asking.variant,
                      asking.feedback};
    exercise.tasks = tasksOf(exercise.settings.history, finds);
    exercise.settings.history.clear();
    if (exercise.title.empty()) exercise.title = defaultTitle(exercise.settings);
    if (const std::optional<std::string> problem = lineProblem(exercise.title, "A title")) {
        why = *problem;
        return std::nullopt;
    }
    if (exercise.tasks.empty()) {
        why = "An exercise asks of what was done to the table: file a word first, and it asks where the word lands.";
        return std::nullopt;
    }
    if (exercise.tasks.size() > mostTasks) {
        why = "An exercise holds at most " + decimal(mostTasks) + " steps, and this table's history has " +
              decimal(exercise.tasks.size()) + ": make it from a shorter one, with Undo or a new table.";
        return std::nullopt;
    }
    return exercise;
}

std::string fragmentOf(const Exercise& exercise) {
    std::string items;
    for (const Task& task : exercise.tasks) items.append(items.empty() ? "" : ",").append(taskItem(task));
    return "#exercise=" + std::string(linkForm) + "&title=" + percentEncoded(exercise.title) + "&" +
           tableFields(exercise.settings) + settingsFields(exercise.settings) + "&ops=" + items +
           "&seed=" + decimal(exercise.seed) + "&variant=" + (exercise.variant ? "on" : "off") +
           "&feedback=" + std::string(traitsOf(exercise.feedback).name);
}

bool isExerciseLink(std::string_view fragment) {
    return fieldOf(fieldsOf(fragment), "exercise").has_value();
}

std::optional<Exercise> exerciseBy(std::string_view fragment, std::string& why) {
    fragment = fieldsOf(fragment);
    const auto refused = [&](const std::string& reason) -> std::optional<Exercise> {
        why = noExercise(reason);
        return std::nullopt;
    };
    const std::optional<std::string_view> ops = fieldOf(fragment, "ops");
    const std::optional<std::string> form = valueOf(fragment, "exercise"), title = valueOf(fragment, "title"),
                                     seed = valueOf(fragment, "seed"), variant = valueOf(fragment, "variant"),
                                     feedback = valueOf(fragment, "feedback");
    if (form != linkForm) {
        return refused("it is of another form than this page's, " + std::string(linkForm));
    }
    if (!fieldOf(fragment, "size") || !fieldOf(fragment, "hash") || !ops) {
        return refused("it needs a size, a hash and operations");
    }
    Exercise exercise{{}, {0, Hash::myHash, false, {}, {}}, {}, 0, true, Feedback::each};
    std::string reason;
    if (!readTableFields(fragment, exercise.settings, reason)) return refused(reason);
    for (const std::string_view item : listItems(*ops)) {
        std::optional<Task> task = taskOf(item);
        if (!task) return refused("its operations are cut or garbled");
        exercise.tasks.push_back(std::move(*task));
    }
    if (exercise.tasks.empty()) return refused("it holds no operation");
    if (exercise.tasks.size() > mostTasks) return refused("it holds more than " + decimal(mostTasks) + " operations");
    if (title) {
        std::optional<std::string> read = titleOf(*title);
        if (!read) return refused("its title is cut or garbled");
        exercise.title = std::move(*read);
    } else {
        exercise.title = defaultTitle(exercise.settings);
    }
    if (seed) {
        const std::optional<std::uint64_t> read = seedOf(*seed);
        if (!read) return refused("its seed is not a whole number from 0 to " + decimal(~std::uint64_t{0}));
        exercise.seed = *read;
    }
    if (variant && *variant != "on" && *variant != "off") return refused("its variant is not on or off");
    exercise.variant = variant != "off";
    if (feedback) {
        const std::optional<Feedback> read = feedbackNamed(*feedback);
        if (!read) return refused("its feedback is not " + feedbackNames());
        exercise.feedback = *read;
    }
    return exercise;
}

std::string identityOf(const Exercise& exercise) {
    return hex(keyedDigest(identityKey, fragmentOf(exercise)) >> 16, 12);
}

CarriedTable tableAfter(const Exercise& exercise, std::size_t done) {
    CarriedTable table = exercise.settings;
    for (std::size_t i = 0; i < done && i < exercise.tasks.size(); ++i) {
        if (const Operation* op = std::get_if<Operation>(&exercise.tasks[i])) table.history.push_back(*op);
    }
    return table;
}

}  // namespace tutor
