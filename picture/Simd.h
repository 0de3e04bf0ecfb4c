#pragma once
#include <cstdint>
#include <vector>

// The instruction sets the encoders' kernels come in. SSE2 is there on every x86-64 processor;
// AVX2 (with BMI1, BMI2 and POPCNT) is chosen at run time, where the processor and the system
// have it. Every vector kernel gives exactly the plain kernel's result, which the tests check for
// each one this machine runs.
enum class Simd { Plain, Sse2, Avx2 };

// The fastest this processor runs, decided once.
Simd FastestSimd();

// Every one this processor runs, plain first.
std::vector<Simd> RunnableSimd();

// "plain", "SSE2" or "AVX2", for reports.
const char* NameOf(Simd simd);

// Lanes of 32-bit integers, the compiler's own vectors: their arithmetic is the scalars' on each
// lane, so a kernel written once for a value serves one value, four lanes (SSE2) and eight (AVX2).
typedef std::int32_t Lanes4 __attribute__((vector_size(16)));
typedef std::int32_t Lanes8 __attribute__((vector_size(32)));
