// The floor: makes exactly the write(2) calls of a correct transcript, with
// the same lengths, and nothing else. Usage: floor TRANSCRIPT WRITE-LENGTHS
// where WRITE-LENGTHS holds the lengths as native 64-bit integers. Both are
// loaded before the first write; the writes go to standard output.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole of a file in memory, mapped read-only; empty if it cannot be.
std::string_view mapFile(const char* path) {
    const int fd = ::open(path, O_RDONLY);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_size == 0) {
        return {};
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    return bytes == MAP_FAILED ? std::string_view() : std::string_view(static_cast<const char*>(bytes), size);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: floor TRANSCRIPT WRITE-LENGTHS\n", stderr);
        return 1;
    }
    const std::string_view transcript = mapFile(argv[1]);
    const std::string_view plan = mapFile(argv[2]);
    std::size_t offset = 0;
    for (std::size_t at = 0; at + sizeof(std::uint64_t) <= plan.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t n;
        std::memcpy(&n, plan.data() + at, sizeof n);
        if (::write(STDOUT_FILENO, transcript.data() + offset, n) != static_cast<ssize_t>(n)) {
            return 1;
        }
        offset += n;
    }
    return offset == transcript.size() ? 0 : 1;
}
