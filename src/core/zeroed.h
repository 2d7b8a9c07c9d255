// An array of n entries, each zero (or null) until it is written, that costs
// no memory for an entry before its first write, so that a table of
// 2147483647 buckets starts at once.
//
// Natively it is one calloc: for a large n the kernel hands out zeroed
// pages and backs each only when it is first written, and a read is a plain
// load. WebAssembly has no such pages, and no more than a few GiB of memory
// at all, so there it is made of pages of pageEntries entries, each
// allocated, zeroed, at its first write; an entry of a page never written
// reads as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

template <typename T>
class ZeroedArray {
public:
    explicit ZeroedArray(std::int32_t n)
#if defined(__EMSCRIPTEN__)
        : pages_((static_cast<std::size_t>(n) + pageEntries - 1) / pageEntries) {
    }
#else
        // NOLINTNEXTLINE(bugprone-sizeof-expression): T is a pointer for arrays of links, as meant
        : entries_(static_cast<T*>(std::calloc(static_cast<std::size_t>(n), sizeof(T)))) {
    }
#endif
    ~ZeroedArray() {
#if !defined(__EMSCRIPTEN__)
        std::free(entries_);
#endif
    }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;

    // False when the room for n entries could not be had.
    bool allocated() const {
#if defined(__EMSCRIPTEN__)
        return true;
#else
        return entries_ != nullptr;
#endif
    }

    T operator[](std::int32_t i) const {
#if defined(__EMSCRIPTEN__)
        const std::unique_ptr<T[]>& page = pages_[static_cast<std::size_t>(i) / pageEntries];
        return page ? page[static_cast<std::size_t>(i) % pageEntries] : T{};
#else
        return entries_[i];
#endif
    }

    // The entry, for writing.
    T& at(std::int32_t i) {
#if defined(__EMSCRIPTEN__)
        std::unique_ptr<T[]>& page = pages_[static_cast<std::size_t>(i) / pageEntries];
        if (!page) page = std::make_unique<T[]>(pageEntries);
        return page[static_cast<std::size_t>(i) % pageEntries];
#else
        return entries_[i];
#endif
    }

private:
#if defined(__EMSCRIPTEN__)
    static constexpr std::size_t pageEntries = 4096;
    std::vector<std::unique_ptr<T[]>> pages_;
#else
    T* entries_;
#endif
};
