#include "tutor/assignment.h"

#include <algorithm>
#include <set>

#include "core/hashing.h"
#include "tutor/digest.h"
#include "tutor/growth.h"
#include "tutor/link.h"

namespace tutor {

namespace {

// The key of the digest of a student's name mixed into the seed.
constexpr DigestKey nameKey = {0x6861736863686176u, 0x617269616e74206bu};

// The bytes a word that no draw can make distinct is written in, in order:
// printable ASCII but the space.
constexpr std::string_view spareBytes =
    "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
static_assert(mostTasks < spareBytes.size(), "a word of one byte always has a spare one");

// The shortest word whose bytes, each from -128 to 127, can add up to a sum
// whose square wraps (squareWraps).
constexpr std::size_t shortestWrapping = static_cast<std::size_t>((largestUnwrappedRoot + 3) / 128 + 1);
static_assert(!squareWraps(-128 * static_cast<std::int32_t>(shortestWrapping - 1)) &&
              squareWraps(-128 * static_cast<std::int32_t>(shortestWrapping)));

// How far a byte of a long word moves at most from the teacher's.
constexpr int nearbyBytes = 4;

// The distinct words of an exercise, in the order they first appear.
std::vector<std::string> distinctWords(const Exercise& exercise) {
    std::vector<std::string> words;
    for (const Task& task : exercise.tasks) {
        const std::optional<std::string_view> word = taskWord(task);
        if (word && std::find(words.begin(), words.end(), *word) == words.end()) words.emplace_back(*word);
    }
    return words;
}

// Whether a word's value is read below 0, as myHash2's is once its square
// wraps that far: at every size it then has bucket 0 or none.
bool belowZero(Hash hash, std::string_view word) {
    return reducesSigned(hash) && static_cast<std::int32_t>(hashValue(hash, word)) < 0;
}

// The words in the order they are drawn: those whose value is below 0
// first, then the rest, each in the order they first appear. A word below
// 0 that has a bucket is in bucket 0, and can share one with a word drawn
// before it only where that word stands in bucket 0: drawn first, it fixes
// no bucket of another's in its way, while a word drawn after it that must
// share its bucket finds bucket 0 as any other.
std::vector<std::string> inDrawingOrder(std::vector<std::string> words, Hash hash) {
    std::stable_partition(words.begin(), words.end(), [&](const std::string& word) { return belowZero(hash, word); });
    return words;
}

// The sizes the exercise's table takes: its first, then each a growth gives.
std::vector<std::int32_t> sizesOf(const Exercise& exercise) {
    std::vector<std::int32_t> sizes = {exercise.settings.size};
    for (const Task& task : exercise.tasks) {
        const Operation* op = std::get_if<Operation>(&task);
        if (op == nullptr || op->kind != Operation::Kind::grow) continue;
        if (const std::optional<std::int32_t> grown = grownSize(op->rule, sizes.back())) sizes.push_back(*grown);
    }
    return sizes;
}

// A word's buckets at each of the sizes, or its negative indexes.
std::vector<std::int32_t> bucketsAt(Hash hash, std::string_view word, const std::vector<std::int32_t>& sizes) {
    std::vector<std::int32_t> buckets;
    buckets.reserve(sizes.size());
    for (const std::int32_t n : sizes) buckets.push_back(bucketOf(hash, word, n));
    return buckets;
}

// Whom a word shares a bucket with at a size: the first of the words before
// it in that bucket, or none (-1), or, for a word with no bucket there, no
// bucket at all (-2).
constexpr std::ptrdiff_t sharesWithNone = -1, hasNoBucket = -2;

std::vector<std::ptrdiff_t> partnersOf(const std::vector<std::vector<std::int32_t>>& earlier,
                                       const std::vector<std::int32_t>& buckets) {
    std::vector<std::ptrdiff_t> partners(buckets.size(), sharesWithNone);
    for (std::size_t s = 0; s < buckets.size(); ++s) {
        if (!hasBucket(buckets[s])) {
            partners[s] = hasNoBucket;
            continue;
        }
        for (std::size_t j = 0; j < earlier.size() && partners[s] == sharesWithNone; ++j) {
            if (earlier[j][s] == buckets[s]) partners[s] = static_cast<std::ptrdiff_t>(j);
        }
    }
    return partners;
}

// A variant's words, drawn one at a time for the teacher's, in the order
// they first appear: each word's buckets, and the teacher's, at each size.
class Draw {
public:
    Draw(const Exercise& exercise, std::string_view student)
        : hash_(exercise.settings.hash), sizes_(sizesOf(exercise)), filled_(sizes_.size()),
          state_(exercise.seed ^ keyedDigest(nameKey, student)) {}

