// A link that carries a table: the page's address with a fragment that
// holds the size, the hash, the mode and the words, each word's bytes
// percent-encoded, so that any word, NUL and invalid UTF-8 included, comes
// back exactly. A fragment never leaves the browser. And the prepared
// tables the page offers, and the words it makes up for practice, each a
// table of the same kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hashing.h"

namespace web {

// What a link carries.
struct CarriedTable {
    std::int32_t size;
    Hash hash;
    bool predict;  // the page asks before each word lands
    std::vector<std::string> words;
};

// The fragment, "#" and all: #size=10&hash=myHash2&mode=predict&words=cat,d%C3%B8g
std::string fragmentOf(const CarriedTable& table);

// The table a fragment carries; nothing when it carries none, with why set
// to the sentence that says so and why.
std::optional<CarriedTable> carriedBy(std::string_view fragment, std::string& why);

// The longest link the page gives: about what an address bar takes.
constexpr std::size_t longestLink = std::size_t{32} * 1024;

// Why a link of that many characters is not given; nothing when it may be.
std::optional<std::string> linkProblem(std::size_t length);

// A word that collides with the head of its bucket, as the dialogue writes
// it: "word collides with head".
struct Collision {
    std::string word, head;
};

// A prepared table, and the lesson it shows. The lesson states only what
// the table shows: it names each word of every collision the dialogue
// writes as the table's words are filed, and collisions lists them all, in
// order, for the page's tests to hold against hashchain's transcript.
struct Sample {
    std::string name;
    std::string lesson;
    CarriedTable table;
    std::vector<Collision> collisions;
};
std::vector<Sample> samples();

// count made-up words of a few syllables for a practice table, the same
// for the same seed on every machine.
std::vector<std::string> practiceWords(std::uint64_t seed, std::size_t count);

// The seed a field's text gives, taken exactly: a whole number from 0 to
// 18446744073709551615, in decimal digits with nothing else but spaces
// around them; nothing for any other text.
std::optional<std::uint64_t> seedOf(std::string_view text);

// What a seed is, in a sentence, for a field whose text gives none.
std::string seedRule();

}  // namespace web
