// The machine's cores change nothing of a run's results: the junctions' factorisation is shared out among
// threads only where the network is large, and every thread does the same arithmetic.
#include "common/ModelFixture.h"
#include "common/NetworkGenerator.h"
#include "model/node_keys.h"
#include "platform/System.h"
#include "solver/driver.h"
#include "solver/task_pool.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// The bytes of every value a run writes back into the airways, slot by slot.
std::vector<unsigned char> resultBytes() {
    std::vector<unsigned char> bytes;
    auto add = [&](const auto &value) {
        const auto *first = reinterpret_cast<const unsigned char *>(&value);
        bytes.insert(bytes.end(), first, first + sizeof value);
    };
    for (int a = 1; a <= AirwayCount; ++a) {
        add(AirwayNumber(a));
        add(AirwayFlow(a));
        add(AirwayPressure(a));
        add(AirwayStartPressure(a));
        add(AirwayEndPressure(a));
    }
    return bytes;
}

class Threads : public ModelTest {
protected:
    // The bytes of a whole run of the mine `build` makes (room in the undo log for its reversals), on
    // `threads` threads.
    static std::vector<unsigned char> runOn(int threads, const std::function<void()> &build) {
        TaskPool::SetThreads(threads);
        build();
        MaxError = 0.05f;
        MaxIterations = 50;
        AnalysisMode = 0;
        ShowProgress = 0;
        ScriptedDialogs boxes; // a convergence question fails the test
        Simulate();
        EXPECT_TRUE(NetworkBalanced);
        return resultBytes();
    }
};

} // namespace

TEST_F(Threads, ARunGivesTheSameBytesOnOneThreadAsOnAllOfThem) {
    const int cores = VB::UsableCores();
    const struct {
        const char *what;
        std::function<void()> build;
    } mines[] = {
        {"a grid mine of four levels of 40 x 40 junctions",
         [] {
             UndoBufferSize = 140000;
             GenerateGridMine(4, 40, 2, 3);
         }},
        {"a mine of 30,000 airways, 70 % of them leakage",
         [] {
             UndoBufferSize = 140000;
             GenerateMultiLevelMine(9000, 31);
             ASSERT_TRUE(AddLeakage(0.7, 17));
             UpdateNodeKeys();
         }},
    };
    for (const auto &mine : mines) {
        const std::vector<unsigned char> alone = runOn(1, mine.build);
        // All the cores, and more threads than cores, so that the pieces fall otherwise among them.
        for (int threads : {cores, 2 * cores + 1})
            EXPECT_TRUE(runOn(threads, mine.build) == alone) << mine.what << " on " << threads << " threads";
    }
}

// What the calling thread throws comes out only once every other thread has left the job, so that none
// works on with what the job's end has freed.
TEST(TaskPool, WhatTheCallingThreadThrowsComesOutOnceTheOthersHaveLeft) {
    TaskPool::SetThreads(4);
    std::atomic<int> left{0};
    EXPECT_THROW(TaskPool::RunOnEach(4,
                                     [&](int worker) {
                                         if (worker == 0)
                                             throw std::runtime_error("out of memory");
                                         std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                         ++left;
                                     }),
                 std::runtime_error);
    EXPECT_EQ(left, 3);
}
