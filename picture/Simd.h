#pragma once
#include <vector>

// The instruction sets the encoders' kernels come in. SSE2 is there on every x86-64 processor;
// AVX2 is chosen at run time, where the processor and the system have it. Every vector kernel
// gives exactly the plain kernel's result, which the tests check for each one this machine runs.
enum class Simd { Plain, Sse2, Avx2 };

// The fastest this processor runs, decided once.
Simd FastestSimd();

// Every one this processor runs, plain first.
std::vector<Simd> RunnableSimd();
