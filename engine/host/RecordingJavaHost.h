#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/host/JavaHost.h"
#include "engine/host/JniSignature.h"

namespace qm {

struct JavaLookup {
    std::string className;
    std::string method;
    std::string signature;
    bool found = false;
    bool operator==(const JavaLookup&) const = default;
};

struct JavaCall {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<JavaArg> args;
    bool operator==(const JavaCall&) const = default;
};

// A host for tests. Every method with a class, a name and a well-formed signature exists unless it
// is marked missing. Each call looks its method up first; both the lookup and, when the method is
// found and the arguments fit the signature, the call are recorded. Results of int, float and
// string calls are set per method name (0, 0 and "" otherwise).
class RecordingJavaHost : public JavaHost {
public:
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

    void setMissing(const std::string& method, bool missing = true);
    void setIntResult(const std::string& method, int result) { intResults_[method] = result; }
    void setFloatResult(const std::string& method, float result) { floatResults_[method] = result; }
    void setStringResult(const std::string& method, const std::string& result) {
        stringResults_[method] = result;
    }

    const std::vector<JavaLookup>& lookups() const { return lookups_; }
    const std::vector<JavaCall>& calls() const { return calls_; }
    std::vector<JavaCall> callsTo(const std::string& method) const;
    // Forgets the records; missing methods and results stay.
    void clearRecords();

private:
    bool call(const std::string& className, const std::string& method, const std::string& signature,
              const std::vector<JavaArg>& args, JavaType result);

    std::set<std::string> missing_;
    std::map<std::string, int> intResults_;
    std::map<std::string, float> floatResults_;
    std::map<std::string, std::string> stringResults_;
    std::vector<JavaLookup> lookups_;
    std::vector<JavaCall> calls_;
};

}  // namespace qm
