/*
 * Answers for the Java side when none is running: each typed call writes one formatted log line
 * and returns an empty value, and the method lookup reports that nothing exists.
 */
#include "engine/host/LoggingJavaHost.h"

#include "engine/base/Log.h"

namespace qm {
namespace {

// The signature is printed directly after the method name and the arguments follow in their own
// brackets: class app/Main, method show, signature (I)V and argument 3 give app/Main.show(I)V(3).
void logCall(const std::string& className, const std::string& method, const std::string& signature,
             const std::vector<JavaArg>& args) {
    log("### no Java host: %s.%s%s(%s) ###", className.c_str(), method.c_str(), signature.c_str(),
        describeJavaArgs(args).c_str());
}

}  // namespace

// Answers without logging, so code that asks first and then skips its call leaves no line.
bool LoggingJavaHost::hasStaticMethod(const std::string& /*className*/, const std::string& /*method*/,
                                      const std::string& /*signature*/) {
    return false;
}

void LoggingJavaHost::callStaticVoid(const std::string& className, const std::string& method,
                                     const std::string& signature, const std::vector<JavaArg>& args) {
    logCall(className, method, signature, args);
}

int LoggingJavaHost::callStaticInt(const std::string& className, const std::string& method,
                                   const std::string& signature, const std::vector<JavaArg>& args) {
    logCall(className, method, signature, args);
    return 0;
}

float LoggingJavaHost::callStaticFloat(const std::string& className, const std::string& method,
                                       const std::string& signature, const std::vector<JavaArg>& args) {
    logCall(className, method, signature, args);
    return 0.0f;
}

std::string LoggingJavaHost::callStaticString(const std::string& className, const std::string& method,
                                              const std::string& signature,
                                              const std::vector<JavaArg>& args) {
    logCall(className, method, signature, args);
    return "";
}

}  // namespace qm
