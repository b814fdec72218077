// Functions built once per instruction set and chosen when the program is
// loaded. The loader's choice runs before any sanitizer's set-up, which the
// thread sanitizer does not survive: there only the plain build is made
// (hand-written vector paths choose at run time and stay).
#pragma once

#if defined(__SANITIZE_THREAD__)
#define WIDE_CLONES
#else
#define WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#endif
