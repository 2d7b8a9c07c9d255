// The page's labs as the module gives them (tutor/views.h), with every
// sentence the page shows of them: the words that collide with a word
// (tutor/collide.h), a flood of words chosen to share a bucket beside as
// many made up at random, and the cost of a lookup against the load as a
// table grows (tutor/load_cost.h). The table's part asks them of its table
// (PageTable), the comparison's worker of its word list (Comparison).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/hashing.h"
#include "tutor/collide.h"
#include "tutor/views.h"

class ChainedTable;
class KeySet;

namespace tutor {

class Session;

// The collisions with the one word of text under hash at n, the search
// trying candidates, which the sentences call candidatesAre ("made-up
// words").
CollisionsView collisionsView(std::string_view text, Hash hash, std::int32_t n, const Candidates& candidates,
                              std::string_view candidatesAre);

// The words a session was given to file, each once, in the order each was
// first filed: those it holds and those that had no bucket.
KeySet wordsFiled(const Session& session);

// The cost of a lookup against the load of keys as the tables grow, the
// picture titled with input, the sentence saying what the keys are.
struct KeysNamed {
    std::string input;  // as a picture's title names its input
    std::string what;   // as a sentence begins: "The words filed into the table"
};
CostPlotView costPlotView(const KeySet& keys, Hash hash, const KeysNamed& named);

// The most made-up words a flood's search tries.
constexpr std::uint64_t floodTries = 20'000'000;

// A flood: its words found a slice of tries at a time, then filed, a slice
// at a time, each into a table of its own of the size, by a map's rule
// (FilingRule::chain), which compares a new key with its whole chain as a
// real table does before it links it.
class PageFlood {
public:
    // count words chosen (1 to mostFlooded) under the hash of that name at n.
    PageFlood(const std::string& hash, int n, int count);
    ~PageFlood();
    PageFlood(const PageFlood&) = delete;
    PageFlood& operator=(const PageFlood&) = delete;

    // Tries up to tries more candidates; whether more are wanted and may be tried.
    bool search(double tries);
    // The words chosen found so far.
    double found() const { return static_cast<double>(chosen_.words().size()); }
    // Files up to count more words of side ("chosen" or "random"); the words of it filed in all.
    double file(const std::string& side, int count);
    // The flood as it stands, its words filed measured (a pass over them)
    // and said.
    FloodView view() const;
    // The words of side (chosen or random) filed, a line each, as a word
    // list.
    std::string words(const std::string& side) const;

private:
    Hash hash_;
    std::int32_t n_;
    FloodWords chosen_;
    std::vector<std::string> random_;
    std::unique_ptr<ChainedTable> chosenTable_, randomTable_;
    std::size_t filedChosen_ = 0, filedRandom_ = 0;
};

}  // namespace tutor
