// The coroutine library under one name: C++20's <coroutine>, or the experimental header where the standard
// library has only that (emscripten's libc++ 14, which the compiler then asks for the promise type).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#define PEBBLE_COROUTINE_NAMESPACE std
#else
#include <experimental/coroutine>
#define PEBBLE_COROUTINE_NAMESPACE std::experimental
// Every co_await would say that the compiler's next release drops this header; this one has nothing else.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif

namespace pebble::coro {
using PEBBLE_COROUTINE_NAMESPACE::coroutine_handle;
using PEBBLE_COROUTINE_NAMESPACE::suspend_always;
}  // namespace pebble::coro
