/*
 * Measures the words of a session and sets the results beside what chance would give.
 * spreadOfWords gathers the words of the chains and those without a bucket into one key set, and
 * figuresOf takes its numbers from that one measurement, so that its rows agree with each other.
 * The helpers above them turn a number into the text of a row. Nothing is kept between calls: each
 * call walks the whole table again.
 */
#include "web/figures.h"

#include "compare/csv.h"
#include "compare/keyset.h"
#include "compare/random.h"
#include "compare/values.h"
#include "core/format.h"

namespace web {

namespace {

// A figure of spread as a row of the CSV has it, and as a person reads it.
Figure figure(const Spread& spread, const std::string& name, std::string label, std::string shown, std::string random) {
    // Where csvCell gives nothing for name, value is the empty string.
    return {name, std::move(label), csvCell(spread, name).value_or(""), std::move(shown), std::move(random)};
}

std::string plusOrMinus(double expected, double sd) {
    return fixed(expected, 1) + " \u00B1 " + fixed(sd, 1);
}

std::string orDash(const std::optional<double>& x) {
    return x ? fixed(*x, 4) : "-";
}

}  // namespace

Spread spreadOfWords(const Session& session) {
    KeySet keys;
    const ChainedTable& table = session.table();
    for (const std::int32_t b : table.occupied()) {
        for (const Node* node = table.head(b); node != nullptr; node = node->next) {
            // A node whose val is 3 adds its key three times, so that repeated words weigh as
            // often as they were counted.
            for (std::int64_t count = 0; count < node->val; ++count) keys.add(node->key);
        }
    }
    // These words have no node, so the walk above does not meet them.
    for (const std::string& word : session.unfiled()) keys.add(word);
    const Hash hashes[] = {session.hash()};
    SpreadScratch scratch;
    return measureSpread(keyValues(keys, hashes), session.hash(), session.size(), scratch);
}

Figures figuresOf(const Session& session) {
    const Spread s = spreadOfWords(session);
    const double emptyExpected = s.expectedEmpty();
    const double emptySpread = emptySd(s.keys, s.size);
    const std::uint64_t colliding = s.pairs - s.inTable();
    // The pairs of keys, each colliding with chance 1/n: none of no key, and
    // not the -0 that 0 (0 - 1) / 2 would be.
    const double pairsOfKeys = s.keys < 2 ? 0 : static_cast<double>(s.keys) * static_cast<double>(s.keys - 1) / 2;
    // Ten keys make 10 * 9 / 2 = 45 pairs, which at 10 buckets gives 4.5.
    const double birthday = pairsOfKeys / s.size;
    const std::optional<double> sd = s.uniformitySd();
    Figures figures;
    // The row of colliding pairs is built without figure, its value and shown text being the same
    // decimal.
    figures.figures = {
        figure(s, "load", "load", fixed(s.load(), 2) + " keys per bucket", ""),
        figure(s, "used", "used buckets", decimal(s.used), plusOrMinus(s.size - emptyExpected, emptySpread)),
        figure(s, "empty", "empty buckets", decimal(s.empty()), plusOrMinus(emptyExpected, emptySpread)),
        figure(s, "expected_empty", "empty, for a random hash", "", fixed(emptyExpected, 1)),
        figure(s, "lookup_cost", "keys per lookup", orDash(s.lookupCost()), orDash(s.expectedLookupCost())),
        {"colliding_pairs", "colliding pairs", decimal(colliding), decimal(colliding), fixed(birthday, 2)},
        figure(s, "longest", "longest chain", decimal(s.longest), ""),
        figure(s, "uniformity", "uniformity", orDash(s.uniformity()), sd ? "1.0000 \u00B1 " + fixed(*sd, 4) : "-"),
    };
    const Spread spreads[] = {s};
    // Without keys, chains stays empty.
    if (s.keys > 0) figures.chains = chainRows(spreads);
    return figures;
}

}  // namespace web
