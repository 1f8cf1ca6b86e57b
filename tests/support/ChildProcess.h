#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// A WebAssembly test program (under node) cannot fork or run another program; the cases that do
// are skipped there.
#ifdef __EMSCRIPTEN__
#define QM_SKIP_WITHOUT_PROCESSES() \
    GTEST_SKIP() << "needs another process, which WebAssembly under node cannot start"
#else
#define QM_SKIP_WITHOUT_PROCESSES() static_cast<void>(0)
#endif

namespace qm::test {

// Drops the capabilities that let root write where the permission bits say no, for this process
// and what it executes, so a read-only folder is read-only to it. Nothing to drop for other users.
// For child processes only: it cannot be undone.
void giveUpFileOverride();

// What a forked child process reported and how it ended.
struct ChildOutcome {
    std::string report;
    bool exited = false;
    int status = -1;
};

// Runs body in a forked child that has given up the file override; the text it returns comes back
// as the report. The child leaves with _exit, so nothing of the test runs twice.
ChildOutcome runInChild(const std::function<std::string()>& body);

}  // namespace qm::test
