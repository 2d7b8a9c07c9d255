// The table's own figures against chance: the words filed so far measured
// as hashchain-compare measures them, one definition, the comparison's, so
// that each figure equals what hashchain-compare --csv -n N writes of the
// same words.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compare/chains.h"
#include "compare/measure.h"
#include "tutor/session.h"

namespace tutor {

// One figure beside the table: the CSV column it is (or the name of a
// figure the CSV has not), its value in the CSV's form, how a person reads
// it, and what a uniform random hash would give, as a person reads it.
struct Figure {
    std::string name;
    std::string label;
    std::string value;
    std::string shown;
    std::string random;
};

struct Figures {
    std::vector<Figure> figures;
    std::vector<ChainRow> chains;  // the chain lengths beside the binomial's
};

// The measures of the session's words, at the table's size: the words the
// table holds, each as often as its count, and those filed that have no
// bucket; its keys the distinct ones.
Spread spreadOfWords(const Session& session);

Figures figuresOf(const Session& session);

// The figures of the table the drawing shows at step at of the session's
// last operation (stepsOfLast; -1 before the first): the table before the
// operation until the step that changes it, then the table as it is; for a
// growth drawn whole, the old table until the step that makes the new size,
// then the new one, with the nodes moved so far.
Figures figuresAtStep(const Session& session, int at);

}  // namespace tutor
