// Bands worked on any number of threads come back in order, each once, and never overwrite a
// result the caller has not taken yet; a failing band stops the run.
#include "picture/ParallelBands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Calls run() on a thread of its own and says whether it ended within a deadline. A run that
// hangs (a fault these tests look for) is left behind, blocked, so the test fails instead of
// holding up the whole test command.
bool EndsInTime(std::function<void()> run) {
    const auto ended = std::make_shared<std::promise<void>>();
    std::future<void> result = ended->get_future();
    std::thread([run = std::move(run), ended] {
        run();
        ended->set_value();
    }).detach();
    return result.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

struct BandsCase {
    int count;
    int threads;
    int failing;  // -1: none
};

std::string Name(const testing::TestParamInfo<BandsCase>& info) {
    const BandsCase& c = info.param;
    return std::to_string(c.count) + "Bands" + std::to_string(c.threads) + "Threads" +
           (c.failing < 0 ? std::string() : "Failing" + std::to_string(c.failing));
}

class Bands : public testing::TestWithParam<BandsCase> {};

TEST_P(Bands, DoneInOrderFromSlotsNeverOverwritten) {
    const BandsCase c = GetParam();
    // The caller's results, one per slot, as the encoders keep them.
    std::vector<int> slot(std::size_t(BandSlots(c.count, c.threads)), -1);
    std::vector<int> doneOrder;
    std::atomic<int> permille{-1};
    bool ok = false;
    ASSERT_TRUE(EndsInTime([&] {
        ok = RunBands(
            c.count, c.threads,
            [&](int band) {
                // Uneven work: later bands of each run of three take longer.
                volatile long spin = 0;
                for (long i = 0; i < 20000L * (band % 3); ++i) spin = spin + i;
                slot[std::size_t(band) % slot.size()] = band;
                return band != c.failing;
            },
            [&](int band) {
                EXPECT_EQ(slot[std::size_t(band) % slot.size()], band) << "a later band overwrote this one's result";
                doneOrder.push_back(band);
            },
            &permille);
    })) << "the run never ended";

    const int expectedDone = c.failing < 0 ? c.count : c.failing;
    std::vector<int> expected;
    for (int band = 0; band < expectedDone; ++band) expected.push_back(band);
    EXPECT_EQ(ok, c.failing < 0);
    EXPECT_EQ(doneOrder, expected);
    if (ok) {
        EXPECT_EQ(permille, 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Bands,
                         testing::Values(BandsCase{1, 1, -1}, BandsCase{1, 4, -1}, BandsCase{2, 2, -1},
                                         BandsCase{5, 1, -1}, BandsCase{17, 2, -1}, BandsCase{17, 3, -1},
                                         BandsCase{40, 8, -1}, BandsCase{10, 1, 3}, BandsCase{10, 2, 3},
                                         BandsCase{10, 8, 0}, BandsCase{10, 3, 9}),
                         Name);

// A band fails on the calling thread while a band before it is still worked on the other: the
// run waits for that band, hands it over, and ends without starting another. (The calling
// thread once spun here with the lock held, so the other thread could never say it was done.)
// The other thread holds its band until the failure; the calling thread's first band waits
// until the other holds one, its second fails. So bands 0 and 1 are done, band 2 fails, and no
// band is started after it, whichever thread takes band 0.
TEST(Bands, AFailureWaitsForTheBandStillWorked) {
    std::thread::id caller;
    std::atomic<bool> holding{false}, failed{false};
    std::atomic<int> started{0}, callerBands{0}, failing{-1};
    const auto waitFor = [](const std::atomic<bool>& flag) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!flag && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return bool(flag);
    };
    std::vector<int> doneOrder;
    bool ok = false;
    ASSERT_TRUE(EndsInTime([&] {
        caller = std::this_thread::get_id();
        ok = RunBands(
            6, 2,
            [&](int band) {
                ++started;
                if (std::this_thread::get_id() != caller) {
                    holding = true;
                    EXPECT_TRUE(waitFor(failed)) << "the calling thread never failed a band";
                    volatile long spin = 0;  // on a little, so the failure is taken in first
                    for (long i = 0; i < 2000000L; ++i) spin = spin + i;
                    return true;
                }
                if (callerBands++ == 0) {
                    EXPECT_TRUE(waitFor(holding)) << "the other thread never took a band";
                    return true;
                }
                failing = band;
                failed = true;
                return false;
            },
            [&](int band) { doneOrder.push_back(band); });
    })) << "the run never ended";
    EXPECT_FALSE(ok);
    EXPECT_EQ(failing, 2);
    EXPECT_EQ(doneOrder, (std::vector<int>{0, 1}));
    EXPECT_EQ(started, 3) << "a band was started after the failure";
}

// The threads RunBands keeps are shared by every run and take runs in the order offered. While
// one run holds all of them, a second run is worked by its calling thread alone, and ends; the
// first ends once let go.
TEST(Bands, ARunWhileTheKeptThreadsAreBusyIsWorkedByItsCaller) {
    std::atomic<bool> release{false};
    std::atomic<int> holding{0};
    const int heldThreads = 16;  // more than are ever kept
    std::thread first([&] {
        RunBands(
            heldThreads, heldThreads,
            [&](int) {
                ++holding;
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!release && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
                return true;
            },
            [](int) {});
    });
    // Once a band of the first run is held, its offer to the kept threads stands before any other.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (holding == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_GT(holding, 0) << "the first run never started";

    std::vector<int> doneOrder;
    std::thread::id caller;
    std::atomic<bool> helped{false};
    const bool ended = EndsInTime([&] {
        caller = std::this_thread::get_id();
        RunBands(
            6, 4,
            [&](int) {
                if (std::this_thread::get_id() != caller) helped = true;
                return true;
            },
            [&](int band) { doneOrder.push_back(band); });
    });
    release = true;
    first.join();
    ASSERT_TRUE(ended) << "the second run waited for the busy threads";
    EXPECT_EQ(doneOrder, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(helped) << "a thread held by the first run worked a band of the second";
}

}  // namespace
