// Counts the bytes this test program holds on the heap through operator new,
// so a test can bound the memory a reader takes.
#pragma once

#include <cstddef>

namespace testing_support {

// Bytes held now, and the most held since the last ResetHeapPeak.
std::size_t HeapBytes();
std::size_t HeapPeak();
void ResetHeapPeak();

}  // namespace testing_support
