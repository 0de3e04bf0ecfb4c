#pragma once
// Timing for the benchmarks: a monotonic clock in milliseconds and the best of several runs,
// the one least disturbed by the rest of the machine.
#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

#include <array>
#include <cstddef>
#include <type_traits>

namespace bench_timing {

// <chrono> cannot be used here: its "\u00b5s" has no GBK form under -fexec-charset=GBK.
inline double NowMs() {
#ifdef _WIN32
    static const LARGE_INTEGER frequency = [] { LARGE_INTEGER f; QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
#else
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
#endif
}

struct Result {
    double ms = 1e300;
    std::size_t size = 0;  // of what the best run made, when it returns a size
};

// One run, kept when it beats `best`. run() may return the size of what it made (a file, an
// encoded picture) or nothing.
template <typename Run>
void TimeOnce(Run& run, Result& best) {
    const double start = NowMs();
    std::size_t size = 0;
    if constexpr (std::is_void_v<std::invoke_result_t<Run&>>) run();
    else size = run();
    const double ms = NowMs() - start;
    if (ms < best.ms) best = {ms, size};
}

template <typename Run>
Result Best(int runs, Run run) {
    Result best;
    for (int i = 0; i < runs; ++i) TimeOnce(run, best);
    return best;
}

// The best of each, run in turn `rounds` times over: whatever else the machine does then falls
// on all of them alike, so the ratios between them hold even when the times move.
template <typename... Runs>
std::array<Result, sizeof...(Runs)> BestInTurn(int rounds, Runs... runs) {
    std::array<Result, sizeof...(Runs)> best;
    for (int i = 0; i < rounds; ++i) {
        std::size_t k = 0;
        (TimeOnce(runs, best[k++]), ...);
    }
    return best;
}

}  // namespace bench_timing
