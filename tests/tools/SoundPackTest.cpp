// The generated sounds: every effect and the music are in the pack, decode, have a sensible length
// and level, and sound roughly like what they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

// Last: the decoder's header defines short macros that clash with other headers.
#include <stb_vorbis.h>

namespace fs = std::filesystem;

namespace {

// Decodes the sound files of the built pack and measures them: length, level, start, ending, loop
// tags and a rough pitch. Decoded holds the samples and the measurements over a time window, and
// SoundPackTest keeps decoded sounds for the length of one test. kSounds is the shared list that
// the folder check and the per-sound checks go through, so a new sound must be entered there. The
// last test instead feeds broken recipes to the generator and reads its error output.
const fs::path kPack = QM_ASSET_DIR;
const fs::path kRepoAssets = fs::path(QM_SOURCE_DIR) / "assets";

struct Decoded {
    bool ok = false;
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // -1 to 1, first channel
    std::map<std::string, std::string> tags;

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
    // Turns a time into a sample index, clamped to the ends of the sound: at 44100 samples a
    // second 0.5 s is index 22050, a negative time is 0 and a time past the end is samples.size().
    // That last value is one past the final sample, so it serves as the open end of a window.
    std::size_t at(double t) const {
        return std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, t) * rate));
    }
    // Root mean square level between two times. An empty window, such as one lying wholly past the
    // end, gives 0 rather than a division by zero.
    double rms(double from, double to) const {
        const std::size_t a = at(from);
        const std::size_t b = at(to);
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i) {
            sum += double(samples[i]) * samples[i];
        }
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }
    // Zero crossings per second: a rough measure of how high a sound is.
    double crossings(double from, double to) const {
        // Starts at the second sample because each step compares a sample with the one before it.
        // Zero counts as positive, so a run of exact zeros adds no crossings. A steady 440 Hz sine
        // crosses about 880 times a second.
        const std::size_t a = at(from);
        const std::size_t b = at(to);
        int count = 0;
        for (std::size_t i = a + 1; i < b; ++i) {
            count += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f) ? 1 : 0;
        }
        return b > a ? count * double(rate) / double(b - a) : 0.0;
    }
};

// Leaves ok false when the file is missing, empty or not decodable, so callers must check it
// before using the samples. The data is opened twice: once for the samples, and once for the
// comment tags, which the one-call decoder does not hand back.
Decoded decode(const std::string& name) {
    Decoded d;
    std::ifstream file(kPack / name, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        return d;
    }
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &d.channels, &d.rate, &pcm);
    if (frames <= 0 || pcm == nullptr || d.channels <= 0) {
        // The decoder allocates this buffer with malloc and the caller owns it, so it is released
        // on the failing path as well; free accepts null.
        std::free(pcm);
        return d;
    }
    d.samples.resize(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        // Samples of the channels are interleaved, so stepping by the channel count picks the
        // first channel. Dividing by 32768 maps -32768 to -1 and 32767 to just under 1.
        d.samples[std::size_t(i)] = float(pcm[std::size_t(i) * std::size_t(d.channels)]) / 32768.0f;
    }
    std::free(pcm);
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr);
    if (v != nullptr) {
        // The comment strings belong to the decoder handle, so they are copied into the map before
        // it is closed.
        const stb_vorbis_comment comments = stb_vorbis_get_comment(v);
        for (int i = 0; i < comments.comment_list_length; ++i) {
            const std::string tag = comments.comment_list[i];
            // Tags have the form NAME=value and are split at the first '=', so the value may
            // contain more of them. Entries without one are ignored.
            const auto eq = tag.find('=');
            if (eq != std::string::npos) {
                d.tags[tag.substr(0, eq)] = tag.substr(eq + 1);
            }
        }
        stb_vorbis_close(v);
    }
    d.ok = true;
    return d;
}

struct Expected {
    const char* name;
    double minSeconds;
    double maxSeconds;
};

// Effects are short enough to answer a tap; the music is a loop of 16 to 30 seconds.
const Expected kSounds[] = {
    {"sound/touch2.ogg", 0.03, 0.3},     {"sound/touch3.ogg", 0.03, 0.3},
    {"sound/create2.ogg", 0.05, 0.6},    {"sound/merge.ogg", 0.1, 0.8},
    {"sound/bin.ogg", 0.1, 0.8},         {"sound/money.ogg", 0.2, 1.5},
    {"sound/giftbox.ogg", 0.2, 1.5},     {"sound/Popup_open.ogg", 0.1, 0.8},
    {"sound/Popup_close.ogg", 0.1, 0.8}, {"sound/reward3.ogg", 0.3, 2.5},
    {"sound/new.ogg", 0.3, 2.5},         {"sound/collection_book.ogg", 0.2, 1.5},
    {"sound/Coins.ogg", 0.2, 1.5},       {"sound/Get.ogg", 0.1, 1.5},
    {"sound/rewar3.ogg", 0.3, 2.5},      {"sound/BGM.ogg", 16.0, 30.0},
};

