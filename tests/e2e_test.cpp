// End-to-end: runs the built hashchain or hashchain-compare with the
// arguments and the standard streams a row gives, in the fixture directory,
// and compares the whole standard output, the standard error and the exit
// status.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <set>
#include <span>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/hashing.h"

namespace {

// NonBlocking: a pipe left non-blocking, as a shared terminal can be left,
// that the harness fills, or drains, only after a pause.
enum class In { File, Directory, Closed, WriteOnly, Endless, NonBlocking };
enum class Out { Captured, DevFull, Closed, SizeLimited, ReaderLeaves, NonBlocking };

// What In::Endless writes: first, then body again and again, until the
// reader goes away.
struct EndlessInput {
    std::string first;
    std::string body;
};

// A size of 3 and then the word w forever.
const EndlessInput wordsForever = {"3\n", [] {
                                       std::string words(4096, ' ');
                                       for (std::size_t i = 0; i < words.size(); i += 2) words[i] = 'w';
                                       return words;
                                   }()};

// One word of NUL bytes that never ends, after the text first. Unused under
// the sanitizers, which cannot run within a memory limit.
[[maybe_unused]] EndlessInput endlessWord(std::string first) {
    return {std::move(first), std::string(65536, '\0')};
}

// A file a row's folder of its own holds beside the copies of its fixtures:
// a symbolic link to target, or, when target is empty, an empty file of mode.
struct Placed {
    std::string name;
    std::string target = {};
    mode_t mode = 0644;
};

struct Fixture {
    std::string name = {};
    std::string input = "empty_input";  // for In::File: the file input.in
    In in = In::File;
    Out out = Out::Captured;
    std::string stdoutFile = {};  // expected standard output, for Out::Captured...
    std::string stdoutText = {};  // ...or this text, when there is no file
    std::string stderrText = {};
    int status = 0;  // exit status, or 128 + the signal that ended it
    bool ignoreSigpipe = false;
    EndlessInput endless = wordsForever;  // for In::Endless
    rlim_t addressSpace = RLIM_INFINITY;
    rlim_t stackSize = RLIM_INFINITY;  // as the harness has it, when infinite
    // Run as an unprivileged user when the harness is root, whom the kernel
    // never holds to this limit.
    rlim_t processLimit = RLIM_INFINITY;
    std::string binary = HASHCHAIN_BINARY;
    std::vector<std::string> args = {};
    std::string columns = {};  // COLUMNS in the environment; unset when empty
    // Run in a folder of the row's own, which holds a copy of its input and of
    // each fixture its arguments name, and what placed adds: for rows that
    // write beside their input, or that need files of their own.
    bool ownFolder = false;
    std::vector<Placed> placed = {};
    mode_t folderMode = 0777;  // the folder's own, once its files are in it
    // Run as the unprivileged user when the harness is root, to whom the
    // permissions of files apply as to any user.
    bool unprivileged = false;
};

// The user a row runs as when it must be unprivileged and the harness is root.
constexpr uid_t nobody = 65534;

// Whether a row runs as nobody when the harness is root.
bool runsUnprivileged(const Fixture& f) {
    return f.unprivileged || f.processLimit != RLIM_INFINITY;
}

// Whether a row runs in a folder of its own: always when it runs as nobody,
// who may not reach the program, its fixtures or any folder above them (a
// checkout of mode 0700, one under /root), so that the folder holds a copy
// of the program too.
bool runsInOwnFolder(const Fixture& f) {
    return f.ownFolder || !f.placed.empty() || runsUnprivileged(f);
}

void PrintTo(const Fixture& f, std::ostream* os) {
    *os << f.name;
}

const std::string sizeHint = ": expected a whole number from 1 to 2147483647\n";
// What a message about a hash that is none expects, from the hash table.
const std::string hashHint = ": expected " + hashNames() + "\n";

// The hashes named as --hash takes them, "myHash,myHash2", from the hash table.
std::string hashList(std::span<const Hash> hashes) {
    std::string list;
    for (const Hash hash : hashes) list.append(list.empty() ? "" : ",").append(hashName(hash));
    return list;
}

// Every hash, those of first in that order and then the others in the
// table's: for rows that name every hash in an order of their own.
std::string everyHashAfter(std::vector<Hash> first) {
    for (const Hash hash : everyHash) {
        if (std::find(first.begin(), first.end(), hash) == first.end()) first.push_back(hash);
    }
    return hashList(first);
}
constexpr std::size_t outputLimit = 4096;

std::string fixturePath(const std::string& file) {
    return std::string(FIXTURE_DIR) + "/" + file;
}

// Everything in fd from its start.
std::string slurpFd(int fd) {
    std::string bytes;
    char chunk[65536];
    ::lseek(fd, 0, SEEK_SET);
    ssize_t got;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

std::string slurp(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::string bytes = slurpFd(fd);
    ::close(fd);
    return bytes;
}

int temporaryFile() {
    char name[] = "/tmp/hashchain-e2e-XXXXXX";
    const int fd = ::mkstemp(name);
    ::unlink(name);
    return fd;
}

std::thread feedEndlessly(int fd, const EndlessInput& input) {
    return std::thread([fd, input] {
        std::string_view bytes = input.first;
        while (bytes.empty() || ::write(fd, bytes.data(), bytes.size()) > 0) {
            bytes = input.body;
        }
        ::close(fd);
    });
}

// What a non-blocking pipe's other end waits before it takes or gives a
// byte: long enough that the program finds it empty, or full, first.
constexpr useconds_t pause = 100000;

// Writes bytes after the pause, then closes fd.
std::thread feedAfterAPause(int fd, std::string bytes) {
    return std::thread([fd, bytes = std::move(bytes)] {
        ::usleep(pause);
        ::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    });
}

// Reads everything into bytes after the pause, then closes fd.
std::thread drainAfterAPause(int fd, std::string& bytes) {
    return std::thread([fd, &bytes] {
        ::usleep(pause);
        char chunk[4096];
        for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        ::close(fd);
    });
}

// Reads a little of what arrives, then goes away.
std::thread readThenLeave(int fd) {
    return std::thread([fd] {
        char chunk[1024];
        ::read(fd, chunk, sizeof chunk);
        ::close(fd);
    });
}

struct Result {
    std::string out, err;
    int status;
};

// The status of an unprivileged row that could not be run so: the user
// could not be changed, or could not run the program's copy (as in a /tmp
// mounted noexec). The child says why on standard error.
constexpr int cannotRunUnprivileged = 125;

[[noreturn]] void cannotRun(const char* what) {
    const std::string why = std::string(what) + ": " + std::strerror(errno);
    ::write(2, why.data(), why.size());
    ::_exit(cannotRunUnprivileged);
}

// Copies the file from to the new file to, with mode; false when it cannot.
bool copyFile(const std::string& from, const std::string& to, mode_t mode) {
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    bool copied = in >= 0 && out >= 0 && ::fchmod(out, mode) == 0;
    char chunk[65536];
    for (ssize_t got; copied && (got = ::read(in, chunk, sizeof chunk)) > 0;) {
        copied = ::write(out, chunk, static_cast<std::size_t>(got)) == got;
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    return copied;
}

bool isFixture(const std::string& name) {
    struct stat info;
    return !name.empty() && name.find('/') == std::string::npos && ::stat(fixturePath(name).c_str(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

// Where a row runs: the fixture folder, or a folder of its own in /tmp,
// which every user may enter and write, removed with all it holds once
// the row has run.
class RowFolder {
public:
    explicit RowFolder(const Fixture& f) : path_(FIXTURE_DIR), binary_(f.binary) {
        if (!runsInOwnFolder(f)) return;
        char made[] = "/tmp/hashchain-e2e-row-XXXXXX";
        EXPECT_NE(::mkdtemp(made), nullptr);
        path_ = made;
        if (runsUnprivileged(f)) {
            binary_ = path_ + "/" + f.binary.substr(f.binary.rfind('/') + 1);
            EXPECT_TRUE(copyFile(f.binary, binary_, 0755)) << f.binary;
        }
        std::set<std::string> fixtures(f.args.begin(), f.args.end());
        fixtures.insert(f.input + ".in");
        for (const std::string& name : fixtures) {
            if (isFixture(name)) {
                EXPECT_TRUE(copyFile(fixturePath(name), path(name), 0644)) << name;
            }
        }
        for (const Placed& p : f.placed) {
            if (p.target.empty()) {
                EXPECT_TRUE(copyFile("/dev/null", path(p.name), p.mode)) << p.name;
            } else {
                EXPECT_EQ(::symlink(p.target.c_str(), path(p.name).c_str()), 0) << p.name;
            }
        }
        ::chmod(made, f.folderMode);
    }
    ~RowFolder() {
        if (path_ == FIXTURE_DIR) return;
        ::chmod(path_.c_str(), 0700);  // so that what it holds can be removed
        if (DIR* dir = ::opendir(path_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) ::unlink(path(entry->d_name).c_str());
            ::closedir(dir);
        }
        ::rmdir(path_.c_str());
    }
    RowFolder(const RowFolder&) = delete;
    RowFolder& operator=(const RowFolder&) = delete;

    // A file of the folder.
    std::string path(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    // The program to run: the row's, or its copy here.
    const std::string& binary() const { return binary_; }

private:
    std::string path_;
    std::string binary_;
};

Result run(const Fixture& f) {
    std::signal(SIGPIPE, SIG_IGN);  // so that this harness survives a reader or writer leaving
    const int outFile = temporaryFile(), errFile = temporaryFile();
    const RowFolder folder(f);
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    if (f.in == In::Endless || f.in == In::NonBlocking) ::pipe(inPipe);
    if (f.out == Out::ReaderLeaves || f.out == Out::NonBlocking) ::pipe(outPipe);
    if (f.out == Out::NonBlocking) ::fcntl(outPipe[1], F_SETPIPE_SZ, 4096);  // a page: full after a few lines

    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGPIPE, f.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        if (inPipe[1] >= 0) ::close(inPipe[1]);    // the harness's ends: with them open here,
        if (outPipe[0] >= 0) ::close(outPipe[0]);  // the pipes would never lose a peer
        int in = -1;
        switch (f.in) {
        case In::File: in = ::open(folder.path(f.input + ".in").c_str(), O_RDONLY); break;
        case In::Directory: in = ::open("/", O_RDONLY | O_DIRECTORY); break;
        case In::WriteOnly: in = ::open("/dev/null", O_WRONLY); break;
        case In::Endless: in = inPipe[0]; break;
        case In::NonBlocking:
            in = inPipe[0];
            ::fcntl(in, F_SETFL, O_NONBLOCK);
            break;
        case In::Closed: break;
        }
        int out = outFile;
        if (f.out == Out::DevFull) out = ::open("/dev/full", O_WRONLY);
        if (f.out == Out::ReaderLeaves || f.out == Out::NonBlocking) out = outPipe[1];
        if (f.out == Out::NonBlocking) ::fcntl(out, F_SETFL, O_NONBLOCK);
        if (f.out == Out::SizeLimited) {
            // As a shell leaves it: a program must make a write past the
            // limit fail in place of being killed by the signal.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit = {outputLimit, outputLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (f.addressSpace != RLIM_INFINITY) {
            const rlimit limit = {f.addressSpace, f.addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (f.stackSize != RLIM_INFINITY) {
            const rlimit limit = {f.stackSize, f.stackSize};
            ::setrlimit(RLIMIT_STACK, &limit);
        }
        if (f.processLimit != RLIM_INFINITY) {
            const rlimit limit = {f.processLimit, f.processLimit};
            ::setrlimit(RLIMIT_NPROC, &limit);
        }
        in >= 0 ? ::dup2(in, 0) : ::close(0);
        f.out == Out::Closed ? ::close(1) : ::dup2(out, 1);
        ::dup2(errFile, 2);
        if (runsUnprivileged(f) && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
            cannotRun("setuid");
        }
        f.columns.empty() ? ::unsetenv("COLUMNS") : ::setenv("COLUMNS", f.columns.c_str(), 1);
        if (::chdir(folder.path().c_str()) != 0) ::_exit(126);
        const std::string& binary = folder.binary();
        std::vector<char*> argv = {const_cast<char*>(binary.c_str())};
        for (const std::string& arg : f.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        runsUnprivileged(f) ? cannotRun(binary.c_str()) : ::_exit(127);
    }
    std::vector<std::thread> helpers;
    if (inPipe[0] >= 0) ::close(inPipe[0]);
    if (outPipe[1] >= 0) ::close(outPipe[1]);
    if (f.in == In::Endless) {
        helpers.push_back(feedEndlessly(inPipe[1], f.endless));  // stops on EPIPE once the child is gone
    }
    if (f.in == In::NonBlocking) helpers.push_back(feedAfterAPause(inPipe[1], slurp(folder.path(f.input + ".in"))));
    if (f.out == Out::ReaderLeaves) helpers.push_back(readThenLeave(outPipe[0]));
    std::string piped;
    if (f.out == Out::NonBlocking) helpers.push_back(drainAfterAPause(outPipe[0], piped));
    int wstatus = 0;
    ::waitpid(child, &wstatus, 0);
    for (std::thread& helper : helpers) helper.join();
    Result result{f.out == Out::NonBlocking ? piped : slurpFd(outFile), slurpFd(errFile),
                  WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus)};
    ::close(outFile);
    ::close(errFile);
    return result;
}

Fixture transcript(const std::string& name) {
    return {.name = name, .input = name, .stdoutFile = name + ".out"};
}

Fixture badSize(const std::string& name, const std::string& why) {
    return {.name = name,
            .input = name,
            .stdoutFile = "empty_input.out",
            .stderrText = "hashchain: " + why + sizeHint,
            .status = 1};
}

// Rows whose input, when it is read at all, is the worked example.
Fixture brokenStream(const std::string& name, In in, Out out, const std::string& stderrText) {
    return {.name = name,
            .input = "worked_example",
            .in = in,
            .out = out,
            .stdoutFile = "empty_input.out",
            .stderrText = stderrText,
            .status = 1};
}

// The transcript of a dialogue of n buckets that stops at its first word
// prompt; unused under the sanitizers too.
[[maybe_unused]] std::string endedPrompt(int n) {
    return "Hash Table - Separate Chaining (Practice - solved)\n"
           "Enter an INTEGER SIZE for your hash table: Your hash function will create values from zero to " +
           std::to_string(n - 1) + "\nEnter a key word to insert: \n";
}

[[maybe_unused]] constexpr rlim_t memoryLimit = rlim_t{600} << 20;  // unused under the sanitizers

const std::string tryHashchain = "Try 'hashchain --help' for more information.\n";
const std::string tryCompare = "Try 'hashchain-compare --help' for more information.\n";
const std::string tryExplain = "Try 'hashchain-explain --help' for more information.\n";

// A bad command line: a message, the hint, status 2, nothing on standard
// output, and no input read (the worked example waits on standard input).
Fixture usageError(const std::string& name, const std::string& binary, std::vector<std::string> args,
                   const std::string& message) {
    const std::string& tryLine = binary == COMPARE_BINARY   ? tryCompare
                                 : binary == EXPLAIN_BINARY ? tryExplain
                                                            : tryHashchain;
    return {.name = name,
            .input = "worked_example",
            .stderrText = message + tryLine,
            .status = 2,
            .binary = binary,
            .args = std::move(args)};
}

Fixture badSizeList(const std::string& name, std::vector<std::string> args, const std::string& list,
                    const std::string& why) {
    return usageError(name, COMPARE_BINARY, std::move(args),
                      "hashchain-compare: invalid size list '" + list + "': " + why + "\n");
}

// hashchain-compare on fixture files; its expected standard output is NAME.out.
Fixture compare(const std::string& name, std::vector<std::string> args) {
    return {.name = name, .stdoutFile = name + ".out", .binary = COMPARE_BINARY, .args = std::move(args)};
}

// 20,000 sizes and a bad item at the end.
const std::string longSizeList = [] {
    std::string list;
    for (int size = 1; size <= 20000; ++size) list += std::to_string(size) + ",";
    return list + "x";
}();

// 20,000 distinct words, enough keys that a list of 300 sizes is measured
// on several threads: written once, to a file of its own.
// Writes the distinct words k1 to kcount, one a line, to a new file in /tmp
// that every user may read, whatever the umask, for rows that run
// unprivileged; returns its name.
std::string writtenKeys(const std::string& what, int count) {
    std::string name = "/tmp/hashchain-e2e-" + what + "-" + std::to_string(::getpid()) + ".in";
    std::string words;
    for (int k = 1; k <= count; ++k) words.append("k").append(std::to_string(k)).append("\n");
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::fchmod(fd, 0644);
    ::write(fd, words.data(), words.size());
    ::close(fd);
    return name;
}

const std::string& manyKeysFile() {
    static const std::string path = writtenKeys("many-keys", 20000);
    // Registered once the name is made, so that it runs before the name is destroyed.
    [[maybe_unused]] static const int removedAtExit = std::atexit([] { ::unlink(manyKeysFile().c_str()); });
    return path;
}

// The tables of rows are laid out by hand, each row on as few lines as it fits:
// clang-format off
// The arguments of the rows that lay out a sweep and one size at the widest sizes.
const std::vector<std::string> sweep9798 = {"-n", "97,98", "compare_words.in"};
const std::vector<std::string> sweepNearLargest = {"-n", "2147483600-2147483603,2147483647", "compare_negative.in",
                                                   "compare_words.in"};
const std::vector<std::string> everyHashSweep = {"--hash=" + hashList(everyHash), "-n", "1-3,97", "compare_words.in"};
const std::vector<std::string> oneSizeLargest = {"-n", "2147483647", "compare_negative.in", "compare_words.in"};

std::vector<Fixture> commandLines() {
    std::vector<Fixture> widths = {
        // COLUMNS as a whole number within 40 to 1000, however many its digits; anything else 80.
        {.name = "compare_columns_11_digits", .stdoutFile = "compare_columns_1000.out", .binary = COMPARE_BINARY,
         .args = sweep9798, .columns = "99999999999"},
        {.name = "compare_columns_2_to_the_32_plus_1", .stdoutFile = "compare_columns_1000.out",
         .binary = COMPARE_BINARY, .args = sweep9798, .columns = "4294967297"},
        {.name = "compare_columns_2_to_the_31", .stdoutFile = "compare_columns_1000.out", .binary = COMPARE_BINARY,
         .args = sweep9798, .columns = "2147483648"},
        {.name = "compare_columns_1000", .stdoutFile = "compare_columns_1000.out", .binary = COMPARE_BINARY,
         .args = sweep9798, .columns = "1000"},
        {.name = "compare_columns_not_a_number", .stdoutFile = "compare_sweep_97_98.out", .binary = COMPARE_BINARY,
         .args = sweep9798, .columns = "abc"},
        {.name = "compare_columns_negative", .stdoutFile = "compare_sweep_97_98.out", .binary = COMPARE_BINARY,
         .args = sweep9798, .columns = "-60"},
        {.name = "compare_columns_too_large_to_read", .stdoutFile = "compare_columns_1000.out", .binary = COMPARE_BINARY,
         .args = sweep9798, .columns = "99999999999999999999999"},
        // Every line fits the width, for the widest sizes too.
        {.name = "compare_sweep_near_largest_40", .stdoutFile = "compare_sweep_near_largest_40.out",
         .binary = COMPARE_BINARY, .args = sweepNearLargest, .columns = "40"},
        {.name = "compare_sweep_near_largest_60", .stdoutFile = "compare_sweep_near_largest_60.out",
         .binary = COMPARE_BINARY, .args = sweepNearLargest, .columns = "60"},
        {.name = "compare_sweep_near_largest_80", .stdoutFile = "compare_sweep_near_largest_80.out",
         .binary = COMPARE_BINARY, .args = sweepNearLargest, .columns = "80"},
        {.name = "compare_sweep_near_largest_100", .stdoutFile = "compare_sweep_near_largest_100.out",
         .binary = COMPARE_BINARY, .args = sweepNearLargest, .columns = "100"},
        // Stacked in bands, every header stands apart from the size column's.
        {.name = "compare_every_hash_sweep_40", .stdoutFile = "compare_every_hash_sweep_40.out",
         .binary = COMPARE_BINARY, .args = everyHashSweep, .columns = "40"},
        {.name = "compare_every_hash_sweep_48", .stdoutFile = "compare_every_hash_sweep_48.out",
         .binary = COMPARE_BINARY, .args = everyHashSweep, .columns = "48"},
        {.name = "compare_one_size_largest_40", .stdoutFile = "compare_one_size_largest_40.out",
         .binary = COMPARE_BINARY, .args = oneSizeLargest, .columns = "40"},
        {.name = "compare_one_size_largest_60", .stdoutFile = "compare_one_size_largest_60.out",
         .binary = COMPARE_BINARY, .args = oneSizeLargest, .columns = "60"},
        {.name = "compare_one_size_largest_80", .stdoutFile = "compare_one_size_largest_80.out",
         .binary = COMPARE_BINARY, .args = oneSizeLargest, .columns = "80"},
    };
    std::vector<Fixture> rows = {
        {.name = "hashchain_help", .stdoutFile = "hashchain_help.out", .args = {"--help"}},
        {.name = "hashchain_version", .stdoutText = "hashchain " HASHCHAIN_VERSION "\n", .args = {"--version"}},
        {.name = "hashchain_help_to_dev_full", .out = Out::DevFull,
         .stderrText = "hashchain: write error: No space left on device\n", .status = 1, .args = {"--help"}},
        {.name = "hashchain_double_dash_then_dialogue", .input = "worked_example", .stdoutFile = "worked_example.out",
         .args = {"--"}},
        usageError("hashchain_unrecognized_option", HASHCHAIN_BINARY, {"--size=3"},
                   "hashchain: unrecognized option '--size=3'\n"),
        usageError("hashchain_invalid_option", HASHCHAIN_BINARY, {"-x"}, "hashchain: invalid option -- 'x'\n"),
        usageError("hashchain_help_with_argument", HASHCHAIN_BINARY, {"--help=all"},
                   "hashchain: option '--help' doesn't allow an argument\n"),
        usageError("hashchain_extra_operand_a_file", HASHCHAIN_BINARY, {"worked_example.in"},
                   "hashchain: extra operand 'worked_example.in'\n"
                   "hashchain: words are read from standard input, as in: hashchain < worked_example.in\n"),
        usageError("hashchain_extra_operand_a_number", HASHCHAIN_BINARY, {"5"},
                   "hashchain: extra operand '5'\n"
                   "hashchain: the table size is read from standard input, as in: echo 5 | hashchain\n"),
        // A number that is no table size is said to be none, as the dialogue would say it, in place of a hint that fails.
        usageError("hashchain_extra_operand_zero", HASHCHAIN_BINARY, {"0"},
                   "hashchain: extra operand '0'\n"
                   "hashchain: the table size is read from standard input, but '0' is none: table size out of range" +
                       sizeHint),
        usageError("hashchain_extra_operand_too_large", HASHCHAIN_BINARY, {"99999999999"},
                   "hashchain: extra operand '99999999999'\n"
                   "hashchain: the table size is read from standard input, but '99999999999' is none: table size out "
                   "of range" + sizeHint),
        // Whatever the dialogue reads as a number alone is one: a sign too, the reason said of one it refuses.
        usageError("hashchain_extra_operand_a_signed_number", HASHCHAIN_BINARY, {"+5"},
                   "hashchain: extra operand '+5'\n"
                   "hashchain: the table size is read from standard input, as in: echo +5 | hashchain\n"),
        usageError("hashchain_extra_operand_negative", HASHCHAIN_BINARY, {"--", "-5"},
                   "hashchain: extra operand '-5'\n"
                   "hashchain: the table size is read from standard input, but '-5' is none: table size out of range" +
                       sizeHint),
        // The command suggested keeps the options given, as the dialogue is to run.
        usageError("hashchain_extra_operand_a_number_after_a_hash", HASHCHAIN_BINARY, {"--hash=sum", "5"},
                   "hashchain: extra operand '5'\n"
                   "hashchain: the table size is read from standard input, as in: echo 5 | hashchain --hash=sum\n"),
        usageError("hashchain_extra_operand_a_file_after_a_hash", HASHCHAIN_BINARY, {"--hash", "myHash2",
                   "worked_example.in"}, "hashchain: extra operand 'worked_example.in'\n"
                   "hashchain: words are read from standard input, as in: hashchain --hash=myHash2 < worked_example.in\n"),
        usageError("hashchain_extra_operand_words_after_a_hash", HASHCHAIN_BINARY, {"my words.in", "--hash=sum"},
                   "hashchain: extra operand 'my words.in'\n"
                   "hashchain: the table size and then the words are read from standard input, as in: "
                   "(echo 10; cat 'my words.in') | hashchain --hash=sum\n"),
        // A file whose name begins with "-" is given to cat after "--", which would else take it for options.
        {.name = "hashchain_extra_operand_a_file_named_as_an_option", .input = "worked_example",
         .stderrText = "hashchain: extra operand '-words.in'\n"
                       "hashchain: the table size and then the words are read from standard input, as in: "
                       "(echo 10; cat -- -words.in) | hashchain\n" + tryHashchain,
         .status = 2, .args = {"--", "-words.in"}, .placed = {{.name = "-words.in"}}},
        // What a message repeats is quoted so that it pastes back into a shell, and no control byte reaches the terminal.
        // A file of words without a size is suggested behind one, so that the command works.
        usageError("hashchain_extra_operand_a_file_with_a_space", HASHCHAIN_BINARY, {"my words.in"},
                   "hashchain: extra operand 'my words.in'\n"
                   "hashchain: the table size and then the words are read from standard input, as in: "
                   "(echo 10; cat 'my words.in') | hashchain\n"),
        // A device is not read to find out: it could block, or give its bytes once.
        usageError("hashchain_extra_operand_a_device", HASHCHAIN_BINARY, {"/dev/null"},
                   "hashchain: extra operand '/dev/null'\n"),
        usageError("hashchain_extra_operand_with_a_quote", HASHCHAIN_BINARY, {"it's.txt"},
                   "hashchain: extra operand \"it's.txt\"\n"),
        usageError("hashchain_extra_operand_with_an_escape", HASHCHAIN_BINARY, {"a\x1b[31m"},
                   "hashchain: extra operand 'a'$'\\033''[31m'\n"),
        usageError("hashchain_invalid_hash_with_an_escape", HASHCHAIN_BINARY, {"--hash=\x1b[31m"},
                   "hashchain: invalid hash ''$'\\033''[31m'" + hashHint),
        usageError("hashchain_invalid_option_an_escape", HASHCHAIN_BINARY, {"-\x1b"},
                   "hashchain: invalid option -- ''$'\\033'\n"),
        usageError("explain_unrecognized_option_with_a_title_sequence", EXPLAIN_BINARY, {"--x\x1b]0;pwned\a"},
                   "hashchain-explain: unrecognized option '--x'$'\\033'']0;pwned'$'\\a'\n"),
        usageError("compare_unrecognized_option_of_control_bytes", COMPARE_BINARY, {"--\r\x7f"},
                   "hashchain-compare: unrecognized option '--'$'\\r\\177'\n"),
        usageError("compare_ambiguous_option_with_an_escape", COMPARE_BINARY, {"--s=\x1b"},
                   "hashchain-compare: option '--s='$'\\033' is ambiguous; possibilities: '--sizes' '--svg'\n"),
        usageError("hashchain_extra_operand_no_such_file", HASHCHAIN_BINARY, {"words.txt"},
                   "hashchain: extra operand 'words.txt'\n"),
        usageError("hashchain_extra_operand_dash", HASHCHAIN_BINARY, {"-"}, "hashchain: extra operand '-'\n"),
        usageError("hashchain_extra_operand_empty", HASHCHAIN_BINARY, {""}, "hashchain: extra operand ''\n"),
        usageError("hashchain_extra_operand_a_directory", HASHCHAIN_BINARY, {"."}, "hashchain: extra operand '.'\n"),

        {.name = "compare_help", .stdoutFile = "compare_help.out", .binary = COMPARE_BINARY, .args = {"--help"}},
        {.name = "compare_version", .stdoutText = "hashchain-compare " HASHCHAIN_VERSION "\n", .binary = COMPARE_BINARY,
         .args = {"--version"}},
        usageError("compare_unrecognized_option", COMPARE_BINARY, {"--cvs"},
                   "hashchain-compare: unrecognized option '--cvs'\n"),
        usageError("compare_sizes_without_list", COMPARE_BINARY, {"compare_words.in", "-n"},
                   "hashchain-compare: option requires an argument -- 'n'\n"),
        usageError("compare_long_sizes_without_list", COMPARE_BINARY, {"--sizes"},
                   "hashchain-compare: option '--sizes' requires an argument\n"),
        badSizeList("compare_sizes_empty_item", {"-n", "3,,5"}, "3,,5", "empty item"),
        badSizeList("compare_sizes_zero", {"-n0"}, "0", "'0' is not a size from 1 to 2147483647"),
        badSizeList("compare_sizes_negative", {"--sizes", "-7"}, "-7",
                    "'-7' is negative: sizes are from 1 to 2147483647"),
        badSizeList("compare_sizes_too_large", {"--sizes=10,2147483648"}, "10,2147483648",
                    "'2147483648' is not a size from 1 to 2147483647"),
        badSizeList("compare_sizes_not_a_number", {"-n", "ten"}, "ten", "'ten' is not a whole number nor a range A-B"),
        usageError("compare_sizes_with_an_escape", COMPARE_BINARY, {"-n", "\x1b[31m"},
                   "hashchain-compare: invalid size list ''$'\\033''[31m': ''$'\\033''[31m' is not a whole number "
                   "nor a range A-B\n"),
        usageError("compare_jobs_with_a_newline", COMPARE_BINARY, {"-j", "4\n"},
                   "hashchain-compare: invalid number of jobs '4'$'\\n': expected a whole number from 1 to 1024\n"),
        badSizeList("compare_sizes_backward_range", {"-n", "20-10"}, "20-10", "range '20-10' ends below its start"),
        badSizeList("compare_sizes_over_the_cap", {"-n", "1-100001"}, "1-100001", "more than 100000 sizes"),
        usageError("compare_sizes_long_list_cut_short", COMPARE_BINARY, {"-n", longSizeList},
                   "hashchain-compare: invalid size list '" + longSizeList.substr(0, 60) +
                       "'...: 'x' is not a whole number nor a range A-B\n"),

        compare("compare_one_size", {"compare_words.in"}),
        compare("compare_sweep", {"--sizes=1-12,97", "compare_words.in"}),
        compare("compare_two_parts", {"--csv", "-n", "3,7", "compare_part1.in", "compare_part2.in"}),
        compare("compare_negative_index", {"-n", "10", "compare_negative.in"}),
        // A uniform random hash lands every key: its column is the same whichever hash comes first.
        compare("compare_negative_index_myHash2_first", {"--hash=myHash2,myHash", "-n", "10", "compare_negative.in"}),
        compare("compare_csv_after_double_dash", {"--csv", "--", "compare_words.in"}),
        {.name = "compare_part_from_standard_input", .input = "compare_part2", .stdoutFile = "compare_two_parts.out",
         .binary = COMPARE_BINARY, .args = {"--csv", "-n3,7", "compare_part1.in", "-"}},
        {.name = "compare_columns_60", .stdoutFile = "compare_columns_60.out", .binary = COMPARE_BINARY,
         .args = {"compare_words.in"},
         .columns = "60"},
        {.name = "compare_missing_file", .stdoutFile = "compare_missing_file.out",
         .stderrText = "hashchain-compare: missing.in: No such file or directory\n", .status = 1,
         .binary = COMPARE_BINARY, .args = {"-n", "5", "--csv", "missing.in", "compare_words.in"}},
        {.name = "compare_directory", .stdoutFile = "compare_missing_file.out",
         .stderrText = "hashchain-compare: .: Is a directory\n", .status = 1, .binary = COMPARE_BINARY,
         .args = {"-n", "5", "--csv", "compare_words.in", "."}},
        {.name = "compare_empty_file_name",
         .stderrText = "hashchain-compare: '': No such file or directory\n" "hashchain-compare: no words read\n",
         .status = 1, .binary = COMPARE_BINARY, .args = {""}},
        {.name = "compare_file_name_with_a_space",
         .stderrText = "hashchain-compare: 'no such.in': No such file or directory\n" "hashchain-compare: no words read\n",
         .status = 1, .binary = COMPARE_BINARY, .args = {"no such.in"}},
        {.name = "compare_file_name_with_high_bytes",
         .stderrText = "hashchain-compare: 'caf'$'\\303\\251': No such file or directory\n" "hashchain-compare: no words read\n",
         .status = 1, .binary = COMPARE_BINARY, .args = {"caf\xC3\xA9"}},
        {.name = "compare_fullest", .stdoutFile = "compare_fullest.out", .binary = COMPARE_BINARY,
         .args = {"-n", "5", "--fullest", "2", "compare_words.in"}},
        {.name = "compare_fullest_narrow_with_a_long_word", .stdoutFile = "compare_fullest_narrow.out",
         .binary = COMPARE_BINARY, .args = {"-n", "3", "--fullest=10", "compare_words.in", "compare_negative.in"},
         .columns = "40"},
        // The one fullest bucket's line names a key, however long the first is.
        {.name = "compare_fullest_long_first_key", .stdoutFile = "compare_long_first_key.out",
         .binary = COMPARE_BINARY, .args = {"-n", "1", "compare_long_first_key.in"}},
        {.name = "compare_fullest_long_first_key_40", .stdoutFile = "compare_long_first_key_40.out",
         .binary = COMPARE_BINARY, .args = {"-n", "1", "compare_long_first_key.in"}, .columns = "40"},
        {.name = "compare_sweep_where_no_size_tells", .stdoutFile = "compare_sweep_one_bucket.out",
         .binary = COMPARE_BINARY, .args = {"-n", "1,1", "compare_words.in"}},
        // A size that cannot tell hashes apart (1 bucket) is no size where the uniformity is the same.
        compare("compare_sweep_one_size_tells", {"-n", "1,2", "--hash=myHash", "compare_two_keys.in"}),
        compare("compare_sweep_alike_where_sizes_tell", {"-n", "1,2,2", "compare_two_keys.in"}),
        usageError("compare_fullest_with_a_list", COMPARE_BINARY, {"--fullest=3", "-n", "5,6", "compare_words.in"},
                   "hashchain-compare: --fullest takes one table size, not a list of them\n"),
        usageError("compare_fullest_with_csv", COMPARE_BINARY, {"--csv", "--fullest", "3", "compare_words.in"},
                   "hashchain-compare: --fullest does not go with --csv\n"),
        usageError("compare_fullest_zero", COMPARE_BINARY, {"--fullest=0", "compare_words.in"},
                   "hashchain-compare: invalid count '0' for --fullest: expected a whole number from 1 to 2147483647\n"),
        usageError("compare_fullest_not_a_number", COMPARE_BINARY, {"--fullest=three", "compare_words.in"},
                   "hashchain-compare: invalid count 'three' for --fullest: expected a whole number from 1 to "
                   "2147483647\n"),
        // A picture that cannot be written is told before a word is read; one that fails as it is written
        // comes after the report.
        {.name = "compare_svg_in_no_such_directory",
         .stderrText = "hashchain-compare: no/such/dir.svg: No such file or directory\n", .status = 1,
         .binary = COMPARE_BINARY, .args = {"-n", "97,98", "--svg=no/such/dir.svg", "compare_words.in"}},
        {.name = "compare_svg_is_a_directory", .stderrText = "hashchain-compare: .: Is a directory\n", .status = 1,
         .binary = COMPARE_BINARY, .args = {"--csv", "-n", "3,7", "--svg", ".", "compare_part1.in", "compare_part2.in"}},
        usageError("compare_svg_is_an_input", COMPARE_BINARY, {"--svg", "compare_part2.in", "compare_part1.in",
                   "compare_part2.in"}, "hashchain-compare: --svg would overwrite the input file compare_part2.in\n"),
        // Standard input is an input too, and so is any other name of an input's file.
        {.name = "compare_svg_is_standard_input", .input = "compare_words",
         .stderrText = "hashchain-compare: --svg would overwrite the input file compare_words.in\n" + tryCompare,
         .status = 2, .binary = COMPARE_BINARY, .args = {"--svg", "compare_words.in"}, .ownFolder = true},
        {.name = "compare_svg_is_a_link_to_standard_input", .input = "compare_words",
         .stderrText = "hashchain-compare: --svg would overwrite the input file words.svg\n" + tryCompare,
         .status = 2, .binary = COMPARE_BINARY, .args = {"--svg", "words.svg", "-"},
         .placed = {{.name = "words.svg", .target = "compare_words.in"}}},
        // Nor is the file standard output or standard error is written to replaced, by any of its names.
        usageError("compare_svg_is_standard_output", COMPARE_BINARY, {"--svg", "/dev/stdout", "compare_words.in"},
                   "hashchain-compare: --svg would overwrite /dev/stdout, the file standard output is written to\n"),
        usageError("compare_svg_is_standard_error", COMPARE_BINARY, {"--csv", "--svg=/proc/self/fd/2", "compare_words.in"},
                   "hashchain-compare: --svg would overwrite /proc/self/fd/2, the file standard error is written to\n"),
        usageError("compare_svg_empty_name", COMPARE_BINARY, {"--svg", "", "compare_words.in"},
                   "hashchain-compare: --svg needs a file name, or - for standard output\n"),
        // A name as long as a name may be, whose picture is written beside it first.
        {.name = "compare_svg_longest_name", .stdoutFile = "compare_sweep_97_98.out", .binary = COMPARE_BINARY,
         .args = {"-n", "97,98", "--svg", std::string(251, 'p') + ".svg", "compare_words.in"}, .ownFolder = true},
        // A file the user may not write, as > would say, before a word is read.
        {.name = "compare_svg_write_protected", .stderrText = "hashchain-compare: picture.svg: Permission denied\n",
         .status = 1, .binary = COMPARE_BINARY, .args = {"--svg", "picture.svg", "compare_words.in"},
         .placed = {{.name = "picture.svg", .mode = 0444}}, .unprivileged = true},
        // Where no file can be made, whoever runs it, with the reason the system gives.
        {.name = "compare_svg_where_no_file_can_be_made",
         .stderrText = "hashchain-compare: /proc/picture.svg: No such file or directory\n", .status = 1,
         .binary = COMPARE_BINARY, .args = {"--svg", "/proc/picture.svg", "compare_words.in"}},
        // A file the user may write in a folder that takes no new file: it cannot be replaced.
        {.name = "compare_svg_in_a_folder_that_takes_no_file",
         .stderrText = "hashchain-compare: picture.svg: cannot make a file beside it: Permission denied\n",
         .status = 1, .binary = COMPARE_BINARY, .args = {"--svg", "picture.svg", "compare_words.in"},
         .placed = {{.name = "picture.svg", .mode = 0666}}, .folderMode = 0555, .unprivileged = true},
        {.name = "compare_svg_to_standard_output", .stdoutFile = "compare_svg_to_standard_output.out",
         .binary = COMPARE_BINARY, .args = {"-n", "97,98", "--svg", "-", "compare_words.in"}},
        // A file that cannot be read is no part of the picture, nor of its title.
        {.name = "compare_svg_names_only_the_files_read", .stdoutFile = "compare_svg_to_standard_output.out",
         .stderrText = "hashchain-compare: missing.in: No such file or directory\n", .status = 1,
         .binary = COMPARE_BINARY, .args = {"-n", "97,98", "--svg", "-", "missing.in", "compare_words.in"}},
        // A title too long for the picture is cut to fit above it, and whole in its <title>.
        compare("compare_svg_title_of_many_files", {"-n", "97,98", "--svg=-", "compare_words.in", "compare_words.in",
                                                    "compare_words.in", "compare_words.in", "compare_words.in"}),
        {.name = "compare_svg_says_what_is_left_out", .stdoutFile = "compare_svg_negative.out",
         .binary = COMPARE_BINARY, .args = {"-n", "10", "--svg", "-", "compare_negative.in"}},
        usageError("compare_svg_to_standard_output_with_csv", COMPARE_BINARY, {"--csv", "--svg=-", "compare_words.in"},
                   "hashchain-compare: --svg - does not go with --csv: both would be standard output\n"),
        {.name = "compare_svg_to_dev_full", .stdoutFile = "compare_one_size.out",
         .stderrText = "hashchain-compare: /dev/full: No space left on device\n", .status = 1,
         .binary = COMPARE_BINARY, .args = {"--svg=/dev/full", "compare_words.in"}},
        // Other hashes than the program's two, in the order named; naming the two is the default.
        {.name = "compare_hash_default_named", .stdoutFile = "compare_one_size.out", .binary = COMPARE_BINARY,
         .args = {"--hash=" + hashList(ownHashes), "compare_words.in"}},
        compare("compare_hash_fnv1a_poly31", {"--hash=fnv1a,poly31", "compare_words.in"}),
        compare("compare_hash_csv", {"--csv", "--hash", "poly31,fnv1a", "-n", "3,7,2147483647", "compare_words.in"}),
        compare("compare_every_hash_sweep", {"--hash=" + hashList(everyHash), "-n", "1-12,97", "compare_words.in"}),
        compare("compare_every_hash_fullest",
                {"--hash=" + everyHashAfter({Hash::poly31, Hash::myHash2, Hash::fnv1a}), "-n", "5", "--fullest=2",
                 "compare_words.in", "compare_negative.in"}),
        compare("compare_every_hash_chain_picture",
                {"--hash=" + hashList(everyHash), "-n", "10", "--svg=-", "compare_negative.in"}),
        compare("compare_hash_sweep_picture", {"--hash=fnv1a,myHash", "-n", "1-12,97", "--svg=-", "compare_words.in"}),
        // The sum at a size above every short word's sum: anagrams in one bucket, the high buckets empty.
        compare("compare_hash_sum", {"--hash=sum,myHash", "-n", "1000", "--fullest=1", "compare_words.in"}),
        usageError("compare_hash_unknown", COMPARE_BINARY, {"--hash=md5", "compare_words.in"},
                   "hashchain-compare: invalid hash 'md5'" + hashHint),
        usageError("compare_hash_twice", COMPARE_BINARY, {"--hash=myHash2,poly31,myHash2", "compare_words.in"},
                   "hashchain-compare: hash 'myHash2' named twice in 'myHash2,poly31,myHash2'\n"),
        usageError("compare_hash_empty", COMPARE_BINARY, {"--hash=", "compare_words.in"},
                   "hashchain-compare: invalid hash ''" + hashHint),
        // An empty name is told by the list it stands in.
        usageError("compare_hash_empty_in_a_list", COMPARE_BINARY, {"--hash=poly31,", "compare_words.in"},
                   "hashchain-compare: invalid hash '' in 'poly31,'" + hashHint),
        // The number of threads changes nothing but the time; no progress on a file.
        {.name = "compare_jobs_1", .stdoutFile = "compare_sweep.out", .binary = COMPARE_BINARY,
         .args = {"-j", "1", "--sizes=1-12,97", "compare_words.in"}},
        {.name = "compare_jobs_8", .stdoutFile = "compare_sweep.out", .binary = COMPARE_BINARY,
         .args = {"--jobs=8", "--sizes=1-12,97", "compare_words.in"}},
        {.name = "compare_jobs_beyond_the_processors", .stdoutFile = "compare_many_keys.out",
         .binary = COMPARE_BINARY, .args = {"-j", "1024", "-n", "1-300", manyKeysFile()}},
        {.name = "compare_no_progress", .stdoutFile = "compare_sweep.out", .binary = COMPARE_BINARY,
         .args = {"--no-progress", "-j8", "--sizes=1-12,97", "compare_words.in"}},
        usageError("compare_jobs_zero", COMPARE_BINARY, {"-j", "0", "compare_words.in"},
                   "hashchain-compare: invalid number of jobs '0': expected a whole number from 1 to 1024\n"),
        usageError("compare_jobs_too_many", COMPARE_BINARY, {"--jobs=1025", "compare_words.in"},
                   "hashchain-compare: invalid number of jobs '1025': expected a whole number from 1 to 1024\n"),
        usageError("compare_svg_without_file", COMPARE_BINARY, {"compare_words.in", "--svg"},
                   "hashchain-compare: option '--svg' requires an argument\n"),
        {.name = "compare_no_words", .input = "only_whitespace", .stderrText = "hashchain-compare: no words read\n",
         .status = 1, .binary = COMPARE_BINARY},
        {.name = "compare_stdout_dev_full", .out = Out::DevFull,
         .stderrText = "hashchain-compare: write error: No space left on device\n", .status = 1,
         .binary = COMPARE_BINARY, .args = {"compare_words.in"}},
        {.name = "compare_stdout_closed", .out = Out::Closed,
         .stderrText = "hashchain-compare: write error: Bad file descriptor\n", .status = 1, .binary = COMPARE_BINARY,
         .args = {"compare_words.in"}},
        {.name = "compare_reader_leaves", .out = Out::ReaderLeaves, .status = 128 + SIGPIPE, .binary = COMPARE_BINARY,
         .args = {"--csv", "-n", "1-100000", "compare_words.in"}},
    };
    rows.insert(rows.end(), widths.begin(), widths.end());
    return rows;
}

const std::string z400(400, 'z');

// hashchain --hash, and hashchain-explain.
std::vector<Fixture> hashesExplained() {
    return {
        {.name = "hashchain_hash_myhash_as_without_it", .input = "worked_example", .stdoutFile = "worked_example.out",
         .args = {"--hash=myHash"}},
        {.name = "hashchain_hash_myhash2_anagrams", .input = "hash_myhash2_anagrams",
         .stdoutFile = "hash_myhash2_anagrams.out", .args = {"--hash", "myHash2"}},
        {.name = "hashchain_hash_myhash2_negative", .input = "hash_myhash2_negative",
         .stdoutFile = "hash_myhash2_negative.out", .args = {"--hash=myHash2"}},
        {.name = "hashchain_hash_sum_anagrams", .input = "hash_sum_anagrams", .stdoutFile = "hash_sum_anagrams.out",
         .args = {"--hash=sum"}},
        {.name = "hashchain_hash_poly31", .input = "worked_example", .stdoutFile = "hash_poly31.out",
         .args = {"--hash=poly31"}},
        {.name = "hashchain_hash_fnv1a", .input = "worked_example", .stdoutFile = "hash_fnv1a.out",
         .args = {"--hash", "fnv1a"}},
        usageError("hashchain_invalid_hash", HASHCHAIN_BINARY, {"--hash=md5"},
                   "hashchain: invalid hash 'md5'" + hashHint),
        usageError("hashchain_hash_is_case_sensitive", HASHCHAIN_BINARY, {"--hash=myhash2"},
                   "hashchain: invalid hash 'myhash2'" + hashHint),
        usageError("hashchain_hash_without_name", HASHCHAIN_BINARY, {"--hash"},
                   "hashchain: option '--hash' requires an argument\n"),

        {.name = "explain_help", .stdoutFile = "explain_help.out", .binary = EXPLAIN_BINARY, .args = {"--help"}},
        {.name = "explain_version", .stdoutText = "hashchain-explain " HASHCHAIN_VERSION "\n", .binary = EXPLAIN_BINARY,
         .args = {"--version"}},
        {.name = "explain_abcde_ebcda", .stdoutFile = "explain_abcde_ebcda.out", .binary = EXPLAIN_BINARY,
         .args = {"-n", "10,16", "abcde", "ebcda"}},
        // At a power of two up to 256, what the explanation says of lane 0 holds for the word explained.
        {.name = "explain_hello_at_powers_of_two", .stdoutFile = "explain_hello_at_powers_of_two.out",
         .binary = EXPLAIN_BINARY, .args = {"-n", "16,256", "hello", "hxllo", "a"}},
        // Two hashes people use, explained beside or in place of the program's own.
        {.name = "explain_poly31_and_fnv1a", .stdoutFile = "explain_poly31_and_fnv1a.out", .binary = EXPLAIN_BINARY,
         .args = {"--hash=poly31,fnv1a", "-n", "10,16", "Aa", "BB", "a-word-of-22-bytes-too"}},
        // The hash worked out by hand: cat at 7 and at a size above every sum of 3 bytes, and a byte of 0x80 or above.
        {.name = "explain_sum", .stdoutFile = "explain_sum.out", .binary = EXPLAIN_BINARY,
         .args = {"--hash=sum", "-n", "7,1000", "cat", "caf\xC3\xA9"}},
        // A run of sizes is named as the size list names it, and one bucket is one.
        {.name = "explain_sum_over_a_run_of_sizes", .stdoutFile = "explain_sum_over_a_run_of_sizes.out",
         .binary = EXPLAIN_BINARY, .args = {"--hash=sum,myHash2", "-n", "1,254-258,1000", "a"}},
        {.name = "explain_every_hash", .stdoutFile = "explain_every_hash.out", .binary = EXPLAIN_BINARY,
         .args = {"--hash", everyHashAfter({Hash::fnv1a, Hash::myHash2}), "hello"}},
        usageError("explain_hash_unknown", EXPLAIN_BINARY, {"--hash=myHash,md5", "cat"},
                   "hashchain-explain: invalid hash 'md5'" + hashHint),
        usageError("explain_hash_twice", EXPLAIN_BINARY, {"--hash=fnv1a,poly31,fnv1a", "cat"},
                   "hashchain-explain: hash 'fnv1a' named twice in 'fnv1a,poly31,fnv1a'\n"),
        usageError("explain_hash_empty_in_a_list", EXPLAIN_BINARY, {"--hash=myHash,,fnv1a", "cat"},
                   "hashchain-explain: invalid hash '' in 'myHash,,fnv1a'" + hashHint),
        {.name = "explain_empty_word", .stdoutFile = "explain_empty_word.out", .binary = EXPLAIN_BINARY, .args = {""}},
        {.name = "explain_high_bytes_from_standard_input", .input = "explain_high_bytes",
         .stdoutFile = "explain_high_bytes.out", .binary = EXPLAIN_BINARY},
        {.name = "explain_eight_and_twelve_z", .stdoutFile = "explain_eight_and_twelve_z.out", .binary = EXPLAIN_BINARY,
         .args = {"zzzzzzzz", "zzzzzzzzzzzz"}},
        {.name = "explain_400_z", .stdoutFile = "explain_400_z.out", .binary = EXPLAIN_BINARY,
         .args = {"-n", "10,7,1", z400}},
        {.name = "explain_anagrams", .stdoutFile = "explain_anagrams.out", .binary = EXPLAIN_BINARY,
         .args = {"cat", "act", "tac"}},
        {.name = "explain_large_sizes", .stdoutFile = "explain_large_sizes.out", .binary = EXPLAIN_BINARY,
         .args = {"--sizes=2147483647,1024,1000,256", "dog"}},
        usageError("explain_bad_size_list", EXPLAIN_BINARY, {"-n", "10,0", "cat"},
                   "hashchain-explain: invalid size list '10,0': '0' is not a size from 1 to 2147483647\n"),
        usageError("explain_size_list_cut_short", EXPLAIN_BINARY, {"-n", longSizeList},
                   "hashchain-explain: invalid size list '" + longSizeList.substr(0, 60) +
                       "'...: 'x' is not a whole number nor a range A-B\n"),
        usageError("explain_operand_with_a_space", EXPLAIN_BINARY, {"cat", "a b"},
                   "hashchain-explain: \"a b\" is not one word: it holds whitespace\n"),
        usageError("explain_operand_with_a_newline", EXPLAIN_BINARY, {"caf\xC3\xA9\n"},
                   "hashchain-explain: \"caf\\xC3\\xA9\\x0A\" is not one word: it holds whitespace\n"),
        usageError("explain_unrecognized_option", EXPLAIN_BINARY, {"--csv"},
                   "hashchain-explain: unrecognized option '--csv'\n"),
        {.name = "explain_no_words", .input = "only_whitespace", .stderrText = "hashchain-explain: no words read\n",
         .status = 1, .binary = EXPLAIN_BINARY},
        {.name = "explain_stdin_a_directory", .in = In::Directory,
         .stderrText = "hashchain-explain: -: Is a directory\n", .status = 1, .binary = EXPLAIN_BINARY},
        {.name = "explain_stdout_dev_full", .out = Out::DevFull,
         .stderrText = "hashchain-explain: write error: No space left on device\n", .status = 1,
         .binary = EXPLAIN_BINARY, .args = {"cat"}},
        {.name = "explain_reader_leaves", .in = In::Endless, .out = Out::ReaderLeaves, .status = 128 + SIGPIPE,
         .binary = EXPLAIN_BINARY},
    };
}

std::vector<Fixture> fixtures() {
    std::vector<Fixture> rows = {
        transcript("worked_example"),
        transcript("words_on_one_line"),
        transcript("crlf_line_ends"),
        transcript("every_separator_no_final_newline"),
        transcript("one_bucket_head_only"),
        transcript("ten_buckets"),
        transcript("size_with_spaces_and_plus"),
        transcript("size_then_word_without_space"),
        transcript("size_with_decimal_point"),
        transcript("nul_and_high_bytes"),
        transcript("end_of_input_after_size"),
        transcript("size_largest"),  // 2^31 - 1 buckets, allocated but never touched
        badSize("empty_input", "missing table size"),
        badSize("only_whitespace", "missing table size"),
        badSize("size_not_a_number", "table size is not a whole number"),
        badSize("size_lone_sign", "table size is not a whole number"),
        badSize("size_sign_then_space", "table size is not a whole number"),
        badSize("size_zero", "table size out of range"),
        badSize("size_negative", "table size out of range"),
        badSize("size_just_too_large", "table size out of range"),
        badSize("size_far_too_large", "table size out of range"),
        brokenStream("stdin_is_a_directory", In::Directory, Out::Captured, "hashchain: read error: Is a directory\n"),
        brokenStream("stdin_closed", In::Closed, Out::Captured, "hashchain: read error: Bad file descriptor\n"),
        brokenStream("stdin_write_only", In::WriteOnly, Out::Captured, "hashchain: read error: Bad file descriptor\n"),
        brokenStream("stdout_dev_full", In::File, Out::DevFull, "hashchain: write error: No space left on device\n"),
        brokenStream("stdout_closed", In::File, Out::Closed, "hashchain: write error: Bad file descriptor\n"),
        brokenStream("output_full_mid_listing", In::Endless, Out::SizeLimited,
                     "hashchain: write error: File too large\n"),
        {.name = "compare_output_past_the_file_size_limit", .out = Out::SizeLimited,
         .stderrText = "hashchain-compare: write error: File too large\n", .status = 1, .binary = COMPARE_BINARY,
         .args = {"--csv", "-n", "1-1000", "compare_words.in"}},
        {.name = "explain_output_past_the_file_size_limit", .out = Out::SizeLimited,
         .stderrText = "hashchain-explain: write error: File too large\n", .status = 1, .binary = EXPLAIN_BINARY,
         .args = {"-n", "1-1000", "cat"}},
        {.name = "reader_leaves", .in = In::Endless, .out = Out::ReaderLeaves, .status = 128 + SIGPIPE},
        // Standard input or output left non-blocking is waited for, in every program.
        {.name = "input_non_blocking", .input = "worked_example", .in = In::NonBlocking,
         .stdoutFile = "worked_example.out"},
        {.name = "compare_input_non_blocking", .input = "compare_words", .in = In::NonBlocking,
         .stdoutFile = "compare_one_size.out", .binary = COMPARE_BINARY},
        {.name = "explain_input_non_blocking", .input = "explain_high_bytes", .in = In::NonBlocking,
         .stdoutFile = "explain_high_bytes.out", .binary = EXPLAIN_BINARY},
        {.name = "compare_output_non_blocking", .out = Out::NonBlocking, .stdoutFile = "compare_many_keys.out",
         .binary = COMPARE_BINARY, .args = {"-j", "1", "-n", "1-300", manyKeysFile()}},
        {.name = "explain_output_non_blocking", .out = Out::NonBlocking, .stdoutFile = "explain_poly31_and_fnv1a.out",
         .binary = EXPLAIN_BINARY, .args = {"--hash=poly31,fnv1a", "-n", "10,16", "Aa", "BB", "a-word-of-22-bytes-too"}},
        {.name = "reader_leaves_sigpipe_ignored", .in = In::Endless, .out = Out::ReaderLeaves,
         .stderrText = "hashchain: write error: Broken pipe\n", .status = 1, .ignoreSigpipe = true},
    };
#ifndef HASHCHAIN_SANITIZED  // the sanitizers reserve far more address space than this
    // A word longer than the memory the process may have: the prompt line is
    // ended and the program says why it stops.
    rows.push_back({.name = "word_larger_than_memory", .in = In::Endless, .stdoutText = endedPrompt(5),
                    .stderrText = "hashchain: out of memory\n", .status = 1, .endless = endlessWord("5\n"),
                    .addressSpace = memoryLimit});
    rows.push_back({.name = "compare_word_larger_than_memory", .in = In::Endless,
                    .stderrText = "hashchain-compare: out of memory\n", .status = 1, .endless = endlessWord(""),
                    .addressSpace = memoryLimit, .binary = COMPARE_BINARY});
    rows.push_back({.name = "explain_word_larger_than_memory", .in = In::Endless,
                    .stderrText = "hashchain-explain: out of memory\n", .status = 1, .endless = endlessWord(""),
                    .addressSpace = memoryLimit, .binary = EXPLAIN_BINARY});
    // A sweep on several threads where the threads cannot be had: no room
    // for another stack of 1 GiB, or no process left to the user. It is
    // measured on fewer threads, down to this one, with the same bytes.
    const std::vector<std::string> threadedSweep = {"-j", "4", "-n", "1-300", manyKeysFile()};
    rows.push_back({.name = "compare_jobs_without_room_for_a_stack", .stdoutFile = "compare_many_keys.out",
                    .addressSpace = rlim_t{512} << 20, .stackSize = rlim_t{1} << 30, .binary = COMPARE_BINARY,
                    .args = threadedSweep});
    rows.push_back({.name = "compare_jobs_without_a_process_to_spare", .stdoutFile = "compare_many_keys.out",
                    .processLimit = 1, .binary = COMPARE_BINARY, .args = threadedSweep});
    rows.push_back({.name = "size_too_large_to_allocate", .input = "size_largest",
                    .stdoutFile = "size_too_large_to_allocate.out",
                    .stderrText = "hashchain: cannot allocate a table of 2147483647 buckets: Cannot allocate memory\n",
                    .status = 1, .addressSpace = rlim_t{256} << 20});
#endif
    for (Fixture& row : commandLines()) {
        rows.push_back(std::move(row));
    }
    for (Fixture& row : hashesExplained()) {
        rows.push_back(std::move(row));
    }
    return rows;
}

// clang-format on

class EndToEnd : public testing::TestWithParam<Fixture> {};

// With UPDATE_GOLDEN set, the expected standard output files are written
// from what the programs write, in place of being compared: after a change
// that means to change them, `git diff tests/e2e` then shows what it changed.
bool updatingGolden() {
    const char* update = std::getenv("UPDATE_GOLDEN");
    return update != nullptr && *update != '\0';
}

void writeGolden(const std::string& file, const std::string& bytes) {
    const int fd = ::open(fixturePath(file).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << file;
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

TEST_P(EndToEnd, wholeTranscript) {
    const Fixture& f = GetParam();
    const Result result = run(f);
    if (runsUnprivileged(f) && result.status == cannotRunUnprivileged) {
        GTEST_SKIP() << "cannot run the program as an unprivileged user here: " << result.err;
    }
    const bool compared = f.out == Out::Captured || f.out == Out::NonBlocking;
    if (compared && !f.stdoutFile.empty() && updatingGolden()) {
        writeGolden(f.stdoutFile, result.out);
    } else if (compared) {
        EXPECT_EQ(result.out, f.stdoutFile.empty() ? f.stdoutText : slurp(fixturePath(f.stdoutFile)));
    }
    if (f.out == Out::SizeLimited) {
        EXPECT_EQ(result.out.size(), outputLimit);
    }
    EXPECT_EQ(result.err, f.stderrText);
    EXPECT_EQ(result.status, f.status);
}

INSTANTIATE_TEST_SUITE_P(fixtures, EndToEnd, testing::ValuesIn(fixtures()),
                         [](const testing::TestParamInfo<Fixture>& row) { return row.param.name; });

// A picture is written whole or not at all: one that fails as it is written
// (here, past a limit on file sizes) leaves the older picture as it was and
// nothing beside it; one that is written replaces it.
TEST(comparePicture, writtenWholeOrNotAtAll) {
    char folder[] = "/tmp/hashchain-e2e-picture-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string picture = std::string(folder) + "/sweep.svg";
    const auto writeOlder = [&] {
        const int fd = ::open(picture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::write(fd, "older", 5);
        ::close(fd);
    };
    const auto entries = [&] {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(folder)) {
            while (const dirent* entry = ::readdir(dir)) {
                if (entry->d_name[0] != '.' || std::strlen(entry->d_name) > 2) names.emplace_back(entry->d_name);
            }
            ::closedir(dir);
        }
        return names;
    };
    writeOlder();
    const Fixture failing = {.out = Out::SizeLimited,
                             .binary = COMPARE_BINARY,
                             .args = {"--csv", "-n", "1-12", "--svg", picture, "compare_words.in"}};
    const Result failed = run(failing);
    EXPECT_EQ(failed.err, "hashchain-compare: " + picture + ": File too large\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(slurp(picture), "older");
    EXPECT_EQ(entries(), std::vector<std::string>{"sweep.svg"});

    const Fixture succeeding = {.binary = COMPARE_BINARY,
                                .args = {"--csv", "-n", "1-12", "--svg", picture, "compare_words.in"}};
    EXPECT_EQ(run(succeeding).status, 0);
    EXPECT_TRUE(slurp(picture).starts_with("<?xml"));
    EXPECT_EQ(entries(), std::vector<std::string>{"sweep.svg"});
    ::unlink(picture.c_str());
    ::rmdir(folder);
}

// A picture aimed at the file that standard output or error is appended
// to, by its own name, is refused before a word is read: the file keeps its
// earlier lines, and gets only the message when it is standard error's.
TEST(comparePicture, neverReplacesTheFileItsOutputIsAppendedTo) {
    for (const int appendedTo : {STDOUT_FILENO, STDERR_FILENO}) {
        char made[] = "/tmp/hashchain-e2e-append-XXXXXX";
        ASSERT_NE(::mkdtemp(made), nullptr);
        const std::string folder = made, notes = folder + "/notes.txt", words = fixturePath("compare_words.in");
        const std::string earlier = "earlier lines\n";
        const int appended = ::open(notes.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_EQ(::write(appended, earlier.data(), earlier.size()), static_cast<ssize_t>(earlier.size()));
        const int other = temporaryFile();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(appended, appendedTo);
            ::dup2(other, appendedTo == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO);
            ::execl(COMPARE_BINARY, COMPARE_BINARY, "--svg", notes.c_str(), words.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const std::string said = "hashchain-compare: --svg would overwrite " + notes + ", the file standard " +
                                 (appendedTo == STDOUT_FILENO ? "output" : "error") + " is written to\n" + tryCompare;
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << appendedTo;
        EXPECT_EQ(slurp(notes), earlier + (appendedTo == STDERR_FILENO ? said : "")) << appendedTo;
        EXPECT_EQ(slurpFd(other), appendedTo == STDOUT_FILENO ? said : "") << appendedTo;
        ::close(appended);
        ::close(other);
        ::unlink(notes.c_str());
        ::rmdir(folder.c_str());
    }
}

// A symbolic link that names no file is followed as > follows it: the
// picture is written where it leads, the new file made beside that, and the
// link stays a link. A loop of links, or one into no folder, is refused
// before a word is read, with the system's reason.
TEST(comparePicture, aLinkThatNamesNoFileIsFollowed) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> links;  // name, and what it names
        std::string written;                                     // the file made, "" for none
        std::string why;                                         // why the picture cannot be written
    };
    const std::vector<Case> cases = {
        {{{"picture.svg", "made.svg"}}, "made.svg", ""},
        {{{"picture.svg", "sub/made.svg"}}, "sub/made.svg", ""},
        {{{"picture.svg", "sub/link.svg"}, {"sub/link.svg", "../made.svg"}}, "made.svg", ""},
        {{{"picture.svg", "@/sub/made.svg"}}, "sub/made.svg", ""},  // @ is the folder
        {{{"picture.svg", "loop.svg"}, {"loop.svg", "picture.svg"}}, "", "Too many levels of symbolic links"},
        {{{"picture.svg", "no/such/made.svg"}}, "", "No such file or directory"},
    };
    for (const Case& c : cases) {
        char made[] = "/tmp/hashchain-e2e-link-XXXXXX";
        ASSERT_NE(::mkdtemp(made), nullptr);
        const std::string folder = made;
        ::mkdir((folder + "/sub").c_str(), 0755);
        for (const auto& [name, to] : c.links) {
            const std::string target = to.starts_with("@") ? folder + to.substr(1) : to;
            ASSERT_EQ(::symlink(target.c_str(), (folder + "/" + name).c_str()), 0) << name;
        }
        const std::string picture = folder + "/picture.svg";
        const Result result =
            run({.binary = COMPARE_BINARY, .args = {"--csv", "-n", "3", "--svg", picture, "compare_words.in"}});
        const std::string label = c.links.back().second;
        EXPECT_EQ(result.err, c.why.empty() ? "" : "hashchain-compare: " + picture + ": " + c.why + "\n") << label;
        EXPECT_EQ(result.status, c.why.empty() ? 0 : 1) << label;
        std::set<std::string> names;  // every file but the links, with its folder
        for (const std::string sub : {"", "sub/"}) {
            if (DIR* dir = ::opendir((folder + "/" + sub).c_str())) {
                while (const dirent* entry = ::readdir(dir)) {
                    const std::string name = sub + entry->d_name;
                    struct stat info;
                    if (::lstat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
                        names.insert(name);
                    }
                }
                ::closedir(dir);
            }
        }
        EXPECT_EQ(names, c.written.empty() ? std::set<std::string>{} : std::set<std::string>{c.written}) << label;
        if (!c.written.empty()) {
            EXPECT_TRUE(slurp(folder + "/" + c.written).starts_with("<?xml")) << label;
        }
        for (const auto& [name, to] : c.links) {
            char named[4096];
            const ssize_t length = ::readlink((folder + "/" + name).c_str(), named, sizeof named);
            EXPECT_GT(length, 0) << name << " is no longer a link";
            ::unlink((folder + "/" + name).c_str());
        }
        if (!c.written.empty()) ::unlink((folder + "/" + c.written).c_str());
        ::rmdir((folder + "/sub").c_str());
        ::rmdir(made);
    }
}

#ifndef HASHCHAIN_SANITIZED  // the sanitizers reserve far more address space than any limit here
// 400,000 distinct words, so many that a size's chain lengths take megabytes:
// written once, to a file of its own.
const std::string& fillingKeysFile() {
    static const std::string path = writtenKeys("filling-keys", 400000);
    // Registered once the name is made, so that it runs before the name is destroyed.
    [[maybe_unused]] static const int removedAtExit = std::atexit([] { ::unlink(fillingKeysFile().c_str()); });
    return path;
}

// A sweep on every processor under a limit on the address space, where the
// threads that start run out of memory as they measure: from the least
// space in which one thread measures it to past the room for another
// thread's stack and counters, each run writes what one thread writes.
TEST(compareUnderAMemoryLimit, aThreadedSweepWritesWhatOneThreadWrites) {
    constexpr rlim_t mebibyte = rlim_t{1} << 20;
    Fixture oneThread = {.stackSize = 8 * mebibyte,  // each thread's, whatever the harness has
                         .binary = COMPARE_BINARY,
                         .args = {"-j", "1", "-n", "1-300", fillingKeysFile()}};
    const std::string expected = run(oneThread).out;
    ASSERT_FALSE(expected.empty());
    rlim_t tooLittle = 16 * mebibyte, enough = 512 * mebibyte;
    while (enough - tooLittle > mebibyte / 2) {
        oneThread.addressSpace = (tooLittle + enough) / 2;
        (run(oneThread).status == 0 ? enough : tooLittle) = oneThread.addressSpace;
    }
    Fixture everyProcessor = oneThread;
    everyProcessor.args[1] = "1024";
    for (rlim_t more = 0; more <= 8 * mebibyte; more += mebibyte) {
        everyProcessor.addressSpace = enough + more;
        const Result result = run(everyProcessor);
        EXPECT_EQ(result.out, expected) << "with " << more / mebibyte << " MiB more than one thread needs";
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}
#endif

// At a terminal: standard input is a pseudo-terminal in canonical mode, where
// Ctrl-D after a partial line hands that partial line over, and Ctrl-D at the
// start of a line makes read(2) return 0. Standard output is captured.
struct Typing {
    std::string name;
    std::string binary;
    std::vector<std::string> args;
    std::string typed;  // \x04 is Ctrl-D
    std::string stdoutText;
};

void PrintTo(const Typing& t, std::ostream* os) {
    *os << t.name;
}

// The exit status, or 128 + the signal; a program still waiting after the
// timeout is killed, which shows as 128 + SIGKILL.
int waitAtMost(pid_t child, int seconds) {
    int wstatus = 0;
    for (int tick = 0; tick < seconds * 100; ++tick) {
        if (::waitpid(child, &wstatus, WNOHANG) == child) {
            return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        }
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &wstatus, 0);
    return 128 + SIGKILL;
}

Result runAtTerminal(const Typing& t) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    ::grantpt(master);
    ::unlockpt(master);
    const std::string terminal = ::ptsname(master);
    const int outFile = temporaryFile(), errFile = temporaryFile();
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();  // a session of its own, so that the terminal becomes its controlling one
        const int slave = ::open(terminal.c_str(), O_RDWR);
        ::dup2(slave, 0);
        ::dup2(outFile, 1);
        ::dup2(errFile, 2);
        ::close(master);
        std::vector<char*> argv = {const_cast<char*>(t.binary.c_str())};
        for (const std::string& arg : t.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (::chdir(FIXTURE_DIR) != 0) ::_exit(126);
        ::execv(t.binary.c_str(), argv.data());
        ::_exit(127);
    }
    // The line discipline keeps what is typed, each Ctrl-D ending one read,
    // until the program reads it, so it can all be typed at once.
    EXPECT_EQ(::write(master, t.typed.data(), t.typed.size()), static_cast<ssize_t>(t.typed.size()));
    const int status = waitAtMost(child, 10);
    ::close(master);
    Result result{slurpFd(outFile), slurpFd(errFile), status};
    ::close(outFile);
    ::close(errFile);
    return result;
}

const std::string sizeOneAbc =
    "Hash Table - Separate Chaining (Practice - solved)\n"
    "Enter an INTEGER SIZE for your hash table: Your hash function will create values from zero to 0\n"
    "Enter a key word to insert: Your key word hashed to 0\n"
    "Bucket #0| abc:1, \n"
    "Enter a key word to insert: \n";

const std::vector<Typing> typings = {
    {"ctrl_d_at_an_empty_prompt",
     HASHCHAIN_BINARY,
     {},
     "1\n\x04",
     "Hash Table - Separate Chaining (Practice - solved)\n"
     "Enter an INTEGER SIZE for your hash table: Your hash function will create values from zero to 0\n"
     "Enter a key word to insert: \n"},
    {"ctrl_d_after_a_line", HASHCHAIN_BINARY, {}, "1\nabc\n\x04", sizeOneAbc},
    // The first Ctrl-D hands abc over, the second ends the input: no third.
    {"ctrl_d_twice_after_a_partial_word", HASHCHAIN_BINARY, {}, "1\nabc\x04\x04", sizeOneAbc},
    {"compare_ctrl_d_twice_after_a_partial_word",
     COMPARE_BINARY,
     {"--csv", "-n", "1"},
     "cat dog\x04\x04",
     "size,hash,words,keys,load,used,empty,expected_empty,longest,uniformity,negative,uniformity_sd,lookup_cost,"
     "distinct_values,expected_distinct,reachable,wrapped\n"
     "1,myHash,2,2,2,1,0,0,2,1,0,0,1.5,2,1.9999999997671694,1,0\n"
     "1,myHash2,2,2,2,1,0,0,2,1,0,0,1.5,2,1.9999999997671694,1,0\n"},
};

class AtTerminal : public testing::TestWithParam<Typing> {};

TEST_P(AtTerminal, endOfInputEndsTheProgram) {
    const Typing& t = GetParam();
    const Result result = runAtTerminal(t);
    EXPECT_EQ(result.out, t.stdoutText);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(typed, AtTerminal, testing::ValuesIn(typings),
                         [](const testing::TestParamInfo<Typing>& row) { return row.param.name; });

// The terminal hashchain-compare runs at, and what else it finds there.
struct Terminal {
    unsigned short columns = 0;             // of none it tells when 0, as a bare pseudo-terminal is
    bool outputThere = false;               // standard output on the terminal too, not captured
    const char* columnsVariable = nullptr;  // COLUMNS; unset when null, as an interactive shell leaves it
    const char* term = "xterm";             // TERM, whatever the harness has
};

// hashchain-compare with standard input and standard error on one terminal,
// as a person runs it, standard output captured, in the fixture directory.
class CompareAtTerminal {
public:
    explicit CompareAtTerminal(const std::vector<std::string>& args, const Terminal& at = {})
        : outFile_(temporaryFile()) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(master_);
        ::unlockpt(master_);
        const winsize size = {.ws_row = 24, .ws_col = at.columns, .ws_xpixel = 0, .ws_ypixel = 0};
        ::ioctl(master_, TIOCSWINSZ, &size);
        const std::string terminal = ::ptsname(master_);
        child_ = ::fork();
        if (child_ == 0) {
            ::setsid();
            const int slave = ::open(terminal.c_str(), O_RDWR);
            ::dup2(slave, 0);
            ::dup2(at.outputThere ? slave : outFile_, 1);
            ::dup2(slave, 2);
            ::close(master_);
            at.columnsVariable == nullptr ? ::unsetenv("COLUMNS") : ::setenv("COLUMNS", at.columnsVariable, 1);
            ::setenv("TERM", at.term, 1);
            if (::chdir(FIXTURE_DIR) != 0) ::_exit(126);
            std::vector<char*> argv = {const_cast<char*>(COMPARE_BINARY)};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(COMPARE_BINARY, argv.data());
            ::_exit(127);
        }
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~CompareAtTerminal() {
        ::close(master_);
        ::close(outFile_);
    }

    void type(std::string_view keys) { ::write(master_, keys.data(), keys.size()); }

    // What the terminal has shown since the last call: echoed typing, progress.
    std::string shown() {
        std::string bytes;
        char chunk[4096];
        for (ssize_t got; (got = ::read(master_, chunk, sizeof chunk)) > 0;) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    // The exit status, after what is shown until then has been read.
    int status(std::string& shownUntilExit) {
        int wstatus = 0;
        for (int tick = 0; tick < 1000 && ::waitpid(child_, &wstatus, WNOHANG) != child_; ++tick) {
            shownUntilExit += shown();
            ::usleep(10000);
        }
        shownUntilExit += shown();
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }

    std::string out() const { return slurpFd(outFile_); }

private:
    int master_ = -1;
    int outFile_;
    pid_t child_ = -1;
};

// Progress comes after a second; words typed at the terminal stay in sight
// however long they take, and the progress waits until the input ends.
TEST(compareAtTerminal, progressNeverOverwritesWhatIsTyped) {
    CompareAtTerminal run({"--csv", "-n", "1"});
    run.type("cat dog");
    ::usleep(1500000);
    const std::string whileTyping = run.shown();
    EXPECT_EQ(whileTyping, "cat dog");
    run.type("\n\x04");
    std::string atTheEnd;
    EXPECT_EQ(run.status(atTheEnd), 0);
    EXPECT_EQ(atTheEnd.find("reading"), std::string::npos) << atTheEnd;
    EXPECT_NE(run.out().find("1,myHash2,2,2,"), std::string::npos);
}

// An interrupt during a long sweep clears the progress line before the
// program ends as an interrupt ends it: by erasing it, or, at a terminal
// that cannot erase, covering it with spaces.
TEST(compareAtTerminal, anInterruptClearsTheProgressLine) {
    for (const char* term : {"xterm", "dumb"}) {
        CompareAtTerminal run({"-j", "1", "-n", "1-100000", manyKeysFile()}, {.term = term});
        std::string shown;
        for (int tick = 0; tick < 500 && shown.find("measuring") == std::string::npos; ++tick) {
            ::usleep(10000);
            shown += run.shown();
        }
        ASSERT_NE(shown.find("measuring"), std::string::npos) << shown;
        run.type("\x03");  // Ctrl-C
        EXPECT_EQ(run.status(shown), 128 + SIGINT);
        if (std::string_view(term) == "dumb") {
            EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
            const std::size_t cleared = shown.rfind('\r', shown.size() - 2);  // "\r", spaces, "\r"
            ASSERT_TRUE(shown.ends_with(" \r") && cleared != std::string::npos) << shown;
            EXPECT_EQ(shown.find_first_not_of(' ', cleared + 1), shown.size() - 1) << shown;
        } else {
            EXPECT_TRUE(shown.ends_with("\r\x1b[K")) << shown;
        }
        EXPECT_EQ(run.out(), "");
    }
}

// At a terminal narrower than the progress line, with COLUMNS unset as an
// interactive shell leaves it, the line is cut to the terminal's own width,
// so that it never wraps onto lines it cannot take back.
TEST(compareAtTerminal, theProgressLineFitsTheTerminal) {
    constexpr unsigned short columns = 40;
    CompareAtTerminal run({"-j", "1", "-n", "1-100000", manyKeysFile()}, {.columns = columns});
    std::string shown;
    for (int tick = 0; tick < 500 && std::count(shown.begin(), shown.end(), '\r') < 3; ++tick) {
        ::usleep(10000);
        shown += run.shown();
    }
    run.type("\x03");  // Ctrl-C
    EXPECT_EQ(run.status(shown), 128 + SIGINT);
    ASSERT_NE(shown.find("measuring"), std::string::npos) << shown;
    std::size_t lines = 0;
    for (std::size_t start = shown.find('\r'); start != std::string::npos; start = shown.find('\r', start + 1)) {
        const std::size_t end = shown.find_first_of("\r\x1b", start + 1);
        const std::string line = shown.substr(start + 1, end == std::string::npos ? end : end - start - 1);
        EXPECT_LT(line.size(), columns) << line;
        lines += line.starts_with("hashchain-compare: ");
    }
    EXPECT_GT(lines, 0u) << shown;
}

// The report takes the width of the terminal it is written to, when COLUMNS
// is not a whole number, as ls does; COLUMNS that is one wins.
TEST(compareAtTerminal, theReportTakesTheTerminalsWidth) {
    struct Case {
        std::vector<std::string> args;
        Terminal at;
        std::string stdoutFile;
    };
    const std::vector<std::string> words = {"compare_words.in"};
    const std::vector<Case> cases = {
        {words, {.columns = 60, .outputThere = true}, "compare_columns_60.out"},
        {sweep9798, {.columns = 1000, .outputThere = true}, "compare_columns_1000.out"},
        {sweep9798, {.columns = 1000, .outputThere = true, .columnsVariable = "abc"}, "compare_columns_1000.out"},
        {sweep9798, {.columns = 1000, .outputThere = true, .columnsVariable = "80"}, "compare_sweep_97_98.out"},
        {words, {.columns = 0, .outputThere = true}, "compare_one_size.out"},
    };
    for (const Case& c : cases) {
        CompareAtTerminal run(c.args, c.at);
        std::string shown;
        EXPECT_EQ(run.status(shown), 0);
        // The terminal ends each line with a carriage return and a line feed.
        for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.erase(at, 1);
        EXPECT_EQ(shown, slurp(fixturePath(c.stdoutFile))) << c.stdoutFile << " at " << c.at.columns << " columns";
    }
}

}  // namespace
