// Work shared among threads, for the sweep.
#pragma once

#include <functional>

// Runs work(0) on this thread and work(1) to work(threads - 1) on threads of
// their own. A thread that cannot be started, as when the process may have
// no more threads or no room for another stack or its state, is not: work
// must share what is to be done among those that run, so that work(0) alone
// does it all. What any work throws, running out of memory above all, calls
// abandon, which must make the others return soon, and is thrown again here
// once all have returned: an exception that left a thread would abort the
// program. Once it returns, the threads' stacks are the process's memory
// again. Where there are no threads, as in the page's module, work(0) does
// it all.
void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work, const std::function<void()>& abandon);
