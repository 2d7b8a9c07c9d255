// The batch word scan: every word of an input source, by the dialogue's word
// rule, handed on in batches, for programs that read a great many words.
//
// The scan takes the source's buffer a read at a time and looks at it 64
// bytes at once: one mask has a bit per separator byte, and from it and the
// last byte of the block before come two more, the first bytes of words and
// the first separators after words. Words then pair up start with stop, a
// bit at a time, with no test per byte. A word wholly inside one read is
// handed on as a view into the buffer, not copied; a word that runs on past
// the end of a read is carried, copied piece by piece, until it ends.
//
// Each view can be read wordSlack bytes past its start, whatever its length,
// so that a consumer can load a short word whole without a branch on its
// length. A word inside the buffer has the buffer's slack behind it; a
// carried word is given zeros.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/io.h"

namespace wordscan {

constexpr std::size_t batchSize = 64;
constexpr std::size_t wordSlack = InputSource::bufferSlack;

using Batch = std::span<const std::string_view>;

// A batch consumer as the scan calls it: a function and what it acts on.
struct Consumer {
    void (*call)(void* context, Batch words);
    void* context;
};

InputSource::Status scan(InputSource& in, Consumer consumer);

}  // namespace wordscan

// Hands every remaining word of in on, in order, in batches of at most
// wordscan::batchSize views, each batch valid only during its call to
// onWords; returns End, or Error after a failed read. A word cut short by a
// read error is not handed on.
template <typename OnWords>
InputSource::Status forEachWordBatch(InputSource& in, OnWords&& onWords) {
    using Function = std::remove_reference_t<OnWords>;
    const auto call = [](void* context, wordscan::Batch words) { (*static_cast<Function*>(context))(words); };
    return wordscan::scan(in, {call, static_cast<void*>(&onWords)});
}