    // The student's word for the teacher's next word.
    std::string wordFor(std::string_view teacher) {
        std::vector<std::int32_t> buckets = bucketsAt(hash_, teacher, sizes_);
        const std::vector<std::ptrdiff_t> partners = partnersOf(teachers_, buckets);
        teachers_.push_back(std::move(buckets));
        std::string last;
        for (std::size_t draw = 0; draw < drawsPerWord; ++draw) {
            std::string candidate = drawn(teacher);
            if (taken(candidate)) continue;
            if (matches(candidate, partners)) return keep(std::move(candidate));
            last = std::move(candidate);
        }
        return keep(last.empty() ? spare(teacher.size()) : std::move(last));
    }

private:
    // A draw for the teacher's word. One too short for its square to wrap
    // is of letters, any 26, and has a bucket as the teacher's has. A longer
    // one is the teacher's with each printable byte moved by up to
    // nearbyBytes, as likely up as down, within printable ASCII: its sum is
    // the teacher's give or take a few dozen, so its square wraps, to the
    // same sign, as the teacher's does (at an edge, about one draw in two).
    // Letters at random would hold a long word's sum near 109.5 a byte,
    // where 400 z's, at 122, has no bucket and no such draw ever lacks one.
    std::string drawn(std::string_view teacher) {
        static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz";
        std::string word(teacher);
        if (teacher.size() < shortestWrapping) {
            for (char& c : word) c = letters[nextRandom(state_) % letters.size()];
            return word;
        }
        for (char& c : word) {
            const int reach = std::min({nearbyBytes, c - '!', '~' - c});
            const std::uint64_t offsets = static_cast<std::uint64_t>(std::max(reach, 0)) * 2 + 1;
            c = static_cast<char>(c - std::max(reach, 0) + static_cast<int>(nextRandom(state_) % offsets));
        }
        return word;
    }

    bool taken(std::string_view word) const { return std::find(words_.begin(), words_.end(), word) != words_.end(); }

    // Whether word shares a bucket at each size with the student's word of
    // the teacher's partner there, and no other, and has a bucket where the
    // teacher's has.
    bool matches(std::string_view word, const std::vector<std::ptrdiff_t>& partners) const {
        for (std::size_t s = 0; s < sizes_.size(); ++s) {
            const std::int32_t b = bucketOf(hash_, word, sizes_[s]);
            const std::ptrdiff_t partner = partners[s];
            if (partner == hasNoBucket || !hasBucket(b)) {
                if ((partner == hasNoBucket) != !hasBucket(b)) return false;
            } else if (partner == sharesWithNone ? filled_[s].count(b) != 0
                                                 : buckets_[static_cast<std::size_t>(partner)][s] != b) {
                return false;
            }
        }
        return true;
    }

    // A word of length that no word drawn is, for a length so short that
    // the draws found none: spareBytes' first, but for its last byte.
    std::string spare(std::size_t length) const {
        std::string word(length, spareBytes[0]);
        for (const char c : spareBytes) {
            word.back() = c;
            if (!taken(word)) break;
        }
        return word;
    }

