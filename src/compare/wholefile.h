// A file written whole or not at all, for a picture that takes minutes of
// measuring to make: its bytes go to a new file beside the target, which
// is renamed into place once it is written and closed, so that a failure
// leaves no partial file and an older one intact. A target that exists and
// is no regular file (a terminal, a pipe, /dev/null) cannot be replaced and
// is written in place; a link is followed to the file it names, or, as >
// follows it, to where that file is to be made when it names none yet, and
// is never replaced itself. A file replaced is replaced as a whole: another
// hard link to it keeps what it held. A signal that ends the program while
// the new file exists removes it (signals.h).
#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

#include "core/io.h"

class WholeFile {
public:
    // Why path cannot be written, as far as can be told before writing it,
    // as a message gives the reason after the file's name; empty when it
    // can. It cannot when it is a directory, when it exists and the user may
    // not write it, as > would say, when no new file can be made beside it
    // (one is made and removed at once), and when the new file could not be
    // renamed over it (stickyLetsReplace).
    static std::string whyNotWritable(const std::string& path);

    // Whether rename(2) lets user replace file, held in directory, as far as
    // the directory's sticky bit goes: in a sticky directory, as /tmp is, a
    // file is replaced only by its owner, the directory's owner, or a user
    // who acts as every file's owner (root, or any process with
    // CAP_FOWNER).
    static bool stickyLetsReplace(const struct stat& directory, const struct stat& file, uid_t user,
                                  bool actsAsEveryOwner);

    // Starts the file; failed() then tells whether it could be.
    explicit WholeFile(const std::string& path);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Whether anything failed so far.
    bool failed() const { return error_ != 0; }

    // Where the bytes go, while nothing failed.
    OutputSink& out() { return *out_; }

    // Writes out what is pending and puts the file in place; returns empty,
    // or why it failed as whyNotWritable says it, in which case nothing is
    // left behind.
    std::string commit();

private:
    std::string target_;
    std::string temporary_;  // empty when written in place
    int fd_ = -1;
    int error_ = 0;        // the errno value of what failed first
    bool beside_ = false;  // whether that was making the new file beside a target that exists
    std::optional<OutputSink> out_;
};
