/*
 * Backs the coroutine type with interned names, pooled frame memory and awaiters that hand control
 * to the current scheduler. Creating a sequence takes memory from AllocateFrame, then its promise
 * joins the scheduler's orphan list, so a scheduler must exist first. Each co_await passes the
 * promise's id to a Suspend call, and destroying the frame gives the memory to FreeFrame. The name
 * table and free lists are shared statics without locks.
 */
#include "platform/sequence/Sequence.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sequence/Scheduler.h"

namespace pebble {

namespace {
struct NameTable {
  std::unordered_map<std::string, uint32_t> ids;
  std::vector<std::string> texts{""};
};
NameTable& Names() {
  static NameTable t;
  return t;
}
}  // namespace

SeqName::SeqName(std::string_view pName) {
  if (pName.empty()) return;
  NameTable& t = Names();
  // Index 0 holds the empty text, so the first new name gets id 1; a repeated name keeps its id.
  auto [it, inserted] = t.ids.try_emplace(std::string(pName), static_cast<uint32_t>(t.texts.size()));
  if (inserted) t.texts.emplace_back(pName);
  _Id = it->second;
}

std::string_view SeqName::Text() const { return Names().texts[_Id]; }

Sequence::promise_type::promise_type() { Scheduler::Current().AddOrphan(this); }

Sequence::promise_type::~promise_type() {
  // An unadopted frame is still linked as an orphan; unlinking keeps the list from pointing at a
  // destroyed promise.
  if (!adopted) Scheduler::Current().RemoveOrphan(this);
}

void Sequence::promise_type::unhandled_exception() noexcept {
  std::fputs("fatal: an exception escaped a sequence\n", stderr);
  std::abort();
}

namespace detail {

// Frames come in a few sizes that repeat all game long; free lists per 32-byte class keep starting a sequence
// cheap. Only the frame thread makes sequences.
namespace {
constexpr std::size_t kClass = 32;
constexpr std::size_t kClasses = 32;  // up to 1 KiB
struct FreeNode {
  FreeNode* next;
};
std::array<FreeNode*, kClasses>& FreeLists() {
  static std::array<FreeNode*, kClasses> lists{};
  return lists;
}
}  // namespace

void* AllocateFrame(std::size_t pSize) {
  // Rounds up to whole classes: 100 bytes give (100 + 31) / 32 = 4, a 128-byte block. From 993
  // bytes on, c is at least 32 and the heap serves directly.
  const std::size_t c = (pSize + kClass - 1) / kClass;
  if (c >= kClasses) return ::operator new(pSize);
  FreeNode*& head = FreeLists()[c];
  if (head) {
    FreeNode* n = head;
    head = n->next;
    return n;
  }
  return ::operator new(c* kClass);
}

void FreeFrame(void* pFrame, std::size_t pSize) noexcept {
  // Must match the rounding in AllocateFrame, or a block would join a list of another size.
  const std::size_t c = (pSize + kClass - 1) / kClass;
  if (c >= kClasses) {
    ::operator delete(pFrame);
    return;
  }
#if defined(__SANITIZE_ADDRESS__)
  // Under ASan give memory back so use-after-free of a frame is caught.
  ::operator delete(pFrame);
#else
  FreeNode* n = static_cast<FreeNode*>(pFrame);
  n->next = FreeLists()[c];
  FreeLists()[c] = n;
#endif
}

// As in the awaiters below, returning false resumes the sequence at once; true leaves it
// suspended.
bool WaitSecondsAwaiter::await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept {
  return Scheduler::Current().SuspendSeconds(pHandle.promise().id, seconds);
}
bool NextFrameAwaiter::await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept {
  return Scheduler::Current().SuspendNextFrame(pHandle.promise().id);
}
bool EndOfFrameAwaiter::await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept {
  return Scheduler::Current().SuspendEndOfFrame(pHandle.promise().id);
}
bool ChildAwaiter::await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept {
  return Scheduler::Current().SuspendOnChild(pHandle.promise().id, child);
}
bool OtherSequenceAwaiter::await_ready() const noexcept { return !Scheduler::Current().IsRunning(other); }
bool OtherSequenceAwaiter::await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept {
  return Scheduler::Current().SuspendOnOther(pHandle.promise().id, other);
}

}  // namespace detail
}  // namespace pebble
