#pragma once
// Sequences: step-wise behaviours written as C++20 coroutines. The part before
// the first wait runs at once, inside StartSequence. A sequence waits for
// game seconds, one frame, one fixed step, or another sequence.
#include <coroutine>
#include <cstdint>
#include <string>
#include <vector>

namespace sv {

enum class WaitKind : uint8_t { None, Seconds, Frame, FixedStep, Sequence };

struct SequenceId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool valid() const { return index != UINT32_MAX; }
  friend bool operator==(const SequenceId&, const SequenceId&) = default;
};

// A wait of fixed length; components make theirs once, at construction.
struct WaitForSeconds {
  float seconds = 0.f;
};
struct WaitNextFrame {};
struct WaitNextFixedStep {};

inline WaitForSeconds Wait(float seconds) { return {seconds}; }
inline WaitNextFrame NextFrame() { return {}; }
inline WaitNextFixedStep NextFixedStep() { return {}; }

class Sequence {
 public:
  struct promise_type {
    WaitKind kind = WaitKind::None;
    float seconds = 0.f;
    SequenceId awaited;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
    // Frames come from a pool: a sequence started in play reuses the room
    // of one that ended instead of asking the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    std::suspend_always await_transform(WaitForSeconds w) noexcept {
      kind = WaitKind::Seconds;
      seconds = w.seconds;
      return {};
    }
    std::suspend_always await_transform(WaitNextFrame) noexcept {
      kind = WaitKind::Frame;
      return {};
    }
    std::suspend_always await_transform(WaitNextFixedStep) noexcept {
      kind = WaitKind::FixedStep;
      return {};
    }
    // Waits until another sequence ends (or at once if it already has).
    std::suspend_always await_transform(SequenceId other) noexcept {
      kind = WaitKind::Sequence;
      awaited = other;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// Where a sequence that throws is reported (the engine sends it to the log).
void SetSequenceErrorReporter(void (*reporter)(const std::string&));

// Runs every live sequence. Owners are opaque keys (the owning component).
class SequenceScheduler {
 public:
  SequenceScheduler() = default;
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;
  ~SequenceScheduler();

  // Starts a sequence: runs it up to its first wait before returning. Returns
  // an invalid id when it finished (or was stopped) without waiting.
  SequenceId Start(Sequence seq, const void* owner, float now, int64_t frame, int64_t fixedStep);
  // Stops a sequence: it never resumes and its locals are destroyed (once it
  // has suspended, when it stops itself).
  void Stop(SequenceId id);
  void StopAllOf(const void* owner);
  bool IsRunning(SequenceId id) const;

  // Resumes what waits for a fixed step.
  void ResumeFixed(float now, int64_t frame, int64_t fixedStep);
  // Resumes what waits for seconds, a frame or another sequence.
  void ResumeFrame(float now, int64_t frame, int64_t fixedStep);

  size_t LiveCount() const { return live_; }
  void Clear();

 private:
  struct Entry {
    Sequence::Handle handle;
    const void* owner = nullptr;
    WaitKind kind = WaitKind::None;
    bool running = false;
    bool stopped = false;
    uint32_t generation = 1;
    float resumeAt = 0.f;
    int64_t issuedFrame = 0;
    int64_t issuedFixed = 0;
    SequenceId awaited;
  };

  void Run(uint32_t index, float now, int64_t frame, int64_t fixedStep);
  void Free(uint32_t index);

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

}  // namespace sv
