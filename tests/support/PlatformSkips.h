#pragma once

#include <gtest/gtest.h>

// A WebAssembly test program (under node) has one thread, cannot fork or run another program, and
// its C library takes local time from the browser's zone whatever TZ says (the clock applies
// fixed-offset zones itself), and it sees the machine's files through node, which shows no FIFO or
// device as such. The cases that need more are skipped there.
//
// A cross build's test program runs under qemu-user (QM_UNDER_QEMU_USER, tests/CMakeLists.txt) with
// the asset pack of a native build: it has no asset generator of its own, and qemu-user runs the
// vfork behind posix_spawn as a fork, so a program that cannot start looks started to its caller.
#ifdef __EMSCRIPTEN__
#define QM_SKIP_WITHOUT_PROCESSES() \
    GTEST_SKIP() << "needs another process, which WebAssembly under node cannot start"
#define QM_SKIP_WITHOUT_THREADS() \
    GTEST_SKIP() << "needs a second thread, which this WebAssembly build has not"
#define QM_SKIP_WITHOUT_ZONE_RULES() \
    GTEST_SKIP() << "needs a zone with daylight-saving rules, which WebAssembly under node ignores"
#define QM_SKIP_WITHOUT_ASSET_GENERATOR() QM_SKIP_WITHOUT_PROCESSES()
#define QM_SKIP_WITHOUT_SPECIAL_FILES() \
    GTEST_SKIP() << "needs FIFOs and devices, which the machine's files seen from WebAssembly are not"
#define QM_SKIP_WITHOUT_SPAWN_ERRORS() static_cast<void>(0)
#else
#define QM_SKIP_WITHOUT_PROCESSES() static_cast<void>(0)
#define QM_SKIP_WITHOUT_THREADS() static_cast<void>(0)
#define QM_SKIP_WITHOUT_ZONE_RULES() static_cast<void>(0)
#define QM_SKIP_WITHOUT_SPECIAL_FILES() static_cast<void>(0)
#ifdef QM_UNDER_QEMU_USER
#define QM_SKIP_WITHOUT_ASSET_GENERATOR() \
    GTEST_SKIP() << "needs the asset generator, a program of the build machine that a cross build has not"
#define QM_SKIP_WITHOUT_SPAWN_ERRORS() \
    GTEST_SKIP() << "needs posix_spawn to report a program that cannot start, which qemu-user cannot"
#else
#define QM_SKIP_WITHOUT_ASSET_GENERATOR() static_cast<void>(0)
#define QM_SKIP_WITHOUT_SPAWN_ERRORS() static_cast<void>(0)
#endif
#endif
