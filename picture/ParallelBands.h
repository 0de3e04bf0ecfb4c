#pragma once
#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

// The threads an encoder uses when asked for 0: every core.
inline int EncoderThreads(int requested) {
    if (requested > 0) return requested;
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Runs work(band) for bands 0 .. count-1, up to `threads` at a time, and then done(band) on the
// calling thread for each band in order. Bands go in waves joined before their results are
// taken, so the order of the results (and so the file) never depends on the threads, and at
// most one wave's results are held at once. work returns false on failure (it must not throw);
// the first failure stops the run, and RunBands returns false. A thread the system refuses
// runs its band on the calling thread. With `permille`, how far the run has come is stored there
// in thousandths as the bands are done, for another thread to show.
template <class Work, class Done>
bool RunBands(int count, int threads, const Work& work, const Done& done, std::atomic<int>* permille = nullptr) {
    threads = std::max(1, threads);
    std::vector<char> ok(std::size_t(std::min(count, threads)));
    for (int first = 0; first < count; first += threads) {
        const int wave = std::min(threads, count - first);
        std::vector<std::thread> running;
        running.reserve(std::size_t(wave));
        for (int k = 1; k < wave; ++k) {
            try {
                running.emplace_back([&, k] { ok[std::size_t(k)] = work(first + k); });
            } catch (const std::system_error&) {
                ok[std::size_t(k)] = work(first + k);
            }
        }
        ok[0] = work(first);
        for (std::thread& thread : running) thread.join();
        for (int k = 0; k < wave; ++k)
            if (!ok[std::size_t(k)]) return false;
        for (int k = 0; k < wave; ++k) done(first + k);
        if (permille) permille->store(int((first + wave) * 1000LL / count), std::memory_order_relaxed);
    }
    return true;
}
