#pragma once

// The vector instructions the layout scans may use: SSE2 where the compiler
// targets it (every x86-64), and AVX2 where the compiler can build a function
// for it; whether the processor has AVX2 is asked at run time.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define TRASSOMAT_AVX2 1
#include <immintrin.h>
#else
#define TRASSOMAT_AVX2 0
#endif
