#pragma once
// Heap calls of the whole process, counted where they all end: malloc,
// calloc, realloc and the aligned allocations (operator new ends in malloc,
// and so do Bullet's, SQLite's and the standard library's). A program that
// links bench_common gets this malloc in place of libc's.
//
// With SAVANNA_ALLOC_TRACE=1 in the environment, every counted call prints
// its call stack to stderr (to find what allocates).
#include <cstddef>

namespace bench {

void CountAllocations(bool on);
size_t Allocations();

}  // namespace bench
