#pragma once

#include <gtest/gtest.h>

// A WebAssembly test program (under node) has one thread, cannot fork or run another program, and
// its C library takes local time from the browser's zone whatever TZ says (the clock applies
// fixed-offset zones itself). The cases that need more are skipped there.
#ifdef __EMSCRIPTEN__
#define QM_SKIP_WITHOUT_PROCESSES() \
    GTEST_SKIP() << "needs another process, which WebAssembly under node cannot start"
#define QM_SKIP_WITHOUT_THREADS() \
    GTEST_SKIP() << "needs a second thread, which this WebAssembly build has not"
#define QM_SKIP_WITHOUT_ZONE_RULES() \
    GTEST_SKIP() << "needs a zone with daylight-saving rules, which WebAssembly under node ignores"
#else
#define QM_SKIP_WITHOUT_PROCESSES() static_cast<void>(0)
#define QM_SKIP_WITHOUT_THREADS() static_cast<void>(0)
#define QM_SKIP_WITHOUT_ZONE_RULES() static_cast<void>(0)
#endif
