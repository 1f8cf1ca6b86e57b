/*
 * Calls static Java methods by class name, method name and signature, and converts strings between
 * UTF-8 and the UTF-16 that Java uses. Each typed callStatic method hands one shared template a
 * return type, a fallback and a small lambda holding the matching JNI call; the template gets the
 * thread's environment, resolves the method, builds the argument values, runs the lambda and turns
 * a Java exception into the fallback. Nothing looked up is cached, so no JNI reference outlives a
 * call. JNI permits very few functions while an exception is pending, so exceptions are cleared
 * before any further lookup or conversion.
 */
#include "engine/host/jni/JniJavaHost.h"

#include <cstdint>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace qm {
namespace {

// A local reference deleted when it goes out of scope.
template <class T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_ != nullptr) {
            env_->DeleteLocalRef(ref_);
        }
    }
    // A copy would delete the same local reference a second time.
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

// Detaches the thread from the VM when the thread ends, if this host attached it.
struct ThreadDetacher {
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};

// The text of the pending exception's toString(), which is cleared; "" when it has none.
std::string takeException(JNIEnv* env) {
    // The throwable must be fetched before the clear, which drops the VM's own record of it. The
    // clear must in turn come before the lookups below, which are not allowed with an exception
    // pending.
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    if (!thrown) {
        return {};
    }
    LocalRef<jclass> type(env, env->GetObjectClass(thrown.get()));
    const jmethodID toString = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
    if (toString == nullptr) {
        env->ExceptionClear();
        return {};
    }
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
    // toString() is Java code and may itself throw; that second exception is dropped, so the
    // caller gets "" and the thread is left with nothing pending.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return JniJavaHost::fromJavaString(env, text.get());
}

// The class and static method, or a null method id (nothing pending) when either is missing. The
// class reference belongs to the caller.
std::pair<jclass, jmethodID> findStatic(JNIEnv* env, const std::string& className, const std::string& method,
                                        const std::string& signature) {
    // The signature is parsed first, so text that does not parse never reaches the VM.
    if (className.empty() || method.empty() || !JniSignature::parse(signature)) {
        return {nullptr, nullptr};
    }
    jclass type = env->FindClass(className.c_str());
    if (type == nullptr) {
        env->ExceptionClear();
        return {nullptr, nullptr};
    }
    const jmethodID id = env->GetStaticMethodID(type, method.c_str(), signature.c_str());
    if (id == nullptr) {
        env->ExceptionClear();
    }
    // When only the method is missing, type is still a live reference beside a null id. Callers
    // therefore wrap the class in a LocalRef before they test the id.
    return {type, id};
}

}  // namespace

JniJavaHost::JniJavaHost(JavaVM* vm) : vm_(vm) {}

JNIEnv* JniJavaHost::env() const {
    if (vm_ == nullptr) {
        return nullptr;
    }
    // GetEnv succeeds for a thread that is already attached, such as one started by Java. That
    // path returns without touching the detacher, so such a thread is not detached by this host.
    void* current = nullptr;
    const jint state = vm_->GetEnv(&current, JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(current);
    }
    if (state != JNI_EDETACHED) {
        log("### java host: the VM gives no environment (%d) ###", static_cast<int>(state));
        return nullptr;
    }
    void* attached = nullptr;
    if (vm_->AttachCurrentThread(&attached, nullptr) != JNI_OK) {
        log("### java host: the VM refuses to attach this thread ###");
        return nullptr;
    }
    // Constructed once per thread, the first time this point is reached. Its destructor runs at
    // thread exit, which is why the VM must still exist then.
    thread_local ThreadDetacher detacher;
    detacher.vm = vm_;
    return static_cast<JNIEnv*>(attached);
}

bool JniJavaHost::hasStaticMethod(const std::string& className, const std::string& method,
                                  const std::string& signature) {
    JNIEnv* e = env();
    if (e == nullptr) {
        return false;
    }
    const auto [type, id] = findStatic(e, className, method, signature);
    LocalRef<jclass> release(e, type);
    return id != nullptr;
}

