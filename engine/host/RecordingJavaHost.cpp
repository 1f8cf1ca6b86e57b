/*
 * Answers Java calls from preset values and keeps a record of what was asked. The typed calls
 * share one path through call: the lookup, the signature check, then the record. Only a call that
 * passes all of it gets its preset result. Lookups and calls pile up until clearRecords.
 */
#include "engine/host/RecordingJavaHost.h"

#include <algorithm>
#include <iterator>

namespace qm {
namespace {

// Finds without inserting, so the preset map stays as it was; an unset method gives T{}, that is
// 0, 0.0 or "".
template <class T>
T resultFor(const std::map<std::string, T>& results, const std::string& method) {
    const auto it = results.find(method);
    return it == results.end() ? T{} : it->second;
}

}  // namespace

bool RecordingJavaHost::hasStaticMethod(const std::string& className, const std::string& method,
                                        const std::string& signature) {
    // Missing methods are kept by name alone, so marking one hides it on every class and under
    // every signature.
    const bool found = !className.empty() && !method.empty() && JniSignature::parse(signature).has_value() &&
                       !missing_.contains(method);
    // Failed lookups are recorded too. As call comes through here, asking for a method and then
    // calling it leaves two lookups.
    lookups_.push_back({className, method, signature, found});
    return found;
}

bool RecordingJavaHost::call(const std::string& className, const std::string& method,
                             const std::string& signature, const std::vector<JavaArg>& args,
                             JavaType result) {
    // The order matters: a method not found stops before fitsCall and its log line. An int call
    // with signature "(I)V" records a found lookup but no call, since V is not an int result.
    if (!hasStaticMethod(className, method, signature) ||
        !JniSignature::fitsCall(className, method, signature, args, result)) {
        return false;
    }
    calls_.push_back({className, method, signature, args});
    return true;
}

void RecordingJavaHost::callStaticVoid(const std::string& className, const std::string& method,
                                       const std::string& signature, const std::vector<JavaArg>& args) {
    // The answer is dropped because a void call has nothing to hand back; a rejected call shows
    // only in the records.
    call(className, method, signature, args, JavaType::Void);
}

int RecordingJavaHost::callStaticInt(const std::string& className, const std::string& method,
                                     const std::string& signature, const std::vector<JavaArg>& args) {
    // With 5 preset for a method that is also marked missing, the caller still gets 0.
    return call(className, method, signature, args, JavaType::Int) ? resultFor(intResults_, method) : 0;
}

float RecordingJavaHost::callStaticFloat(const std::string& className, const std::string& method,
                                         const std::string& signature, const std::vector<JavaArg>& args) {
    return call(className, method, signature, args, JavaType::Float) ? resultFor(floatResults_, method)
                                                                     : 0.0f;
}

std::string RecordingJavaHost::callStaticString(const std::string& className, const std::string& method,
                                                const std::string& signature,
                                                const std::vector<JavaArg>& args) {
    return call(className, method, signature, args, JavaType::String) ? resultFor(stringResults_, method)
                                                                      : std::string();
}

void RecordingJavaHost::setMissing(const std::string& method, bool missing) {
    if (missing) {
        missing_.insert(method);
    } else {
        missing_.erase(method);
    }
}

std::vector<JavaCall> RecordingJavaHost::callsTo(const std::string& method) const {
    std::vector<JavaCall> out;
    // Matches by method name across classes and signatures, in call order. The copies stay valid
    // after clearRecords.
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                 [&method](const JavaCall& c) { return c.method == method; });
    return out;
}

void RecordingJavaHost::clearRecords() {
    lookups_.clear();
    calls_.clear();
}

}  // namespace qm
