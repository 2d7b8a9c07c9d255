#include "compare/wholefile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder of its own in /tmp, removed with what it holds.
class Folder {
public:
    Folder() {
        if (::mkdtemp(path_.data()) == nullptr) path_.clear();
    }
    ~Folder() {
        for (const std::string& name : names()) ::unlink((path_ + "/" + name).c_str());
        ::rmdir(path_.c_str());
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string path(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

    // The names it holds, but . and ..
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        if (DIR* dir = ::opendir(path_.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") found.push_back(name);
            }
            ::closedir(dir);
        }
        return found;
    }

private:
    std::string path_ = "/tmp/hashchain-wholefile-XXXXXX";
};

std::string contentOf(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    char chunk[256];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    if (fd >= 0) ::close(fd);
    return bytes;
}

// Every signal whose default action ends the program: sent from outside,
// and those of a fault.
std::vector<int> endingSignals() {
    std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGPIPE, SIGALRM, SIGVTALRM,
                                SIGPROF, SIGUSR1, SIGUSR2, SIGIO,   SIGXCPU, SIGPWR,  SIGSTKFLT,
                                SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGSEGV, SIGSYS};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
    return signals;
}

// A signal that ends the program while the picture is being written removes
// the file made beside the target, and the program ends by the signal: the
// older picture is all that is left.
TEST(wholeFile, aSignalThatEndsTheProgramLeavesNothingBeside) {
    for (const int signal : endingSignals()) {
        const Folder folder;
        const std::string target = folder.path("picture.svg");
        const int older = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_EQ(::write(older, "older", 5), 5);
        ::close(older);
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_DUMPABLE, 0);   // no core dump of a fault's signal, even through a pipe
            std::signal(signal, SIG_DFL);  // as a program started from a shell has it
            WholeFile file(target);
            file.out().put("<svg");
            file.out().flush();
            std::raise(signal);
            ::_exit(file.failed() ? 2 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string which = std::string(::strsignal(signal)) + " (" + std::to_string(signal) + ")";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << which << ": " << status;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"picture.svg"}) << which;
        EXPECT_EQ(contentOf(target), "older") << which;
    }
}

// A stat of the mode and owner given, as the sticky rule reads one.
struct stat owned(mode_t mode, uid_t owner) {
    struct stat info = {};
    info.st_mode = mode;
    info.st_uid = owner;
    return info;
}

// In a sticky directory, as /tmp is, rename(2) replaces a file only for its
// owner, the directory's, or one who acts as every owner; elsewhere anyone
// who may write the directory replaces any file.
TEST(wholeFile, aStickyDirectoryLetsOnlyTheOwnersReplaceAFile) {
    constexpr uid_t user = 1000, other = 1001, root = 0;
    const struct stat stickyOfRoot = owned(S_IFDIR | 01777, root), plainOfRoot = owned(S_IFDIR | 0777, root);
    const struct stat stickyOfUser = owned(S_IFDIR | 01777, user);
    const struct stat othersFile = owned(S_IFREG | 0666, other), usersFile = owned(S_IFREG | 0644, user);
    EXPECT_FALSE(WholeFile::stickyLetsReplace(stickyOfRoot, othersFile, user, false));
    EXPECT_TRUE(WholeFile::stickyLetsReplace(stickyOfRoot, othersFile, user, true));  // root, CAP_FOWNER
    EXPECT_TRUE(WholeFile::stickyLetsReplace(stickyOfRoot, usersFile, user, false));
    EXPECT_TRUE(WholeFile::stickyLetsReplace(stickyOfUser, othersFile, user, false));
    EXPECT_TRUE(WholeFile::stickyLetsReplace(plainOfRoot, othersFile, user, false));
}

// The check before a word is read refuses what the rename at the end would:
// another user's picture in a sticky directory not the user's. Root may
// replace it, and anyone their own; only root can make the file another
// user's, so it is tried as the unprivileged user then.
TEST(wholeFile, anotherUsersFileInAStickyDirectoryIsRefusedAtOnce) {
    const Folder folder;
    ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
    const std::string target = folder.path("other.svg");
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    ::close(fd);
    EXPECT_EQ(WholeFile::whyNotWritable(target), "");  // the user's own, or root's
    if (::geteuid() != 0) return;
    constexpr uid_t nobody = 65534;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
        const std::string why = WholeFile::whyNotWritable(target);
        ::_exit(::write(pipeEnds[1], why.data(), why.size()) == static_cast<ssize_t>(why.size()) ? 0 : 3);
    }
    ::close(pipeEnds[1]);
    std::string why;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) {
        why.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(why, "cannot replace another user's file in a sticky directory: Operation not permitted");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"other.svg"});
}

}  // namespace
