// Marks a region of a source file whose functions (templates and lambdas
// included) are built for AVX2, under GCC and Clang alike. Code shared by a
// plain and an AVX2 path is written once in a body header that is included
// both outside and inside such a region, each time in its own namespace; the
// path is then chosen once through a function pointer.
#pragma once

#if defined(__clang__)
#define TESSALY_AVX2_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define TESSALY_AVX2_END _Pragma("clang attribute pop")
#else
#define TESSALY_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define TESSALY_AVX2_END _Pragma("GCC pop_options")
#endif
