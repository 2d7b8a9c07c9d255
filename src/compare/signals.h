// What the signals that end a run undo before it ends: every signal whose
// default action ends the program (SIGINT, SIGTERM and SIGHUP, as Ctrl-C,
// kill(1) and a terminal that closes send them, SIGPIPE, SIGQUIT, the
// timers', the users', the real-time ones, and a fault's; not SIGXFSZ,
// which the program ignores). One handler clears the progress line when
// one is shown and removes the file a picture is being written to when
// there is one, then ends the program as the signal would have. It does
// only what a signal handler may: it reads what was stored before it came,
// and calls write(2) and unlink(2). A signal the program was started
// ignoring stays ignored, and one another handler takes already (a
// sanitizer's, for a fault) is left to it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ending {

// Has the signals run the handler from now on, those left to their default
// action; no more once they do.
void undoOnEndingSignals();

// Writes all of text to fd, as far as it goes, with write(2) alone: what is
// written to a terminal as a courtesy, which one that fails to take it is
// no reason to stop.
void writeAll(int fd, std::string_view text);

// Clears a line of length columns at the terminal fd, the cursor left at
// its start: with the terminal's erase to the end of the line, or, where
// bySpaces (a terminal that has none), with spaces. What the handler
// writes, and what progress writes when it clears the line itself.
void clearLine(int fd, std::size_t length, bool bySpaces);

// A line of length columns is shown at the terminal fd, for the handler to
// clear as clearLine does, told before it is drawn; lineGone() once it is
// not.
void lineShown(int fd, std::size_t length, bool bySpaces);
void lineGone();

// mkstemp(3) of pattern, the file made kept for the handler to remove (a
// name of fewer than PATH_MAX bytes), with no moment between the two when
// an ending signal in this thread could leave the file behind, the handler
// run from now on. Returns what mkstemp returns.
int makeTemporary(std::string& pattern);

// The file makeTemporary made is removed or renamed: the handler leaves it.
void temporaryGone();

}  // namespace ending
