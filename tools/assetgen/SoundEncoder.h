#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qm::assetgen {

// Ogg Vorbis files of mono samples (-1 to 1) with fixed encoder settings: the same samples give the
// same bytes on every run (one stream serial number, no time in the file).
class SoundEncoder {
public:
    static constexpr int kSerial = 0x514d5344;

    struct Settings {
        int sampleRate = 44100;
        float quality = 0.3f;  // the encoder's variable bit rate quality, -0.1 to 1
        // Comment tags written into the file ("LOOPSTART", "0"), in this order.
        std::vector<std::pair<std::string, std::string>> tags;
    };

    // False (with error set) when the encoder refuses the settings or there are no samples.
    static bool encode(const std::vector<float>& samples, const Settings& settings,
                       std::vector<std::uint8_t>& out, std::string& error);
};

}  // namespace qm::assetgen
