// The object lock, interlocked counts and the tick count.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/atomic_count.h"
#include "platform/object_lock.h"
#include "platform/tick_count.h"

namespace kelvane {
namespace {

TEST(InterlockedCount, ReturnsTheNewValueAndLosesNoUpdateAcrossThreads) {
    volatile int32_t count = 0;
    EXPECT_EQ(InterlockedIncrementCount(&count), 1);
    EXPECT_EQ(InterlockedDecrementCount(&count), 0);
    EXPECT_EQ(InterlockedDecrementCount(&count), -1);
    count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&count] {
            for (int i = 0; i < 100000; ++i) {
                InterlockedIncrementCount(&count);
                InterlockedIncrementCount(&count);
                InterlockedDecrementCount(&count);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(count, 400000);
}

TEST(ObjectLock, ExcludesOtherThreadsWhileHeld) {
    ObjectLock lock;
    int64_t shared = 0;  // plain, unsynchronised but for the lock
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50000; ++i) {
                LockGuard guard(lock);
                const int64_t seen = shared;
                shared = seen + 1;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(shared, 200000);
}

TEST(ObjectLock, GuardReleasesOnEveryPathOut) {
    ObjectLock lock;
    try {
        LockGuard guard(lock);
        throw 1;
    } catch (int) {
    }
    bool entered = false;
    std::thread other([&] {
        LockGuard guard(lock);
        entered = true;
    });
    other.join();
    EXPECT_TRUE(entered);
}

TEST(TickCount, AdvancesInMilliseconds) {
    const uint32_t start = GetTickCountMs();
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    const uint32_t elapsed = GetTickCountMs() - start;
    // The coarse clock ticks every few milliseconds.
    EXPECT_GE(elapsed, 100u);
    EXPECT_LT(elapsed, 5000u);
}

}  // namespace
}  // namespace kelvane
