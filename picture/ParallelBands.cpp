#include "picture/ParallelBands.h"

#include <deque>
#include <system_error>

namespace band_helpers {
namespace {

// No thread beyond these is kept, whatever the machine: each is one more waiting thread for
// the program's whole life.
constexpr int kMostThreads = 15;

struct Pool {
    std::mutex mutex;
    std::condition_variable posted, returned;
    std::deque<Offer*> offers;  // the oldest first
    int threads = 0;
};

// Never destroyed: its threads may still wait on it while the program ends.
Pool& ThePool() {
    static Pool* const pool = new Pool;
    return *pool;
}

void Serve(Pool& pool) {
    std::unique_lock<std::mutex> lock(pool.mutex);
    for (;;) {
        pool.posted.wait(lock, [&] { return !pool.offers.empty(); });
        Offer& offer = *pool.offers.front();
        if (--offer.wanted == 0) pool.offers.pop_front();
        ++offer.running;
        lock.unlock();
        (*offer.job)();
        lock.lock();
        if (--offer.running == 0) pool.returned.notify_all();
    }
}

}  // namespace

void Post(Offer& offer, int count) {
    if (count <= 0) return;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    offer.wanted = count;
    offer.posted = true;
    pool.offers.push_back(&offer);
    while (pool.threads < std::min(count, kMostThreads)) {
        try {
            std::thread(Serve, std::ref(pool)).detach();
        } catch (const std::system_error&) {
            break;
        }
        ++pool.threads;
    }
    pool.posted.notify_all();
}

void Withdraw(Offer& offer) {
    if (!offer.posted) return;
    Pool& pool = ThePool();
    std::unique_lock<std::mutex> lock(pool.mutex);
    for (auto it = pool.offers.begin(); it != pool.offers.end(); ++it) {
        if (*it != &offer) continue;
        pool.offers.erase(it);
        break;
    }
    offer.wanted = 0;
    pool.returned.wait(lock, [&] { return offer.running == 0; });
}

}  // namespace band_helpers
