#pragma once

#include <jni.h>

#include <string>

namespace qm::test {

// The one VM of the test process (JNI allows no second), created on first use with the compiled
// Java stand-ins of the host's classes on its class path and JNI checking on. It lives until the
// process ends. The VM's own output is collected instead of printed. Null when the VM cannot be created; the
// reason is in creationError().
JavaVM* testJavaVm();
const std::string& creationError();
// What the VM has printed since the last take: with JNI checking on, a warning here is a misuse of
// JNI (a local reference leak, a call with an exception pending, a bad argument).
std::string takeVmOutput();

// The stand-in of the host's helper class, in JNI form.
inline constexpr const char* kHelperClass = "org/quillmarsh/game/GameHelper";

}  // namespace qm::test
