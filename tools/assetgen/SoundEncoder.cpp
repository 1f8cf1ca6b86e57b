/*
 * Turns a buffer of mono float samples into a complete Ogg Vorbis file in memory.
 * SoundEncoder::encode sets up one VorbisStream per call, feeds it the samples in chunks and ends
 * it with an empty write. Inside, audio passes from the libvorbis analysis through its bitrate
 * management into the Ogg stream, and each finished page is appended to one byte vector. The order
 * is fixed: open() must succeed before the first write(), and the write of count 0 comes last.
 */
#include "tools/assetgen/SoundEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstddef>

namespace qm::assetgen {
namespace {

// Owns the encoder's state for one file; the members are released in the reverse order of setup.
class VorbisStream {
public:
    VorbisStream() {
        // Done here rather than in open(), so the destructor can clear both structures even when
        // open() fails at its first call.
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisStream() {
        // Each flag is set only after its structures are initialised, so a refused open() doesn't
        // lead to clearing state that was never set up.
        if (streamReady_) {
            ogg_stream_clear(&stream_);
        }
        if (analysisReady_) {
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool open(const SoundEncoder::Settings& settings) {
        if (vorbis_encode_init_vbr(&info_, 1, settings.sampleRate, settings.quality) != 0) {
            return false;
        }
        for (const auto& [key, value] : settings.tags) {
            vorbis_comment_add_tag(&comment_, key.c_str(), value.c_str());
        }
        if (vorbis_analysis_init(&dsp_, &info_) != 0) {
            return false;
        }
        vorbis_block_init(&dsp_, &block_);
        analysisReady_ = true;
        ogg_stream_init(&stream_, SoundEncoder::kSerial);
        streamReady_ = true;

        ogg_packet identification;
        ogg_packet comments;
        ogg_packet codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &identification);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The audio starts on a page of its own, as decoders expect.
        ogg_page page;
        // Flushing forces out a page that isn't full yet; ogg_stream_pageout would hold the
        // headers back and mix them with audio packets.
        while (ogg_stream_flush(&stream_, &page) != 0) {
            append(page);
        }
        return true;
    }

    // count 0: the end of the stream; what the stream still holds is written out.
    void write(const float* samples, int count) {
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp_, count);
            // Only channel 0 is filled because open() sets the encoder up for one channel.
            std::copy(samples, samples + count, buffer[0]);
        }
        // A count of 0 tells libvorbis that the input has ended, so the drain() after it also
        // yields the last blocks.
        vorbis_analysis_wrote(&dsp_, count);
        drain();
        if (count == 0) {
            ogg_page page;
            while (ogg_stream_flush(&stream_, &page) != 0) {
                append(page);
            }
        }
    }

    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    void drain() {
        // Blocks don't line up with the chunks written: one write may complete none or several,
        // hence the loop.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) {
                    append(page);
                }
            }
        }
    }

    // The page points into memory owned by the Ogg stream, which later calls on it may reuse, so
    // the bytes are copied at once.
    void append(const ogg_page& page) {
        bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
        bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
    }

    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool analysisReady_ = false;
    bool streamReady_ = false;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace

bool SoundEncoder::encode(const std::vector<float>& samples, const Settings& settings,
                          std::vector<std::uint8_t>& out, std::string& error) {
    if (samples.empty()) {
        error = "no samples to encode";
        return false;
    }
    VorbisStream stream;
    if (!stream.open(settings)) {
        error = "the Vorbis encoder refuses " + std::to_string(settings.sampleRate) + " Hz at quality " +
                std::to_string(settings.quality);
        return false;
    }
    constexpr std::size_t kChunk = 1024;
    // 2500 samples go in as 1024, 1024 and 452, so count is above 0 here and can't end the stream
    // early.
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        const std::size_t count = std::min(kChunk, samples.size() - at);
        stream.write(samples.data() + at, static_cast<int>(count));
    }
    stream.write(nullptr, 0);
    out = std::move(stream.bytes());
    return true;
}

}  // namespace qm::assetgen
