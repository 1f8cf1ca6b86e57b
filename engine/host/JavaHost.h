#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace qm {

// An argument passed to a static Java method.
using JavaArg = std::variant<std::string, int, float, bool>;

// The arguments as one line for logs: "title", 3, 1.5, true.
std::string describeJavaArgs(const std::vector<JavaArg>& args);

// The Java side of the application, reached by static methods named by class, method name and JNI
// signature ("(Ljava/lang/String;I)V"). A method that cannot be found makes the call a silent no-op
// returning 0, 0.0 or "".
class JavaHost {
public:
    virtual ~JavaHost() = default;

    static JavaHost& shared();
    // Installs the host the process uses (until then LoggingJavaHost, which null restores).
    static void install(std::unique_ptr<JavaHost> host);

    virtual bool hasStaticMethod(const std::string& className, const std::string& method,
                                 const std::string& signature) = 0;
    virtual void callStaticVoid(const std::string& className, const std::string& method,
                                const std::string& signature, const std::vector<JavaArg>& args) = 0;
    virtual int callStaticInt(const std::string& className, const std::string& method,
                              const std::string& signature, const std::vector<JavaArg>& args) = 0;
    virtual float callStaticFloat(const std::string& className, const std::string& method,
                                  const std::string& signature, const std::vector<JavaArg>& args) = 0;
    virtual std::string callStaticString(const std::string& className, const std::string& method,
                                         const std::string& signature, const std::vector<JavaArg>& args) = 0;
};

}  // namespace qm