// Decodes a sound on first use and keeps it, failed results included. References stay valid as the
// map grows. GoogleTest makes a new fixture object for each test, so each one decodes afresh what
// it needs.
class SoundPackTest : public ::testing::Test {
protected:
    const Decoded& sound(const std::string& name) {
        auto found = cache_.find(name);
        if (found == cache_.end()) {
            found = cache_.emplace(name, decode(name)).first;
        }
        return found->second;
    }

    std::map<std::string, Decoded> cache_;
};

// Compares whole sets, so a stray file in the folder fails as surely as a missing sound. Names are
// built with the "sound/" prefix to match the entries of kSounds.
TEST_F(SoundPackTest, TheSoundFolderHoldsExactlyTheGameSounds) {
    std::set<std::string> inPack;
    for (const auto& entry : fs::directory_iterator(kPack / "sound")) {
        inPack.insert("sound/" + entry.path().filename().string());
    }
    std::set<std::string> expected;
    for (const Expected& e : kSounds) {
        expected.insert(e.name);
    }
    EXPECT_EQ(inPack, expected);
}

TEST_F(SoundPackTest, EverySoundDecodesToAnAudibleSignalOfSensibleLength) {
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.name);
        const Decoded& d = sound(e.name);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_GE(d.seconds(), e.minSeconds);
        EXPECT_LE(d.seconds(), e.maxSeconds);
        // The level of the whole sound, also the yardstick for its start below: a fixed threshold
        // there would treat quiet and loud sounds differently.
        const double whole = d.rms(0.0, d.seconds());
        EXPECT_GT(whole, 0.02);
        float peak = 0.0f;
        for (float s : d.samples) {
            peak = std::max(peak, std::abs(s));
        }
        // Loud enough to hear, with headroom: nothing near the clipping level.
        EXPECT_GT(peak, 0.3f);
        EXPECT_LT(peak, 0.97f);
        // The sound begins at once, so a tap is answered without a gap.
        EXPECT_GT(d.rms(0.0, 0.03), 0.1 * whole);
    }
}

TEST_F(SoundPackTest, EffectsEndInSilenceSoTheyDoNotClick) {
    for (const Expected& e : kSounds) {
        // The music is exempt: it has to ring on across its loop point and must carry the loop
        // tags that effects must not have.
        if (std::string(e.name) == "sound/BGM.ogg") {
            continue;
        }
        SCOPED_TRACE(e.name);
        const Decoded& d = sound(e.name);
        ASSERT_TRUE(d.ok);
        // back() needs at least one sample, which ok guarantees, since decode sets it after a
        // positive frame count.
        EXPECT_LT(std::abs(d.samples.back()), 0.01f);
        EXPECT_TRUE(d.tags.find("LOOPLENGTH") == d.tags.end());
    }
}

TEST_F(SoundPackTest, TheMusicLoopsWithoutASeam) {
    const Decoded& d = sound("sound/BGM.ogg");
    ASSERT_TRUE(d.ok);
    // More than a second of sound, so that the 0.1 s windows and the percentile below have enough
    // samples to mean something.
    ASSERT_GT(d.samples.size(), 44100u);
    ASSERT_EQ(d.tags.count("LOOPSTART"), 1u);
    ASSERT_EQ(d.tags.count("LOOPLENGTH"), 1u);
    EXPECT_EQ(d.tags.at("LOOPSTART"), "0");
    // The loop must cover the whole file. The tag is in samples, so it has to equal the decoded
    // length exactly.
    EXPECT_EQ(d.tags.at("LOOPLENGTH"), std::to_string(d.samples.size()));
    // No silence either side of the loop point: the music rings on across it.
    const double whole = d.rms(0.0, d.seconds());
    EXPECT_GT(d.rms(0.0, 0.1), 0.3 * whole);
    EXPECT_GT(d.rms(d.seconds() - 0.1, d.seconds()), 0.3 * whole);
    // Across the loop point the tune goes on as smoothly as inside it: a straight line through the
    // last two samples predicts the first as well as such lines predict the samples of the tune.
    const std::vector<float>& x = d.samples;
    std::vector<float> errors;
    for (std::size_t i = 2; i < x.size(); ++i) {
        // The line through the two samples before reaches 2 * x[i-1] - x[i-2] at i. After 0.1 and
        // 0.2 it predicts 0.3, so an actual 0.25 counts as an error of 0.05.
        errors.push_back(std::abs(2.0f * x[i - 1] - x[i - 2] - x[i]));
    }
    std::sort(errors.begin(), errors.end());
    // The error that about 99 in 100 samples stay at or below. Taking this rather than the maximum
    // keeps a few sharp attacks in the tune from excusing a click at the seam.
    const float typical = errors[errors.size() * 99 / 100];
    const std::size_t n = x.size();
    for (std::size_t k = 0; k < 2; ++k) {
        // Both predictions that reach across the loop point are tested. For k = 0 the last two
        // samples predict x[0]; for k = 1 the last sample and x[0] predict x[1], with the modulo
        // wrapping index n to 0.
        const float seam = std::abs(2.0f * x[(n - 1 + k) % n] - x[n - 2 + k] - x[k]);
        EXPECT_LE(seam, typical) << "sample " << k << " after the loop point";
    }
}

