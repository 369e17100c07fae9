/*
 * Keeps suspended coroutines in numbered slots and resumes each when its wait is over. Start takes
 * the frame out of a Sequence, puts it in a slot and runs it to its first wait; co_await leaves
 * the wait in the promise, and Run copies it into the slot. ResumeFixed and ResumeFrame then
 * compare those slots with the caller's time and counters. A freed slot is used again under a new
 * generation, so an old id stops matching.
 */
#include "engine/time/sequence.h"

#include <exception>
#include <memory_resource>
#include <new>
#include <string>

namespace sv {
namespace {
void (*g_errorReporter)(const std::string&) = nullptr;
void Report(const std::string& line) {
  if (g_errorReporter) g_errorReporter(line);
}
}  // namespace

void SetSequenceErrorReporter(void (*reporter)(const std::string&)) { g_errorReporter = reporter; }

namespace {
// Never destroyed: a sequence may end during the program's own teardown.
// The address sanitizer sees each frame alone instead, to catch a frame
// used after it ended.
#if !defined(__SANITIZE_ADDRESS__)
std::pmr::synchronized_pool_resource& FramePool() {
  static auto* pool = new std::pmr::synchronized_pool_resource();
  return *pool;
}
#endif
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  return ::operator new(size);
#else
  // The size and alignment here must match those given to deallocate below, as the pool finds the
  // block's size class from them.
  return FramePool().allocate(size, alignof(std::max_align_t));
#endif
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
  ::operator delete(frame, size);
#else
  FramePool().deallocate(frame, size, alignof(std::max_align_t));
#endif
}

void Sequence::promise_type::unhandled_exception() noexcept {
  // A throwing sequence ends; the game goes on.
  try {
    // Rethrows the exception in flight so that the handlers below can tell its type.
    throw;
  } catch (const std::exception& e) {
    Report(std::string("sequence ended by an error: ") + e.what());
  } catch (...) {
    Report("sequence ended by an unknown error");
  }
  kind = WaitKind::None;
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    // Destroys the frame held so far, then empties the source, so each frame keeps a single owner.
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

SequenceScheduler::~SequenceScheduler() { Clear(); }

void SequenceScheduler::Clear() {
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    // A running sequence is passed over: a coroutine frame must not be destroyed while it
    // executes.
    if (entries_[i].handle && !entries_[i].running) Free(i);
  }
}

SequenceId SequenceScheduler::Start(Sequence seq, const void* owner, float now, int64_t frame,
                                    int64_t fixedStep) {
  Sequence::Handle h = seq.Release();
  if (!h) return {};
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  e.handle = h;
  e.owner = owner;
  e.kind = WaitKind::None;
  e.stopped = false;
  e.running = false;
  ++live_;
  // The id is taken before Run, which may free the slot and raise its generation; IsRunning then
  // fails and the caller gets an invalid id.
  SequenceId id{index, e.generation};
  Run(index, now, frame, fixedStep);
  return IsRunning(id) ? id : SequenceId{};
}

void SequenceScheduler::Run(uint32_t index, float now, int64_t frame, int64_t fixedStep) {
  Sequence::Handle h = entries_[index].handle;
  entries_[index].running = true;
  // Cleared first, so a kind other than None after resume means the sequence reached a new wait.
  h.promise().kind = WaitKind::None;
  h.resume();
  // The vector may have grown while the sequence ran: look the entry up again.
  Entry& e = entries_[index];
  e.running = false;
  if (e.stopped || h.done() || h.promise().kind == WaitKind::None) {
    Free(index);
    return;
  }
  auto& p = h.promise();
  e.kind = p.kind;
  // Wait(0.5) issued at time 2.0 comes due at 2.5; for other kinds of wait this value is not read.
  e.resumeAt = now + p.seconds;
  e.issuedFrame = frame;
  e.issuedFixed = fixedStep;
  e.awaited = p.awaited;
}

void SequenceScheduler::Free(uint32_t index) {
  Entry& e = entries_[index];
  Sequence::Handle h = e.handle;
  e.handle = {};
  e.owner = nullptr;
  e.kind = WaitKind::None;
  e.stopped = false;
  // An id {3, 1} goes stale here, as slot 3 moves on to generation 2. The slot is reset and listed
  // as free before the frame is destroyed, so destructors that call back in find it consistent.
  ++e.generation;
  free_.push_back(index);
  --live_;
  // Destroying the frame runs the locals' destructors, which may stop others.
  if (h) h.destroy();
}

bool SequenceScheduler::IsRunning(SequenceId id) const {
  if (!id.valid() || id.index >= entries_.size()) return false;
  const Entry& e = entries_[id.index];
  return e.generation == id.generation && e.handle && !e.stopped;
}

void SequenceScheduler::Stop(SequenceId id) {
  if (!IsRunning(id)) return;
  Entry& e = entries_[id.index];
  if (e.running) {
    e.stopped = true;  // freed when it next suspends
  } else {
    Free(id.index);
  }
}

void SequenceScheduler::StopAllOf(const void* owner) {
  // A null owner matches nothing, so sequences started without one are not stopped as a group.
  if (!owner) return;
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].handle && entries_[i].owner == owner && !entries_[i].stopped) {
      Stop({i, entries_[i].generation});
    }
  }
}

void SequenceScheduler::ResumeFixed(float now, int64_t frame, int64_t fixedStep) {
  // The count is fixed before the pass, so slots added by a resumed sequence wait for a later
  // call.
  const uint32_t n = static_cast<uint32_t>(entries_.size());
  for (uint32_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (!e.handle || e.stopped || e.running || e.kind != WaitKind::FixedStep) continue;
    // A wait issued in step 7 resumes in step 8 at the earliest, even if its slot is reached later
    // in the same pass.
    if (fixedStep <= e.issuedFixed) continue;
    Run(i, now, frame, fixedStep);
  }
}

void SequenceScheduler::ResumeFrame(float now, int64_t frame, int64_t fixedStep) {
  const uint32_t n = static_cast<uint32_t>(entries_.size());
  for (uint32_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (!e.handle || e.stopped || e.running) continue;
    bool due = false;
    switch (e.kind) {
      case WaitKind::Seconds:
        // The frame test makes even Wait(0) last until a later frame.
        due = frame > e.issuedFrame && now >= e.resumeAt;
        break;
      case WaitKind::Frame:
        due = frame > e.issuedFrame;
        break;
      case WaitKind::Sequence:
        // There is no frame test here: a waiter in a higher slot than the sequence it awaits can
        // resume in the same pass, one in a lower slot at the next call.
        due = !IsRunning(e.awaited);
        break;
      default:
        break;
    }
    if (due) Run(i, now, frame, fixedStep);
  }
}

}  // namespace sv
