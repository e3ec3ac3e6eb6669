#!/bin/sh
# Builds the browser's locale and saved-progress store with their tests straight from the sources
# and runs them under Node.js, until the web build makes and runs them itself.
#   tests/web/run_services.sh [locale|prefs]...   (both when none is named)
# GTEST_SRC (googletest's sources) and SYSTEM_INCLUDE (where glm and nlohmann-json live) may be
# set; the defaults are Debian's.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${OUT:-$root/build/web-services}
gtest=${GTEST_SRC:-/usr/src/googletest/googletest}
system=${SYSTEM_INCLUDE:-/usr/include}
mkdir -p "$out/include" "$out/obj"

# Only the libraries these files need from the system folder: the whole of it would shadow the
# toolchain's own C library.
for lib in glm nlohmann; do ln -sfn "$system/$lib" "$out/include/$lib"; done
# The toolchain's C++ library has coroutines only under their experimental names.
cat >"$out/include/coroutine" <<'HEADER'
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
HEADER

flags="-std=c++20 -O1 -fexceptions -I$root -isystem $out/include -isystem $gtest/include -I$gtest"
link="-fexceptions -sWASM_ASYNC_COMPILATION=0 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sNODERAWFS=1"

# Compiles each source once, again only when it is newer than its object.
objects() {
    for src in "$@"; do
        obj="$out/obj/$(echo "$src" | tr / _).o"
        if [ ! -f "$obj" ] || [ "$root/$src" -nt "$obj" ]; then
            em++ $flags -c "$root/$src" -o "$obj"
        fi
        echo "$obj"
    done
}

core=$(cd "$root" && ls engine/core/*.cpp)
gtestobj=$(for src in gtest-all.cc gtest_main.cc; do
    obj="$out/obj/$src.o"
    [ -f "$obj" ] || em++ $flags -c "$gtest/src/$src" -o "$obj"
    echo "$obj"
done)

run() {
    name=$1
    shift
    # shellcheck disable=SC2046
    em++ $link -o "$out/$name.js" $gtestobj $(objects $core "$@")
    node "$out/$name.js" ${GTEST_ARGS:-}
}

suites=${*:-locale prefs}
for suite in $suites; do
    case $suite in
    # no threads in the browser's build: the test of copies on many threads stays on the desktop
    locale) GTEST_ARGS=--gtest_filter=-Locale.CopiesServeManyThreads \
        run test_engine_locale engine/locale/LocaleWeb.cpp tests/engine/locale/LocaleTest.cpp ;;
    prefs) run test_engine_prefs_web engine/prefs/MemoryStore.cpp engine/prefs/PlayerPrefs.cpp \
        engine/prefs/WebStore.cpp tests/engine/prefs/WebStoreTest.cpp ;;
    *) echo "unknown suite $suite" >&2; exit 2 ;;
    esac
done
