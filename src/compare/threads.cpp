#include "compare/threads.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The size of a thread's stack: that of new attributes, the C library's
// default, which follows the limit on the stack (ulimit -s).
std::size_t defaultStackSize() {
    pthread_attr_t attributes;
    std::size_t size = 0;
    if (::pthread_attr_init(&attributes) == 0) {
        ::pthread_attr_getstacksize(&attributes, &size);
        ::pthread_attr_destroy(&attributes);
    }
    return std::max(size, static_cast<std::size_t>(PTHREAD_STACK_MIN));
}

// A thread on a stack of its own making, unmapped once the thread is joined.
// The C library keeps the stack of a thread it made for the next one, out of
// reach of the memory the measuring asks for: under a limit on the address
// space, the threads left after one ran out, down to the calling one, must
// have the room that thread had.
class Helper {
public:
    // Starts run(t) on a new thread with a stack of size bytes and a guard
    // page below it; started() tells whether it could be.
    Helper(const std::function<void(unsigned)>& run, unsigned t, std::size_t size) : run_(run), t_(t) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        mapped_ = (size + page - 1) / page * page + page;
        void* memory = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED) return;
        stack_ = memory;
        ::mprotect(stack_, page, PROT_NONE);
        pthread_attr_t attributes;
        ::pthread_attr_init(&attributes);
        ::pthread_attr_setstack(&attributes, static_cast<char*>(stack_) + page, mapped_ - page);
        started_ = ::pthread_create(&thread_, &attributes, &Helper::start, this) == 0;
        ::pthread_attr_destroy(&attributes);
    }
    ~Helper() {
        if (started_) ::pthread_join(thread_, nullptr);
        if (stack_ != nullptr) ::munmap(stack_, mapped_);
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool started() const { return started_; }

private:
    static void* start(void* helper) {
        const auto* self = static_cast<const Helper*>(helper);
        self->run_(self->t_);
        return nullptr;
    }

    const std::function<void(unsigned)>& run_;
    unsigned t_;
    std::size_t mapped_ = 0;
    void* stack_ = nullptr;
    pthread_t thread_{};
    bool started_ = false;
};

}  // namespace

void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work, const std::function<void()>& abandon) {
    std::mutex failure;
    std::exception_ptr thrown;
    const std::function<void(unsigned)> guarded = [&](unsigned t) {
        try {
            work(t);
        } catch (...) {
            abandon();
            const std::lock_guard lock(failure);
            if (!thrown) thrown = std::current_exception();
        }
    };
    // A thread that cannot be started leaves the rest to those running:
    // there may be no more threads to be had, no room for another stack, or
    // no memory for its state.
    std::vector<std::unique_ptr<Helper>> helpers;
    try {
        helpers.reserve(threads);
        const std::size_t stackSize = defaultStackSize();
        for (unsigned t = 1; t < threads; ++t) {
            helpers.push_back(std::make_unique<Helper>(guarded, t, stackSize));
            if (!helpers.back()->started()) break;
        }
    } catch (const std::bad_alloc&) {
    }
    guarded(0);
    helpers.clear();  // joins them
    if (thrown) std::rethrow_exception(thrown);
}
