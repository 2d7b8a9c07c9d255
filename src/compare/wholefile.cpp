#include "compare/wholefile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path names, links followed, when it exists; else the path.
std::string resolved(const std::string& path) {
    char real[PATH_MAX];
    return ::realpath(path.c_str(), real) != nullptr ? std::string(real) : path;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The mode a new file gets: the old one's, or what open(2) would give.
mode_t modeFor(const struct stat* old) {
    if (old != nullptr) return old->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

int WholeFile::checkWritable(const std::string& path) {
    const std::string target = resolved(path);
    struct stat info;
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return EISDIR;
        if (!S_ISREG(info.st_mode)) return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
    }
    return ::access(directoryOf(target).c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

WholeFile::WholeFile(const std::string& path) : target_(resolved(path)) {
    struct stat info;
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    } else {
        const std::size_t slash = target_.find_last_of('/');
        temporary_ = target_.substr(0, slash + 1) + "." + target_.substr(slash + 1) + ".XXXXXX";
        fd_ = ::mkstemp(temporary_.data());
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
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

int WholeFile::commit() {
    if (error_ == 0) {
        out_->flush();
        if (out_->failed()) error_ = out_->error();
    }
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && error_ == 0) error_ = errno;
    if (error_ == 0 && !temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0) error_ = errno;
    if (error_ == 0) temporary_.clear();  // in place now: nothing to remove
    return error_;
}
