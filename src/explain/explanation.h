// The explanation of one word for people: how fold, myHash and myHash2 take
// it to its bucket at each size, step by step, in lines of at most 80
// columns but for words and numbers too long for any line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/hashing.h"

class OutputSink;

// The word's steps, explained, then the lines that sum them up:
//   fold(W) = 0xHHHHHHHH = D
//   myHash(W, N) = D mod N = R       for each size N
//   myHash2(W, N) = Q rem N = R      for each size N
// with W the word as showWord shows it.
// The hashes explained unless others are named.
inline constexpr std::span<const Hash> explainedHashes = ownHashes;

// hashes: the hashes to explain, in order, and write lines for.
void writeExplanation(OutputSink& out, std::string_view word, std::span<const std::int32_t> sizes,
                      std::span<const Hash> hashes = explainedHashes);

// For each size N once: "myHash2 can reach R of N buckets with a square
// that does not wrap", and what that means.
void writeReach(OutputSink& out, std::span<const std::int32_t> sizes);