TEST_F(SoundPackTest, SoundsRiseFallAndSitWhereTheirNamesSay) {
    struct Window {
        const char* name;
        double from;
        double to;
    };
    // Names the window that must sound lower and the one that must sound higher. A rise or fall
    // within one sound uses the same file twice: for a rise the earlier window is the lower one,
    // for a fall the later.
    struct Comparison {
        const char* what;
        Window lower;
        Window higher;
    };
    const Comparison comparisons[] = {
        {"the bin thuds below the money chime", {"sound/bin.ogg", 0.0, 0.1}, {"sound/money.ogg", 0.0, 0.1}},
        {"the bin thuds below a touch click", {"sound/bin.ogg", 0.0, 0.05}, {"sound/touch2.ogg", 0.0, 0.05}},
        {"a popup opens with a rising whoosh",
         {"sound/Popup_open.ogg", 0.04, 0.11},
         {"sound/Popup_open.ogg", 0.18, 0.25}},
        {"a popup closes with a falling whoosh",
         {"sound/Popup_close.ogg", 0.15, 0.22},
         {"sound/Popup_close.ogg", 0.01, 0.08}},
        {"a new pet is greeted by a rising arpeggio",
         {"sound/new.ogg", 0.0, 0.08},
         {"sound/new.ogg", 0.3, 0.4}},
    };
    for (const Comparison& c : comparisons) {
        SCOPED_TRACE(c.what);
        const Decoded& low = sound(c.lower.name);
        const Decoded& high = sound(c.higher.name);
        ASSERT_TRUE(low.ok && high.ok);
        // Asks for a clear difference, not just any: if the lower window has 1000 crossings a
        // second, the higher one must have more than 1300.
        EXPECT_LT(low.crossings(c.lower.from, c.lower.to) * 1.3, high.crossings(c.higher.from, c.higher.to));
    }
}

// A broken sound recipe stops the generator with a message naming the sound, instead of writing a
// pack with a sound missing or silent.
TEST(SoundRecipeTest, AMalformedOrSilentSoundFailsTheBuild) {
    QM_SKIP_WITHOUT_ASSET_GENERATOR();
    struct Case {
        const char* what;
        const char* member;
        nlohmann::json value;
    };
    // Each value replaces the "parts" of one sound: the first names a wave the generator must
    // refuse, the second is well formed but has a gain of 0 and so makes no sound.
    const Case cases[] = {
        {"unknown wave", "parts", nlohmann::json::parse(R"([{"wave": "sawtooth"}])")},
        {"silence", "parts", nlohmann::json::parse(R"([{"freq": 440, "gain": 0}])")},
    };
    std::ifstream in(kRepoAssets / "recipes" / "sounds.json");
    // The arguments turn exceptions off and allow comments in the JSON. A parse failure then gives
    // a discarded value, which the next line checks.
    const nlohmann::json recipes = nlohmann::json::parse(in, nullptr, false, true);
    ASSERT_FALSE(recipes.is_discarded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qm::test::TempFolder folder;
        const fs::path assets = fs::path(folder.path()) / "assets";
        // Works on a copy of the assets, so the broken recipe never reaches the repository and the
        // rest of the source stays valid.
        fs::copy(kRepoAssets, assets, fs::copy_options::recursive);
        nlohmann::json broken = recipes;
        // Starts from the intact recipes for each case and changes the second sound of the list,
        // so that list must have at least two entries.
        broken["sounds"][1][c.member] = c.value;
        // The temporary stream closes at the end of this statement, so the recipe is fully written
        // before the generator starts.
        std::ofstream(assets / "recipes" / "sounds.json") << broken.dump();
        const fs::path log = fs::path(folder.path()) / "stderr.txt";
        const std::string command = std::string("\"") + QM_ASSETGEN_PATH + "\" \"" + assets.string() +
                                    "\" \"" + (fs::path(folder.path()) / "pack").string() + "\" 2> \"" +
                                    log.string() + "\" > /dev/null";
        EXPECT_NE(std::system(command.c_str()), 0);
        std::ifstream messages(log);
        const std::string text((std::istreambuf_iterator<char>(messages)), std::istreambuf_iterator<char>());
        // The error output must contain the file name of the sound that was changed, which ties
        // the failure to this recipe and not to some other problem.
        EXPECT_NE(text.find(broken["sounds"][1]["file"].get<std::string>()), std::string::npos) << text;
    }
}

}  // namespace
