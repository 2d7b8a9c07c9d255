// runOnThreads where there are no threads to start, as in the page's module:
// every thread but this one is one that cannot be started.
#include "compare/threads.h"

void runOnThreads(unsigned, const std::function<void(unsigned)>& work, const std::function<void()>&) {
    work(0);
}
