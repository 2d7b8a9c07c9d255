// A file written whole or not at all, for a picture that takes minutes of
// measuring to make: its bytes go to a new file beside the target, which
// is renamed into place once it is written and closed, so that a failure
// leaves no partial file and an older one intact. A target that exists and
// is no regular file (a terminal, a pipe, /dev/null) cannot be replaced and
// is written in place; a link is followed to the file it names.
#pragma once

#include <optional>
#include <string>

#include "core/io.h"

class WholeFile {
public:
    // 0 when path can be written as far as can be told before writing it:
    // it is no directory, and the directory it goes in exists and may be
    // written. Else the errno value that says why not.
    static int checkWritable(const std::string& path);

    // Starts the file; error() then tells whether it could be.
    explicit WholeFile(const std::string& path);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // 0, or the errno value of what failed so far.
    int error() const { return error_; }

    // Where the bytes go, while error() is 0.
    OutputSink& out() { return *out_; }

    // Writes out what is pending and puts the file in place; returns 0 or
    // the errno value of what failed, in which case nothing is left behind.
    int commit();

private:
    std::string target_;
    std::string temporary_;  // empty when written in place
    int fd_ = -1;
    int error_ = 0;
    std::optional<OutputSink> out_;
};