// Result is deduced from fallback, so the fallback's type must be what invoke returns: 0 gives
// int, 0.0f gives float.
template <class Result, class Invoke>
Result JniJavaHost::call(const std::string& className, const std::string& method,
                         const std::string& signature, const std::vector<JavaArg>& args, JavaType type,
                         Result fallback, Invoke invoke) {
    JNIEnv* e = env();
    if (e == nullptr) {
        return fallback;
    }
    const auto [found, id] = findStatic(e, className, method, signature);
    LocalRef<jclass> owner(e, found);
    // The order matters: a missing method returns before fitsCall runs. The fit check must precede
    // the conversion, because the JNI "A" calls read each jvalue by the type in the signature, and
    // a mismatched union member would be misread.
    if (id == nullptr || !JniSignature::fitsCall(className, method, signature, args, type)) {
        return fallback;
    }

    std::vector<jvalue> values(args.size());
    // Holds the local references made for string arguments so they can be released after the call;
    // a long-running native thread has no return to Java that would free them.
    std::vector<jobject> strings;
    strings.reserve(args.size());
    bool converted = true;
    // Stops at the first string that cannot be made. With three strings where the second fails,
    // strings holds one reference and one null, and the third is never tried.
    for (std::size_t i = 0; i < args.size() && converted; ++i) {
        jvalue& value = values[i];
        if (const auto* text = std::get_if<std::string>(&args[i])) {
            value.l = toJavaString(e, *text);
            converted = value.l != nullptr;
            strings.push_back(value.l);
        } else if (const auto* number = std::get_if<int>(&args[i])) {
            value.i = static_cast<jint>(*number);
        } else if (const auto* real = std::get_if<float>(&args[i])) {
            value.f = static_cast<jfloat>(*real);
        } else {
            // Whatever is not text, int or float is read as bool; std::get throws for any other
            // alternative.
            value.z = std::get<bool>(args[i]) ? JNI_TRUE : JNI_FALSE;
        }
    }

    Result result = fallback;
    if (!converted) {
        log("### java host: %s.%s not called: a string argument could not be made ###", className.c_str(),
            method.c_str());
    } else {
        result = invoke(e, owner.get(), id, values.data());
        // After a throw the value returned by the JNI call has no meaning, so it is replaced by
        // the fallback once the exception has been taken and logged.
        if (e->ExceptionCheck()) {
            const std::string what = takeException(e);
            log("### java host: %s.%s threw %s ###", className.c_str(), method.c_str(), what.c_str());
            result = fallback;
        }
    }
    // Runs on both paths, so strings made before a failed conversion are released too.
    for (jobject text : strings) {
        if (text != nullptr) {
            e->DeleteLocalRef(text);
        }
    }
    return result;
}

void JniJavaHost::callStaticVoid(const std::string& className, const std::string& method,
                                 const std::string& signature, const std::vector<JavaArg>& args) {
    // A void result cannot be stored by the template, so an int 0 stands in and is discarded.
    call(className, method, signature, args, JavaType::Void, 0,
         [](JNIEnv* e, jclass type, jmethodID id, const jvalue* values) {
             e->CallStaticVoidMethodA(type, id, values);
             return 0;
         });
}

int JniJavaHost::callStaticInt(const std::string& className, const std::string& method,
                               const std::string& signature, const std::vector<JavaArg>& args) {
    return call(className, method, signature, args, JavaType::Int, 0,
                [](JNIEnv* e, jclass type, jmethodID id, const jvalue* values) {
                    return static_cast<int>(e->CallStaticIntMethodA(type, id, values));
                });
}

float JniJavaHost::callStaticFloat(const std::string& className, const std::string& method,
                                   const std::string& signature, const std::vector<JavaArg>& args) {
    return call(className, method, signature, args, JavaType::Float, 0.0f,
                [](JNIEnv* e, jclass type, jmethodID id, const jvalue* values) {
                    return static_cast<float>(e->CallStaticFloatMethodA(type, id, values));
                });
}

std::string JniJavaHost::callStaticString(const std::string& className, const std::string& method,
                                          const std::string& signature, const std::vector<JavaArg>& args) {
    return call(className, method, signature, args, JavaType::String, std::string(),
                [](JNIEnv* e, jclass type, jmethodID id, const jvalue* values) {
                    LocalRef<jobject> answer(e, e->CallStaticObjectMethodA(type, id, values));
                    // The exception is left pending here on purpose: call() checks for it after
                    // invoke returns, then clears and logs it. Converting the answer first would
                    // run JNI functions that are not allowed in that state.
                    if (e->ExceptionCheck()) {
                        return std::string();
                    }
                    return fromJavaString(e, static_cast<jstring>(answer.get()));
                });
}

std::u16string JniJavaHost::toUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes gives one unit, four bytes give two,
    // and a bad byte gives one.
    out.reserve(utf8.size());
    for (const char32_t code : decodeUtf8(utf8)) {
        if (code < 0x10000) {
            out.push_back(static_cast<char16_t>(code));
        } else {
            // Splits the 20-bit offset into a surrogate pair. U+1F600 gives offset 0xF600; its top
            // ten bits are 0x3D and its low ten 0x200, so the units are 0xD83D and 0xDE00.
            const char32_t offset = code - 0x10000u;
            out.push_back(static_cast<char16_t>(0xD800u + (offset >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00u + (offset & 0x3FFu)));
        }
    }
    return out;
}

std::string JniJavaHost::toUtf8(std::u16string_view utf16) {
    std::string out;
    // Only a starting size; a Korean syllable is one unit but three bytes, so the string may still
    // grow.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // counts as unpaired.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The increment consumes the low half as well. 0xD83D and 0xDE00 give 0x10000 + 0xF400
            // + 0x200, which is U+1F600.
            const char32_t low = utf16[++i];
            appendUtf8(out, 0x10000u + ((unit - 0xD800u) << 10) + (low - 0xDC00u));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacementCharacter);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string JniJavaHost::fromJavaString(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return {};
    }
    // The length counts UTF-16 units and the region is copied into our own buffer, so an embedded
    // NUL does not cut the text and there is nothing to hand back to the VM.
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    static_assert(sizeof(jchar) == sizeof(char16_t));
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return toUtf8(units);
}

// NewString with an explicit length is used because NewStringUTF expects modified UTF-8, which
// encodes NUL and characters above U+FFFF differently. The caller owns the returned local
// reference.
jstring JniJavaHost::toJavaString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = toUtf16(utf8);
    jstring text =
        env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (text == nullptr) {
        env->ExceptionClear();
    }
    return text;
}

}  // namespace qm
