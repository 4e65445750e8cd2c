#include "solver/task_pool.h"

#include "platform/System.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How long a thread waiting for work pauses before it sleeps: about what the calling thread takes between
// two jobs of pieces (a panel's elimination), so that the next job finds the helpers awake, and short enough
// that a wait for the next factorisation keeps no core busy.
constexpr std::chrono::microseconds AwakeFor{500};

// Waits, awake for AwakeFor and then asleep in sleep(), until ready().
template <typename Ready, typename Sleep> void waitUntil(Ready ready, Sleep sleep) {
    const auto start = std::chrono::steady_clock::now();
    for (int turns = 1; !ready(); ++turns) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (turns % 64 == 0 && std::chrono::steady_clock::now() - start > AwakeFor) {
            sleep();
            turns = 0;
        }
    }
}

class Pool {
public:
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread &t : workers_)
            t.join();
    }

    int threads = VB::UsableCores();

    void RunOnEach(int wanted, const std::function<void(int)> &body) {
        const int helpers = std::min(wanted, threads) - 1;
        if (helpers <= 0) {
            body(0);
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        while (static_cast<int>(workers_.size()) < helpers) {
            const int worker = static_cast<int>(workers_.size()) + 1;
            workers_.emplace_back([this, worker] { serve(worker); });
        }
        body_ = &body;
        helpers_ = helpers;
        reported_ = 0;
        ++job_;
        lock.unlock();
        wake_.notify_all();
        std::exception_ptr thrown;
        try {
            body(0);
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        // Every helper has left the job before its body goes out of scope.
        done_.wait(lock, [&] { return reported_ == helpers_; });
        body_ = nullptr;
        if (thrown)
            std::rethrow_exception(thrown);
    }

private:
    void serve(int worker) {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || job_ != seen; });
            if (stop_)
                return;
            seen = job_;
            if (worker > helpers_)
                continue;
            lock.unlock();
            (*body_)(worker);
            lock.lock();
            if (++reported_ == helpers_)
                done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(int)> *body_ = nullptr;
    int helpers_ = 0, reported_ = 0;
    unsigned long job_ = 0;
    bool stop_ = false;
};

Pool &pool() {
    static Pool instance;
    return instance;
}

constexpr uint64_t PieceBits = 0xffff;

} // namespace

int TaskPool::Threads() {
    return pool().threads;
}

void TaskPool::SetThreads(int threads) {
    pool().threads = threads > 0 ? threads : VB::UsableCores();
}

void TaskPool::RunOnEach(int threads, const std::function<void(int)> &body) {
    pool().RunOnEach(threads, body);
}

bool TaskTeam::takePiece(uint64_t job) {
    uint64_t claim = claim_.load(std::memory_order_acquire);
    for (;;) {
        if (claim >> 32 != job || (claim & PieceBits) >= (claim >> 16 & PieceBits))
            return false;
        if (claim_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel,
                                         std::memory_order_acquire))
            break;
    }
    // The job cannot end, nor its work change, before this piece is counted done.
    run_(work_, static_cast<int>(claim & PieceBits));
    done_.fetch_add(1, std::memory_order_release);
    return true;
}

void TaskTeam::share(int count, void (*run)(const void *, int), const void *work) {
    run_ = run;
    work_ = work;
    done_.store(0, std::memory_order_relaxed);
    const uint64_t job = (claim_.load(std::memory_order_relaxed) >> 32) + 1;
    claim_.store(job << 32 | static_cast<uint64_t>(count) << 16, std::memory_order_release);
    claim_.notify_all();
    while (takePiece(job)) {
    }
    waitUntil([&] { return done_.load(std::memory_order_acquire) == count; },
              [] { std::this_thread::yield(); });
}

void TaskTeam::Finish() {
    finished_.store(true, std::memory_order_release);
    // A new job of no pieces wakes the helpers that sleep.
    claim_.fetch_add(uint64_t{1} << 32, std::memory_order_acq_rel);
    claim_.notify_all();
}

void TaskTeam::Help() {
    for (;;) {
        uint64_t claim = 0;
        waitUntil(
            [&] {
                claim = claim_.load(std::memory_order_acquire);
                return finished_.load(std::memory_order_acquire) ||
                       (claim & PieceBits) < (claim >> 16 & PieceBits);
            },
            [&] { claim_.wait(claim, std::memory_order_acquire); });
        if (finished_.load(std::memory_order_acquire))
            return;
        while (takePiece(claim >> 32)) {
        }
    }
}
