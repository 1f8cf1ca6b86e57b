/*
 * Checks how JNI signature text is parsed into parameter types and a result type, and how a call
 * is matched against them. Parsing gives an empty optional for malformed text; accepts() then
 * compares an argument list with a parsed signature, and fitsCall() does both for a named method,
 * also checks the expected result type, and logs a refusal.
 */
#include "engine/host/JniSignature.h"

#include <gtest/gtest.h>

#include "engine/base/Log.h"

namespace qm {
namespace {

using T = JavaType;

TEST(JniSignature, ParsesWellFormedSignatures) {
    // Arrays, longs, doubles and classes other than String are well formed but all become Other.
    // The long row has five of them: an int array, a long, a List, a double and a nested String
    // array.
    const struct {
        const char* text;
        std::vector<JavaType> parameters;
        JavaType result;
    } cases[] = {
        {"()V", {}, T::Void},
        {"(Z)V", {T::Boolean}, T::Void},
        {"(Ljava/lang/String;I)V", {T::String, T::Int}, T::Void},
        {"(Ljava/lang/String;F)V", {T::String, T::Float}, T::Void},
        {"()Ljava/lang/String;", {}, T::String},
        {"(II)I", {T::Int, T::Int}, T::Int},
        {"([IJLjava/util/List;D[[Ljava/lang/String;)F",
         {T::Other, T::Other, T::Other, T::Other, T::Other},
         T::Float},
        {"()Ljava/lang/Object;", {}, T::Other},
    };
    for (const auto& c : cases) {
        const auto sig = JniSignature::parse(c.text);
        ASSERT_TRUE(sig.has_value()) << c.text;
        EXPECT_EQ(sig->parameters(), c.parameters) << c.text;
        EXPECT_EQ(sig->result(), c.result) << c.text;
    }
}

TEST(JniSignature, RejectsMalformedSignatures) {
    // Among these are a missing result, an unknown letter, a class name that is empty or lacks its
    // semicolon, void as a parameter, an array with no element type, and text left over after the
    // result, even one space.
    for (const char* bad : {"", "V", "()", "(", "(I", "(I)", "(Q)V", "(Ljava/lang/String)V", "(L;)V", "()VV",
                            "(V)V", "I()V", "([)V", "()[", "(I)V "}) {
        EXPECT_FALSE(JniSignature::parse(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(JniSignature, AcceptsOnlyArgumentsOfTheParameterTypesInOrder) {
    const auto sig = JniSignature::parse("(Ljava/lang/String;IZF)V");
    ASSERT_TRUE(sig.has_value());
    // Types must match exactly, with no conversion: 1.0f is refused for an int and 1 for a
    // boolean. Too few or too many arguments are refused as well.
    const struct {
        std::vector<JavaArg> args;
        bool accepted;
    } cases[] = {
        {{std::string("a"), 1, true, 1.5f}, true},
        {{1, std::string("a"), true, 1.5f}, false},
        {{std::string("a"), 1, true}, false},
        {{std::string("a"), 1, true, 1.5f, 2}, false},
        {{std::string("a"), 1.0f, true, 1.5f}, false},
        {{std::string("a"), 1, 1, 1.5f}, false},
        {{}, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(sig->accepts(cases[i].args), cases[i].accepted) << i;
    }
    EXPECT_TRUE(JniSignature::parse("()V")->accepts({}));
    // A parameter no argument can carry never fits.
    EXPECT_FALSE(JniSignature::parse("(J)V")->accepts({1}));
}

TEST(JniSignature, CallThatDoesNotFitIsLogged) {
    // There is no fixture here, so the test silences the log itself and has to restore it at the
    // end.
    Log::setSink([](std::string_view) {});
    Log::clearHistory();
    EXPECT_TRUE(JniSignature::fitsCall("Helper", "fnLeaderboardUpdate", "(Ljava/lang/String;I)V",
                                       {std::string("board"), 3}, JavaType::Void));
    EXPECT_TRUE(Log::history().empty());

    // The arguments fit, but the caller wants an int from a method that returns a String.
    EXPECT_FALSE(
        JniSignature::fitsCall("Helper", "fnPhoneCountry", "()Ljava/lang/String;", {}, JavaType::Int));
    EXPECT_FALSE(JniSignature::fitsCall("Helper", "fnLeaderboardUpdate", "(Ljava/lang/String;I)V", {3},
                                        JavaType::Void));
    EXPECT_FALSE(JniSignature::fitsCall("Helper", "broken", "(", {}, JavaType::Void));
    ASSERT_EQ(Log::history().size(), 3u);
    // The middle entry belongs to the call with a lone 3. The line shows the method, its signature
    // and the argument values passed.
    EXPECT_EQ(
        Log::history()[1],
        "### java host: Helper.fnLeaderboardUpdate(Ljava/lang/String;I)V does not fit a call with (3) ###");
    Log::resetSink();
    Log::clearHistory();
}

}  // namespace
}  // namespace qm
