#include "picture/Simd.h"

namespace {

bool HasAvx2() {
#if defined(__x86_64__)
    // GCC's check asks the system too (XGETBV): a processor with AVX2 under a system that does
    // not save its registers does not count. Every processor with AVX2 made has BMI1, BMI2 and
    // POPCNT, which the AVX2 kernels use as well; they are checked all the same.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
           __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

}  // namespace

Simd FastestSimd() {
    static const Simd fastest = HasAvx2() ? Simd::Avx2 : RunnableSimd().back();
    return fastest;
}

const char* NameOf(Simd simd) { return simd == Simd::Avx2 ? "AVX2" : simd == Simd::Sse2 ? "SSE2" : "plain"; }

std::vector<Simd> RunnableSimd() {
    std::vector<Simd> runnable = {Simd::Plain};
#if defined(__SSE2__)
    runnable.push_back(Simd::Sse2);
#endif
    if (HasAvx2()) runnable.push_back(Simd::Avx2);
    return runnable;
}
