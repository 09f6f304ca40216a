// Sequences: routines of a component that run across frames as C++20 coroutines.
//
//   Sequence CloverManager::GameSequence() { co_await Wait(0.4f); co_await NextFrame(); ... }
//   StartSequence("GameSequence", GameSequence());   // runs at once up to its first wait
//   StopSequence("GameSequence");                    // every running one of that name on this component
//
// Waiting for another sequence:
// - `co_await Child()` starts the child inside the await; the parent goes on as soon as the child ends, in the same
//   phase. The child is part of its parent: stopping the parent stops the child, and the child's own, down the
//   chain. A child stopped from outside ends its parent's wait at the next frame.
// - `co_await WaitForSequence(id)` waits for a sequence started on its own, which stopping the waiter leaves
//   running. Any number may wait for one: when it ends they all go on at once, first waiter first; when it is
//   stopped, at the next frame.
//
// Rules that keep g++ 12 from miscompiling them:
// - In a statement that contains co_await, create no temporary with a destructor (no lambda argument, no T{...});
//   make it a named local in the statement before. Never co_await inside a braced initializer.
// - Parameters by value only: reference parameters are rejected at compile time.
// - Lambdas that are coroutines capture nothing.
// - Keep large locals out: every frame is one heap allocation the size of all its locals.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/sequence/Coroutine.h"

namespace pebble {

class Component;
class Scheduler;

struct SequenceId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live sequence
  bool IsValid() const { return generation != 0; }
  friend bool operator==(const SequenceId&, const SequenceId&) = default;
};

// An interned sequence name. Build it once (a static) where a name is used in a hot path.
class SeqName {
 public:
  constexpr SeqName() = default;
  SeqName(const char* pName) : SeqName(std::string_view(pName)) {}  // NOLINT: names are written as literals
  SeqName(std::string_view pName);                                  // NOLINT
  uint32_t Id() const { return _Id; }
  std::string_view Text() const;
  bool IsEmpty() const { return _Id == 0; }
  static SeqName FromId(uint32_t pId) {
    SeqName n;
    n._Id = pId;
    return n;
  }
  friend bool operator==(const SeqName&, const SeqName&) = default;

 private:
  uint32_t _Id = 0;
};

// Waits. Each has a constructor, so `co_await Wait(1)` makes no aggregate temporary.
struct Wait {
  explicit Wait(float pSeconds) : seconds(pSeconds) {}
  float seconds;
};
struct NextFrame {
  NextFrame() = default;
};
struct EndOfFrame {
  EndOfFrame() = default;
};
// Waits for another, already started sequence (of any component) to end.
struct WaitForSequence {
  explicit WaitForSequence(SequenceId pId) : id(pId) {}
  SequenceId id;
};

// The coroutine type. Trivially destructible on purpose (see the rules above): ownership passes to the scheduler
// when it is started or awaited; a sequence made and never started is reclaimed at the end of the frame.
class Sequence {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle pHandle) : _Handle(pHandle) {}
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  Sequence(Sequence&& pOther) noexcept : _Handle(pOther._Handle) { pOther._Handle = {}; }
  Sequence& operator=(Sequence&& pOther) noexcept {
    _Handle = pOther._Handle;
    pOther._Handle = {};
    return *this;
  }
  ~Sequence() = default;

  Handle Release() {
    Handle h = _Handle;
    _Handle = {};
    return h;
  }
  explicit operator bool() const { return static_cast<bool>(_Handle); }

 private:
  Handle _Handle;
};

namespace detail {
struct WaitSecondsAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept;
  void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept;
  void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  bool await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept;
  void await_resume() const noexcept {}
};
struct ChildAwaiter {
  Sequence::Handle child;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept;
  void await_resume() const noexcept {}
};
struct OtherSequenceAwaiter {
  SequenceId other;
  bool await_ready() const noexcept;
  bool await_suspend(coro::coroutine_handle<Sequence::promise_type> pHandle) noexcept;
  void await_resume() const noexcept {}
};
void* AllocateFrame(std::size_t pSize);
void FreeFrame(void* pFrame, std::size_t pSize) noexcept;
}  // namespace detail

struct Sequence::promise_type {
  SequenceId id;                       // set when the scheduler adopts the frame
  promise_type* orphanPrev = nullptr;  // frames made but not yet started form a list, reclaimed at frame end
  promise_type* orphanNext = nullptr;
  bool adopted = false;

  promise_type();
  ~promise_type();
  Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
  coro::suspend_always initial_suspend() noexcept { return {}; }
  coro::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  [[noreturn]] void unhandled_exception() noexcept;

  static void* operator new(std::size_t pSize) { return detail::AllocateFrame(pSize); }
  static void operator delete(void* pFrame, std::size_t pSize) noexcept { detail::FreeFrame(pFrame, pSize); }

  // Only the engine's waits can be awaited; anything else fails to compile instead of hanging.
  detail::WaitSecondsAwaiter await_transform(Wait pWait) noexcept { return {pWait.seconds}; }
  detail::NextFrameAwaiter await_transform(NextFrame) noexcept { return {}; }
  detail::EndOfFrameAwaiter await_transform(EndOfFrame) noexcept { return {}; }
  detail::ChildAwaiter await_transform(Sequence&& pChild) noexcept { return {pChild.Release()}; }
  detail::ChildAwaiter await_transform(Sequence& pChild) noexcept { return {pChild.Release()}; }
  detail::OtherSequenceAwaiter await_transform(WaitForSequence pWait) noexcept { return {pWait.id}; }
};

}  // namespace pebble

namespace pebble::detail {
template <class T>
inline constexpr bool kIsObjectParameter = std::is_lvalue_reference_v<T>&& std::is_class_v<std::remove_reference_t<T>>;

template <class... Args>
struct CheckSequenceParams;
template <>
struct CheckSequenceParams<> : std::true_type {};
template <class First, class... Rest>
struct CheckSequenceParams<First, Rest...> {
  // The first parameter of a member coroutine is the object itself; every other one must be a value.
  static constexpr bool value =
      (kIsObjectParameter<First> || !std::is_reference_v<First>)&&(!std::is_reference_v<Rest> && ...);
};
}  // namespace pebble::detail

template <class... Args>
struct PEBBLE_COROUTINE_NAMESPACE::coroutine_traits<pebble::Sequence, Args...> {
  static_assert(pebble::detail::CheckSequenceParams<Args...>::value,
                "sequence parameters must be taken by value: a reference dangles once the caller's frame moves on");
  using promise_type = pebble::Sequence::promise_type;
};
