#pragma once

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/host/JavaHost.h"
#include "engine/host/JniSignature.h"

namespace qm {

// The Java host over a running JavaVM. Every call gets the JNIEnv of the calling thread (attaching
// the thread to the VM the first time it calls; it is detached again when the thread ends), looks
// the static method up by class, name and signature, and releases every local reference it made
// before it returns. A class or method that cannot be found makes the call a silent no-op. Arguments
// that do not fit the signature are logged and not passed. A Java exception thrown by the method is
// cleared and logged with the method's name, and the call returns 0, 0.0 or "".
//
// Strings cross as UTF-16 in both directions, so any UTF-8 text (Korean, emoji, an embedded NUL)
// arrives intact, and malformed UTF-8 arrives with U+FFFD in place of each bad sequence.
class JniJavaHost : public JavaHost {
public:
    // The VM stays owned by the caller and must outlive the host; a null VM makes every call a no-op.
    explicit JniJavaHost(JavaVM* vm);

    bool hasStaticMethod(const std::string& className, const std::string& method,
                         const std::string& signature) override;
    void callStaticVoid(const std::string& className, const std::string& method, const std::string& signature,
                        const std::vector<JavaArg>& args) override;
    int callStaticInt(const std::string& className, const std::string& method, const std::string& signature,
                      const std::vector<JavaArg>& args) override;
    float callStaticFloat(const std::string& className, const std::string& method,
                          const std::string& signature, const std::vector<JavaArg>& args) override;
    std::string callStaticString(const std::string& className, const std::string& method,
                                 const std::string& signature, const std::vector<JavaArg>& args) override;

    // The calling thread's environment, attaching the thread when it is not attached yet; null when
    // there is no VM or it refuses the thread.
    JNIEnv* env() const;

    // UTF-8 to UTF-16. A byte that does not start a well-formed sequence (a stray continuation, a
    // truncated sequence, an overlong form, a surrogate, a value beyond U+10FFFF) becomes one U+FFFD
    // and decoding goes on with the next byte.
    static std::u16string toUtf16(std::string_view utf8);
    // UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
    static std::string toUtf8(std::u16string_view utf16);
    // A Java string as UTF-8; "" for null.
    static std::string fromJavaString(JNIEnv* env, jstring text);
    // A new local Java string; null (with the exception cleared) when the VM cannot make it.
    static jstring toJavaString(JNIEnv* env, std::string_view utf8);

private:
    // Looks the method up, converts the arguments and runs invoke with the class, method id and
    // argument values; invoke's result, or fallback when nothing was called or Java threw.
    template <class Result, class Invoke>
    Result call(const std::string& className, const std::string& method, const std::string& signature,
                const std::vector<JavaArg>& args, JavaType type, Result fallback, Invoke invoke);

    JavaVM* vm_;
};

}  // namespace qm
