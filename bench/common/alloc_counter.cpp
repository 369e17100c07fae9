/*
 * Takes the place of the C library's allocation functions and passes each request on to glibc's
 * own __libc_ entry points. The allocating ones call Note first, which adds to a shared count
 * while counting is on and can print the call stack. The count is not reset, so a caller compares
 * two readings.
 */
#include "bench/common/alloc_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<bool> g_on{false};
std::atomic<size_t> g_count{0};
int g_trace = -1;  // read once, on the first counted call
thread_local bool t_inTrace = false;

void Note() {
  if (!g_on.load(std::memory_order_relaxed)) return;
  g_count.fetch_add(1, std::memory_order_relaxed);
  // backtrace may itself allocate and come back here on the same thread; the flag stops endless
  // recursion, though such nested calls are still counted.
  if (t_inTrace) return;
  t_inTrace = true;
  if (g_trace < 0) {
    const char* v = std::getenv("SAVANNA_ALLOC_TRACE");
    g_trace = v && std::strcmp(v, "1") == 0 ? 1 : 0;
  }
  if (g_trace == 1) {
    void* frames[64];
    int n = backtrace(frames, 64);
    static const char kLine[] = "--- heap call\n";
    (void)!write(2, kLine, sizeof kLine - 1);
    backtrace_symbols_fd(frames, n, 2);
  }
  t_inTrace = false;
}

}  // namespace

namespace bench {

void CountAllocations(bool on) { g_on.store(on, std::memory_order_relaxed); }
size_t Allocations() { return g_count.load(std::memory_order_relaxed); }

}  // namespace bench

extern "C" {

void* malloc(size_t n) {
  Note();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  Note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  Note();
  return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t align, size_t n) {
  Note();
  return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) {
  Note();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  Note();
  void* p = __libc_memalign(align, n);
  // posix_memalign reports failure by its return value and leaves `out` untouched.
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

}  // extern "C"
