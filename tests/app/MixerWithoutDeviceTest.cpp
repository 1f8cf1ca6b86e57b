// The window's sound backend on a machine without a sound device: silent, with one log line and
// nothing from the sound libraries under it on stderr.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/mixer/MixerAudioEngine.h"
#include "engine/base/Log.h"
#include "tests/support/ChildProcess.h"

namespace qm::test {
namespace {

TEST(MixerWithoutDeviceTest, GoesSilentWithOneLogLineAndNoLibraryNoise) {
    const ChildOutcome outcome = runInChild([] {
        // A device that exists nowhere, so the test means the same on a machine with sound.
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("AUDIODEV", "quillmarsh-no-such-device", 1);
        std::FILE* captured = std::tmpfile();
        if (captured == nullptr || dup2(fileno(captured), STDERR_FILENO) < 0) {
            return std::string("no capture");
        }
        static std::vector<std::string> lines;
        Log::setSink([](std::string_view line) { lines.emplace_back(line); });
        std::string report;
        {
            MixerAudioEngine engine;
            engine.playBackgroundMusic("sound/BGM.ogg", true);
            report += engine.isBackgroundMusicPlaying() ? "playing\n" : "silent\n";
        }
        std::fflush(stderr);
        for (const std::string& line : lines) {
            report += "log: " + line + "\n";
        }
        std::rewind(captured);
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, captured)) > 0) {
            report += "stderr: " + std::string(buffer, n);
        }
        return report;
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.report.rfind("silent\nlog: MixerAudioEngine: ", 0), 0u) << outcome.report;
    EXPECT_NE(outcome.report.find("sound stays silent\n"), std::string::npos) << outcome.report;
    // One line in all: the silence, said once.
    EXPECT_EQ(outcome.report.find("\nlog: ", outcome.report.find("log: ") + 1), std::string::npos)
        << outcome.report;
    EXPECT_EQ(outcome.report.find("stderr: "), std::string::npos) << outcome.report;
}

}  // namespace
}  // namespace qm::test
