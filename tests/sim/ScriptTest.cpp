// Scripts read whole and checked before a game runs: the words, the blanks and comments around them,
// the order of the steps, and what each mode can play; numbers in the strict form the command lines
// share.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/script/Script.h"
#include "app/script/ScriptPlayer.h"
#include "app/script/StrictNumber.h"

namespace {

// An empty value in the table means the text is refused. The whole text has to be the number: a
// sign, a blank, an exponent or a trailing letter refuses it, while a point may lead or trail as
// long as there is a digit.
TEST(StrictNumberTest, OnlyDigitsWithOnePointWithinTheRangeAreNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"0", 0.0},   {"12", 12.0},      {"1.5", 1.5},  {"2160", 2160.0}, {".5", 0.5},
        {"5.", 5.0},  {"2160.0001", {}}, {"1.5.5", {}}, {".", {}},        {"", {}},
        {"5abc", {}}, {"0x10", {}},      {"-1", {}},    {"+1", {}},       {" 1", {}},
        {"1 ", {}},   {"1e3", {}},       {"inf", {}},   {"nan", {}},      {"1,5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Exact equality holds here because each accepted value, such as 0.5 or 1.5, has an exact
        // binary form.
        EXPECT_EQ(parseDecimalNumber(c.text, 0.0, 2160.0), c.value);
    }
    EXPECT_EQ(parseWholeNumber("1440", 1, 1440), 1440);
    EXPECT_EQ(parseWholeNumber("1441", 1, 1440), std::nullopt);
    EXPECT_EQ(parseWholeNumber("0", 1, 1440), std::nullopt);
    EXPECT_EQ(parseWholeNumber("1.0", 1, 1440), std::nullopt);
    // Twenty digits are more than 64 bits can hold; the text has to be refused, not wrapped round
    // to a value that might fall inside the range.
    EXPECT_EQ(parseWholeNumber("99999999999999999999", 0, 10), std::nullopt);
    // The largest unsigned 32-bit value, which a plain 32-bit int could not return.
    EXPECT_EQ(parseWholeNumber("4294967295", 0, 0xFFFFFFFFLL), 4294967295LL);
}

TEST(ScriptTest, CommentsBlanksTabsAndCrLfAroundEveryStepAreIgnored) {
    // The lines mix CR LF with LF alone, and tabs with spaces, so that each separator is met in
    // one script.
    const std::string text =
        "# a game\r\n"
        "0.5\ttouch 360,300   # a tap\r\n"
        "\t12 drag 200,640\t340,640 #drag\r\n"
        "20 background # away\n"
        "20 foreground 3600\t# an hour\n"
        "21 screenshot shop.png    # the shop\r\n"
        "22 assert Cash 600           # the coins\r\n"
        "23 assert SaveData 3!5!0#4!5!0\n"
        "24 assert Name two words  \r\n";
    std::string error;
    const auto script = Script::parse(text, error);
    ASSERT_TRUE(script) << error;
    const auto& steps = script->steps();
    // Nine lines less the one that is only a comment. The test stops here on another count, since
    // the indexes below rely on it.
    ASSERT_EQ(steps.size(), 8u);
    // Lines are counted from 1 as they stand in the text, the comment line included, so an error
    // can point at the place in the file.
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].to, qm::Vec2(340, 640));
    EXPECT_EQ(steps[3].secondsAway, 3600);
    EXPECT_EQ(steps[4].file, "shop.png");
    EXPECT_EQ(steps[5].value, "600");
    // A "#" inside a word is the word's: a stored board holds them.
    EXPECT_EQ(steps[6].value, "3!5!0#4!5!0");
    // The blank between the words belongs to the value; the two after it and the carriage return
    // do not.
    EXPECT_EQ(steps[7].value, "two words");
}

