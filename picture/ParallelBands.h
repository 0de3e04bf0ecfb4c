#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads an encoder uses when asked for 0: every core.
inline int EncoderThreads(int requested) {
    if (requested > 0) return requested;
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// How many bands' results RunBands may hold at once: the caller keeps band b's result in slot
// b % BandSlots. Twice the threads, so a thread that is done early goes on with the next band
// while an uneven one (a band of text beside bands of flat colour) is still being worked on.
inline int BandSlots(int count, int threads) { return std::max(1, std::min(count, 2 * std::max(1, threads))); }

// Threads kept for RunBands from its first run on, never ended: starting a thread costs about a
// millisecond under Wine, a fifth of a small picture's whole encode. Between runs they wait,
// using no processor time.
namespace band_helpers {

// A job offered to the kept threads; it lives on the offering thread's stack.
struct Offer {
    const std::function<void()>* job = nullptr;
    int wanted = 0;   // threads that may still take it
    int running = 0;  // threads running it now
    bool posted = false;
};

// Offers the job to up to `count` kept threads, starting more while there are fewer than that
// (as many as the system gives). A thread busy with another run's job takes this one only once
// it is free, if the offer still stands: the caller must work every band alone if need be.
void Post(Offer& offer, int count);

// Takes back the offer from threads that have not taken it, and waits for those that did to
// return from the job.
void Withdraw(Offer& offer);

}  // namespace band_helpers

// Runs work(band) for bands 0 .. count-1 on up to `threads` threads, each taking the next band
// as soon as it is free, and done(band) on the calling thread for each band in order, as soon
// as that band and all before it are worked. So the order of the results (and so the file)
// never depends on the threads, and at most BandSlots(count, threads) results are held at once.
// work returns false on failure (it must not throw); the first failure stops the run, and
// RunBands returns false. When the system refuses threads, or the kept ones are busy with
// another run, the calling thread works the bands alone.
// With `permille`, how far the run has come is stored there in thousandths as the bands are
// done, for another thread to show.
template <class Work, class Done>
bool RunBands(int count, int threads, const Work& work, const Done& done, std::atomic<int>* permille = nullptr) {
    enum class Slot : char { Free, Working, Worked, Failed };
    const int slots = BandSlots(count, threads);
    std::vector<Slot> state(std::size_t(slots), Slot::Free);
    std::mutex mutex;
    std::condition_variable changed;
    int nextToStart = 0, nextToFinish = 0;
    bool stop = false;

    // Takes the next band when its slot is free; false once there is none to take.
    const auto take = [&](std::unique_lock<std::mutex>& lock, int& band) {
        changed.wait(lock, [&] { return stop || nextToStart >= count || nextToStart < nextToFinish + slots; });
        if (stop || nextToStart >= count) return false;
        band = nextToStart++;
        state[std::size_t(band % slots)] = Slot::Working;
        return true;
    };
    const auto workBand = [&](std::unique_lock<std::mutex>& lock, int band) {
        lock.unlock();
        const bool ok = work(band);
        lock.lock();
        state[std::size_t(band % slots)] = ok ? Slot::Worked : Slot::Failed;
        if (!ok) stop = true;  // no further band is started
        changed.notify_all();
    };
    const std::function<void()> helper = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (int band = 0; take(lock, band);) workBand(lock, band);
    };

    // The calling thread is one of the threads: it works bands too whenever no result is ready.
    band_helpers::Offer offer{&helper};
    band_helpers::Post(offer, std::min(threads, count) - 1);
    bool ok = true;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (nextToFinish < count) {
            Slot& slot = state[std::size_t(nextToFinish % slots)];
            if (slot == Slot::Failed || (stop && slot == Slot::Free)) {
                ok = false;
                break;
            }
            if (slot == Slot::Worked) {
                lock.unlock();
                done(nextToFinish);
                if (permille) permille->store(int((nextToFinish + 1) * 1000LL / count), std::memory_order_relaxed);
                lock.lock();
                slot = Slot::Free;
                ++nextToFinish;
                changed.notify_all();
                continue;
            }
            // After a failure no band is started, and the bands still being worked are waited
            // for: trying to take one would return at once with the lock held, and spin.
            if (!stop && nextToStart < count && nextToStart < nextToFinish + slots) {
                int band = 0;
                if (take(lock, band)) workBand(lock, band);
                continue;
            }
            changed.wait(lock);
        }
        stop = true;
        changed.notify_all();
    }
    band_helpers::Withdraw(offer);
    return ok;
}