    std::string keep(std::string word) {
        buckets_.push_back(bucketsAt(hash_, word, sizes_));
        for (std::size_t s = 0; s < sizes_.size(); ++s) {
            if (hasBucket(buckets_.back()[s])) filled_[s].insert(buckets_.back()[s]);
        }
        words_.push_back(word);
        return word;
    }

    Hash hash_;
    std::vector<std::int32_t> sizes_;
    std::vector<std::set<std::int32_t>> filled_;  // at each size, the buckets the student's words fill
    std::uint64_t state_;
    std::vector<std::vector<std::int32_t>> teachers_;  // each teacher's word's buckets at each size
    std::vector<std::string> words_;
    std::vector<std::vector<std::int32_t>> buckets_;  // each student's word's
};

void renameIn(Task& task, const std::vector<std::string>& from, const std::vector<std::string>& to) {
    std::string* word = nullptr;
    if (Find* find = std::get_if<Find>(&task)) {
        word = &find->word;
    } else if (Operation& op = std::get<Operation>(task); takesWord(op.kind)) {
        word = &op.word;
    }
    if (word == nullptr) return;
    const auto at = std::find(from.begin(), from.end(), *word);
    *word = to[static_cast<std::size_t>(at - from.begin())];
}

}  // namespace

Exercise variantFor(const Exercise& exercise, std::string_view student) {
    Exercise variant = exercise;
    if (!exercise.variant) return variant;
    const std::vector<std::string> teachers = inDrawingOrder(distinctWords(exercise), exercise.settings.hash);
    Draw draw(exercise, student);
    std::vector<std::string> students;
    students.reserve(teachers.size());
    for (const std::string& teacher : teachers) students.push_back(draw.wordFor(teacher));
    for (Task& task : variant.tasks) renameIn(task, teachers, students);
    return variant;
}

std::string_view kindName(Predicted of) {
    switch (of) {
    case Predicted::filing: return "bucket";
    case Predicted::growth: return "moved";
    case Predicted::lookup:
    case Predicted::deletion: return "compared";
    }
    return {};
}

std::vector<Asked> questionsOf(const Exercise& exercise) {
    const Hash hash = exercise.settings.hash;
    const PredictKind kind = exercise.settings.predictKind;
    Session session(exercise.settings.size, hash, exercise.settings.rule);
    if (!session.allocated()) return {};
    session.growAs(exercise.settings.growing);
    std::vector<Asked> questions;
    const auto ask = [&](Predicted of, std::size_t task, std::string_view word, std::int32_t n) {
        const bool bucket = asksABucket(of);
        questions.push_back({of, kind, task, std::string(word), n,
                             bucket ? Lookup{Lookup::Kind::none, {}, 0, 0, false, {}} : session.find(word),
                             questionOf(of, word, n, hash, kind), bucket && reducesSigned(hash)});
    };
    for (std::size_t t = 0; t < exercise.tasks.size(); ++t) {
        if (const Find* find = std::get_if<Find>(&exercise.tasks[t])) {
            ask(Predicted::lookup, t, find->word, session.size());
            continue;
        }
        const Operation& op = std::get<Operation>(exercise.tasks[t]);
        switch (op.kind) {
        case Operation::Kind::file: ask(Predicted::filing, t, op.word, session.size()); break;
        case Operation::Kind::remove: ask(Predicted::deletion, t, op.word, session.size()); break;
        case Operation::Kind::grow: {
            const std::optional<std::string_view> first = session.firstMoved();
            const std::optional<std::int32_t> to = grownSize(op.rule, session.size());
            if (first && to) ask(Predicted::growth, t, *first, *to);
            break;
        }
        }
        if (!session.apply(op)) break;
    }
    return questions;
}

Verdict judged(const Asked& asked, Hash hash, const Prediction& answer) {
    if (asksABucket(asked.of)) return judgeLanding(asked.word, hash, asked.size, answer, asked.of, asked.kind);
    return judgeCompared(asked.walk, asked.of, answer.bucket);
}

}  // namespace tutor
