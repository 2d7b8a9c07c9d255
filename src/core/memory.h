// Memory that is written before it is read, with no time spent zeroing it.
#pragma once

#include <cstddef>
#include <memory>

// An array of n bytes whose values are undefined until written: what
// std::make_unique_for_overwrite gives, where the standard library has it
// (Emscripten's libc++ does not), else the same by a default-initialising new.
inline std::unique_ptr<char[]> uninitializedBytes(std::size_t n) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<char[]>(n);
#else
    return std::unique_ptr<char[]>(new char[n]);
#endif
}
