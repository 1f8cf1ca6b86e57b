/*
 * Turns JNI signature text into Java types and checks a call against them. The parser moves a
 * single position through the text, with readFieldType stepping over one whole type at a time;
 * fitsCall then compares the result type and the arguments with what was parsed.
 */
#include "engine/host/JniSignature.h"

#include "engine/base/Log.h"

namespace qm {
namespace {

// Reads one field type at pos and moves past it; nullopt when there is none.
std::optional<JavaType> readFieldType(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) {
        return std::nullopt;
    }
    // The position moves on before the case is chosen, so under 'L' it already stands at the first
    // letter of the class name.
    switch (text[pos++]) {
        case 'Z':
            return JavaType::Boolean;
        case 'I':
            return JavaType::Int;
        case 'F':
            return JavaType::Float;
        case 'B':
        case 'C':
        case 'S':
        case 'J':
        case 'D':
            return JavaType::Other;
        case '[':
            // The element type is consumed too, so "[[I" counts as one parameter, and a "[" with
            // no type after it fails.
            return readFieldType(text, pos) ? std::optional(JavaType::Other) : std::nullopt;
        case 'L': {
            const std::size_t end = text.find(';', pos);
            // Rejects a name without its closing ';' and the empty name in "L;".
            if (end == std::string_view::npos || end == pos) {
                return std::nullopt;
            }
            const std::string_view name = text.substr(pos, end - pos);
            pos = end + 1;
            return name == "java/lang/String" ? JavaType::String : JavaType::Other;
        }
        default:
            return std::nullopt;
    }
}

JavaType typeOf(const JavaArg& arg) {
    // The indices follow the order of the alternatives in JavaArg; reordering that variant must
    // change these cases as well.
    switch (arg.index()) {
        case 0:
            return JavaType::String;
        case 1:
            return JavaType::Int;
        case 2:
            return JavaType::Float;
        default:
            return JavaType::Boolean;
    }
}

}  // namespace

std::optional<JniSignature> JniSignature::parse(std::string_view text) {
    if (text.empty() || text.front() != '(') {
        return std::nullopt;
    }
    JniSignature sig;
    std::size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        const auto type = readFieldType(text, pos);
        if (!type) {
            return std::nullopt;
        }
        sig.parameters_.push_back(*type);
    }
    if (pos >= text.size()) {
        return std::nullopt;
    }
    ++pos;
    // Void is accepted only here, not in readFieldType, so "()V" parses but "(V)V" does not.
    if (pos < text.size() && text[pos] == 'V') {
        ++pos;
        sig.result_ = JavaType::Void;
    } else if (const auto type = readFieldType(text, pos)) {
        sig.result_ = *type;
    } else {
        return std::nullopt;
    }
    // Text left over after the result, as in "()VI", makes the whole signature malformed.
    return pos == text.size() ? std::optional(sig) : std::nullopt;
}

bool JniSignature::accepts(const std::vector<JavaArg>& args) const {
    if (args.size() != parameters_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Types must be identical: an int does not widen to a float, and a parameter read as Other
        // matches no argument.
        if (typeOf(args[i]) != parameters_[i]) {
            return false;
        }
    }
    return true;
}

bool JniSignature::fitsCall(const std::string& className, const std::string& method,
                            const std::string& signature, const std::vector<JavaArg>& args, JavaType result) {
    const auto sig = parse(signature);
    if (sig && sig->result() == result && sig->accepts(args)) {
        return true;
    }
    log("### java host: %s.%s%s does not fit a call with (%s) ###", className.c_str(), method.c_str(),
        signature.c_str(), describeJavaArgs(args).c_str());
    return false;
}

}  // namespace qm
