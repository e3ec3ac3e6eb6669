#pragma once
// The coroutine library under one name: GCC's libstdc++ has <coroutine>, clang 14's libc++ (the web
// build's) only <experimental/coroutine>, whose names the compiler looks up there.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
