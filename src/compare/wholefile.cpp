#include "compare/wholefile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "compare/signals.h"

namespace {

// The file's name in its directory: what follows the last slash of path.
std::string nameOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// The most links followed from one name, as the system follows them.
constexpr int mostLinks = 40;

// The file a path names, links followed, when it exists. A link that names
// no file is followed as > follows it, link by link, to the name it leads
// to, where the file is to be made; where the links lead on past mostLinks
// of them, a link is left, for the file to be refused. Else the path.
std::string resolved(const std::string& path) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) != nullptr) return real;
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 || errno != ENOENT) return path;
    std::string name = path;
    for (int links = 0; links < mostLinks && ::lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode); ++links) {
        const ssize_t length = ::readlink(name.c_str(), real, sizeof real);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof real) break;
        const std::string to(real, static_cast<std::size_t>(length));
        // A relative link leads from the folder that holds it.
        name = to.front() == '/' ? to : name.substr(0, name.size() - nameOf(name).size()) + to;
    }
    return name;
}

// Whether path is a symbolic link, which is never replaced.
bool isLink(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// What the new file's name, ".NAME.XXXXXX", adds to the target's NAME.
constexpr std::size_t temporaryAdds = 8;

// The longest name a file may have in directory.
std::size_t longestName(const std::string& directory) {
    const long longest = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    return longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
}

// The template for mkstemp(3) of the new file beside target,
// ".NAME.XXXXXX", with NAME cut short where the whole would be longer than
// a name may be: it fits wherever the target's own name does.
std::string temporaryFor(const std::string& target) {
    std::string name = nameOf(target);
    const std::size_t longest = longestName(directoryOf(target));
    if (name.size() + temporaryAdds > longest) name.resize(longest > temporaryAdds ? longest - temporaryAdds : 0);
    return target.substr(0, target.size() - nameOf(target).size()) + "." + name + ".XXXXXX";
}

// 0 when a file can be made by the template pattern, which is removed at
// once; else the errno value that says why not.
int errorMaking(std::string pattern) {
    const int fd = ending::makeTemporary(pattern);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    ending::temporaryGone();
    return 0;
}

// Why a picture cannot be written, as a message gives it after the file's
// name: the system's reason for error, said to be that of making the new
// file when it was made beside a target that exists, which the name alone
// would not explain.
std::string reason(int error, bool beside = false) {
    return (beside ? "cannot make a file beside it: " : "") + std::string(std::strerror(error));
}

// Whether this process acts as every file's owner, as the kernel lets one
// with CAP_FOWNER: whether its effective capabilities, as /proc/self/status
// tells them, hold it; where that tells nothing, whether the user is root.
bool actsAsEveryOwner() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    std::string status;
    char chunk[4096];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, chunk, sizeof chunk)) > 0;) {
        status.append(chunk, static_cast<std::size_t>(got));
    }
    if (fd >= 0) ::close(fd);
    constexpr std::string_view effective = "\nCapEff:";
    const std::size_t at = status.find(effective);
    if (at == std::string::npos) return ::geteuid() == 0;
    char* end = nullptr;
    const unsigned long long capabilities = std::strtoull(status.c_str() + at + effective.size(), &end, 16);
    if (end == status.c_str() + at + effective.size()) return ::geteuid() == 0;
    return (capabilities >> CAP_FOWNER & 1U) != 0;
}

// Why a file that exists, a regular file, cannot be replaced by the new one
// renamed over it, as a message gives it after the file's name; empty when
// it can.
std::string whyNotReplaceable(const std::string& target, const struct stat& file) {
    struct stat directory;
    if (::stat(directoryOf(target).c_str(), &directory) != 0) return {};  // then making the new file says why
    // The capability is read from /proc only where the plain rule says no.
    if (WholeFile::stickyLetsReplace(directory, file, ::geteuid(), false) || actsAsEveryOwner()) return {};
    return "cannot replace another user's file in a sticky directory: " + std::string(std::strerror(EPERM));
}

// The mode a new file gets: the old one's, or what open(2) would give.
mode_t modeFor(const struct stat* old) {
    if (old != nullptr) return old->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string WholeFile::whyNotWritable(const std::string& path) {
    const std::string target = resolved(path);
    struct stat info;
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno == ELOOP) return reason(ELOOP);
    if (exists) {
        if (S_ISDIR(info.st_mode)) return reason(EISDIR);
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return reason(errno);
        if (!S_ISREG(info.st_mode)) return {};
    } else if (nameOf(target).size() > longestName(directoryOf(target))) {
        return reason(ENAMETOOLONG);
    }
    const int error = errorMaking(temporaryFor(target));
    if (error != 0) return reason(error, exists);
    return exists ? whyNotReplaceable(target, info) : std::string();
}

bool WholeFile::stickyLetsReplace(const struct stat& directory, const struct stat& file, uid_t user,
                                  bool actsAsEveryOwner) {
    return (directory.st_mode & S_ISVTX) == 0 || file.st_uid == user || directory.st_uid == user || actsAsEveryOwner;
}

WholeFile::WholeFile(const std::string& path) : target_(resolved(path)) {
    struct stat info;
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (!exists && isLink(target_)) {
        error_ = ELOOP;  // links that lead on and on, as open(2) would say
        return;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        temporary_ = temporaryFor(target_);
        fd_ = ending::makeTemporary(temporary_);
        beside_ = exists && fd_ < 0;
        if (fd_ >= 0 && ::fchmod(fd_, modeFor(exists ? &info : nullptr)) != 0) error_ = errno;
    }
    if (fd_ < 0) {
        error_ = errno;
        temporary_.clear();
        return;
    }
    out_.emplace(OutputSink::toFd(fd_));
}

WholeFile::~WholeFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        ending::temporaryGone();
    }
}

std::string WholeFile::commit() {
    if (error_ == 0) {
        out_->flush();
        if (out_->failed()) error_ = out_->error();
    }
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && error_ == 0) error_ = errno;
    if (error_ == 0 && !temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) error_ = errno;
    if (error_ == 0 && !temporary_.empty()) {
        temporary_.clear();  // in place now: nothing to remove
        ending::temporaryGone();
    }
    return error_ == 0 ? std::string() : reason(error_, beside_);
}