TEST(ScriptTest, AMalformedScriptIsRefusedNamingItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The time limit is 90 * 86400 = 7776000 seconds, so a hundredth more is refused. A background
    // that ends the script is refused at its own line, one followed by another step at the line of
    // that step.
    const Case cases[] = {
        {"", "the script has no step"},
        {"# only a comment\n\n", "the script has no step"},
        {"1 touch 10,10\n2 jump\n", "line 2: unknown verb \"jump\""},
        {"5 back\n4 back\n", "line 2: the time goes back"},
        {". back\n", "line 1: \".\" is not a game time in seconds up to 90 days"},
        {"1.5.5 back\n", "line 1: \"1.5.5\" is not a game time"},
        {"0x10 back\n", "line 1: \"0x10\" is not a game time"},
        {"7776000.01 back\n", "line 1: \"7776000.01\" is not a game time"},
        {"31622400 back\n", "line 1: \"31622400\" is not a game time"},
        {"1 touch 721,10\n", "line 1: touch takes X,Y inside the 720 x 1280 frame"},
        {"1 touch 10,1280.5\n", "line 1: touch takes X,Y"},
        {"1 drag 10,10 -5,10\n", "line 1: drag takes X,Y X,Y"},
        {"1 touch 5abc,10\n", "line 1: touch takes X,Y"},
        {"1 back now\n", "line 1: too many words"},
        {"1 screenshot   # nothing\n", "line 1: screenshot takes a file name"},
        {"1 assert\n", "line 1: assert takes a store key"},
        {"1 background\n2 foreground\n",
         "line 2: a background is followed by its foreground at the same time"},
        {"1 background\n1 touch 1,1\n", "line 2: a background is followed by its foreground"},
        {"1 back\n1 background\n", "line 2: a background is followed by its foreground"},
        {"1 foreground 5\n", "line 1: a foreground needs a background before it"},
        {"1 background\n1 foreground 7776001\n", "line 2: foreground takes the whole seconds away"},
        {"1 background\n1 foreground 1.5\n", "line 2: foreground takes the whole seconds away"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(Script::parse(c.text, error));
        // Finding the text at position 0 means the message starts with it, so a case may give only
        // the beginning of a long message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    // The cap itself is a time a script may reach.
    std::string error;
    // The same 90 days bound both the time of a step and the seconds spent away, and both include
    // the limit.
    EXPECT_TRUE(Script::parse("7776000 back\n", error)) << error;
    EXPECT_TRUE(Script::parse("1 background\n1 foreground 7776000\n", error)) << error;
}

TEST(ScriptTest, EachModeRefusesWhatItCannotPlayNamingTheLine) {
    std::string error;
    // Parsing accepts the script because each step is well formed; what a mode can play is asked
    // separately. Each mode objects to a different step here, so an answer for the wrong mode
    // would show.
    const auto script =
        Script::parse("1 touch 1,1\n2 screenshot a.png\n3 background\n3 foreground 60\n", error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->unplayableIn(ScriptMode::Headless).rfind("line 2: a screenshot needs the window", 0),
              0u);
    EXPECT_EQ(script->unplayableIn(ScriptMode::Window).rfind("line 4: in the window the time away", 0), 0u);
    // A foreground without seconds suits both modes, where the 60 above was refused in the window.
    const auto both = Script::parse("1 touch 1,1\n3 background\n3 foreground\n4 assert Cash 600\n", error);
    ASSERT_TRUE(both) << error;
    // An empty text means that nothing stands in the way of playing.
    EXPECT_EQ(both->unplayableIn(ScriptMode::Headless), "");
    EXPECT_EQ(both->unplayableIn(ScriptMode::Window), "");
}

// Records the frame each step arrives at.
class FrameTarget : public ScriptTarget {
public:
    void touch(qm::Vec2) override { frames.push_back(frame); }
    void drag(qm::Vec2, qm::Vec2) override { frames.push_back(frame); }
    void back() override { frames.push_back(frame); }
    void background() override { frames.push_back(frame); }
    void foreground(long long) override { frames.push_back(frame); }
    // Reports success without recording a frame, so a screenshot would not show in the list; the
    // script played below has none.
    bool screenshot(const std::string&, std::string&) override { return true; }

    // The loop of the test advances this and derives the time it passes to the player from it, so
    // a recorded number is the frame being played.
    int frame = 0;
    std::vector<int> frames;
};

TEST(ScriptPlayerTest, EveryStepPlaysOnTheFrameThatReachesItsTimeAndARecordingReplaysOnItsFrames) {
    // Written by hand, and as a recording writes frame times (six decimals): each plays on its frame.
    const auto recorded = [](int frame) {
        ScriptStep step;
        step.verb = ScriptStep::Verb::Back;
        // Six decimals can round up or down: frame 1 becomes 0.016667, a little after 1/60, and
        // frame 59 becomes 0.983333, a little before 59/60. Both still have to play on their own
        // frame, so the player cannot compare the times strictly.
        step.time = frame / 60.0;
        return Script::format(step) + "\n";
    };
    // The steps are joined in rising time, as the parser refuses a time that goes back. 0.5 is
    // exactly frame 30; 0.51 * 60 = 30.6, so that step waits for frame 31.
    const std::string text = "0 back\n" + recorded(1) + "0.5 touch 1,1\n0.51 back\n" + recorded(59) +
                             "1 back\n" + recorded(61) + recorded(3599);
    std::string error;
    const auto script = Script::parse(text, error);
    ASSERT_TRUE(script) << error;
    ScriptPlayer player(*script);
    FrameTarget target;
    // The bound lies just past the last step at frame 3599, so a step that never plays ends the
    // loop and shows as a missing frame.
    for (; target.frame <= 3600 && !player.finished(); ++target.frame) {
        ASSERT_TRUE(player.playDue(target.frame / 60.0, target, error)) << error;
    }
    EXPECT_EQ(target.frames, (std::vector<int>{0, 1, 30, 31, 59, 60, 61, 3599}));
}

}  // namespace
