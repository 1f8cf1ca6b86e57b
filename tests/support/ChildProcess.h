#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/PlatformSkips.h"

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
