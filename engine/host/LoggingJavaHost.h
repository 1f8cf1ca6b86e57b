#pragma once

#include <string>
#include <vector>

#include "engine/host/JavaHost.h"

namespace qm {

// The host a process has until it installs one: no Java runs, so no method is found and every
// call answers 0, 0.0 or "" after one log line saying what was asked.
class LoggingJavaHost : public JavaHost {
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
};

}  // namespace qm
