// The console dialogue: banner, table size, then one turn per word until the
// input ends. main binds it to the standard streams; tests and the fuzzer run
// it over memory, with the same bytes and the same write boundaries.
#pragma once

#include "core/hashing.h"

class InputSource;
class OutputSink;

// Runs the whole dialogue, each word hashed by hash, and returns the exit
// status: 0 at end of input, 1 after a bad size, a failed allocation, memory
// that runs out, or a failed read or write, each reported as one
// "hashchain: ..." line on diagnostics. A word that hash sends below 0, as
// myHash2 can, is reported and not filed; the dialogue goes on.
int runDialogue(InputSource& in, OutputSink& out, OutputSink& diagnostics, Hash hash = Hash::myHash);
