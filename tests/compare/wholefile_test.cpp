#include "compare/wholefile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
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

}  // namespace
