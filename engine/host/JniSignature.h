#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/JavaHost.h"

namespace qm {

// The Java types a JNI signature names, as far as the host can pass or return them; Other is any
// type no JavaArg can carry (long, double, arrays, objects other than String).
enum class JavaType { Void, Boolean, Int, Float, String, Other };

// A parsed method signature such as "(Ljava/lang/String;I)V".
class JniSignature {
public:
    // nullopt when the text is not a well-formed method signature.
    static std::optional<JniSignature> parse(std::string_view signature);

    const std::vector<JavaType>& parameters() const { return parameters_; }
    JavaType result() const { return result_; }
    // The arguments match the parameters one for one, in type and number.
    bool accepts(const std::vector<JavaArg>& args) const;

    // Whether a call with these arguments, expecting this result type, fits the signature. A call
    // that does not fit is logged; the host must not make it.
    static bool fitsCall(const std::string& className, const std::string& method,
                         const std::string& signature, const std::vector<JavaArg>& args, JavaType result);

private:
    std::vector<JavaType> parameters_;
    JavaType result_ = JavaType::Void;
};

}  // namespace qm
