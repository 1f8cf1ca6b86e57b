/*
 * Starts a Java VM inside the test process on first request and gathers what it prints. testJavaVm
 * and creationError read the same function-local static, so whichever runs first starts the VM,
 * and a failed start is kept rather than retried. The VM's print hook appends to one shared string
 * under a mutex, and takeVmOutput empties that string under the same mutex.
 */
#include "tests/jni/TestJavaVm.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace qm::test {
namespace {

std::mutex& outputMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& output() {
    static std::string text;
    return text;
}

// The VM's own messages, JNI checking's warnings among them, come here instead of standard output.
jint JNICALL collect(FILE* /*stream*/, const char* format, va_list args) {
    // A va_list can be walked only once, so the measuring pass uses a copy and leaves args for the
    // writing pass.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return 0;
    }
    // vsnprintf also writes a terminating zero: "abc" has length 3 but needs 4 bytes, and pop_back
    // then drops the zero.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    const std::lock_guard lock(outputMutex());
    output() += text;
    return length;
}

struct Created {
    JavaVM* vm = nullptr;
    std::string error;
};

Created create() {
    std::string classPath = std::string("-Djava.class.path=") + QM_JAVA_CLASS_PATH;
    std::string checks = "-Xcheck:jni";
    std::string hook = "vfprintf";
    // The VM reads the option strings during creation only.
    std::array<JavaVMOption, 3> options{};
    options[0].optionString = classPath.data();
    options[1].optionString = checks.data();
    options[2].optionString = hook.data();
    options[2].extraInfo = reinterpret_cast<void*>(&collect);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    Created created;
    void* env = nullptr;
    const jint status = JNI_CreateJavaVM(&created.vm, &env, &args);
    if (status != JNI_OK) {
        created.vm = nullptr;
        created.error = "JNI_CreateJavaVM failed with " + std::to_string(status);
    }
    return created;
}

const Created& created() {
    static const Created vm = create();
    return vm;
}

}  // namespace

JavaVM* testJavaVm() {
    return created().vm;
}

const std::string& creationError() {
    return created().error;
}

std::string takeVmOutput() {
    const std::lock_guard lock(outputMutex());
    return std::exchange(output(), std::string());
}

}  // namespace qm::test
