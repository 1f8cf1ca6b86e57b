/*
 * Encodes canvases as PNG or ICO bytes and writes bytes to disk. encodePng filters the rows,
 * compresses them with zlib and wraps the result in chunks; encodeIco puts such PNGs behind a
 * directory of sizes and offsets. The encoders report failure with an empty vector and the write
 * functions with false. PNG numbers are stored high byte first and ICO numbers low byte first, so
 * the two formats have separate helpers.
 */
#include "tools/assetgen/PngWriter.h"

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace qm::assetgen {

namespace {

// 258 comes out as 0, 0, 1, 2.
void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// type is four letters plus the string's terminator, which is not copied.
void appendChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
                 const std::vector<std::uint8_t>& data) {
    // The length counts the data alone, while the checksum covers the type and the data but not
    // the length. That is why typeAt is taken after this call.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    appendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// The PNG Paeth predictor: picks the neighbour closest to left + up - upLeft. Ties must go to
// left, then up, since a decoder repeats the same choice. With 10, 20 and 12 the estimate is 18,
// so up (20) wins.
int paeth(int left, int up, int upLeft) {
    const int p = left + up - upLeft;
    const int pa = std::abs(p - left);
    const int pb = std::abs(p - up);
    const int pc = std::abs(p - upLeft);
    if (pa <= pb && pa <= pc) {
        return left;
    }
    return pb <= pc ? up : upLeft;
}

// Each row filtered by the one of the five filters whose bytes, read as signed, sum smallest: the
// usual choice of encoders, and a fixed one, so equal canvases give equal files.
std::vector<std::uint8_t> filteredRows(const std::vector<std::uint8_t>& pixels, int width, int height) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> out;
    // The extra byte per row holds the filter number.
    out.reserve((stride + 1) * static_cast<std::size_t>(height));
    std::vector<std::uint8_t> candidate(stride);
    std::vector<std::uint8_t> best(stride);
    const std::vector<std::uint8_t> zeros(stride, 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + stride * static_cast<std::size_t>(y);
        // PNG treats the row above the first one as zeros.
        const std::uint8_t* above = y > 0 ? row - stride : zeros.data();
        std::uint64_t bestCost = ~std::uint64_t{0};
        std::uint8_t bestFilter = 0;
        for (std::uint8_t filter = 0; filter < 5; ++filter) {
            std::uint64_t cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                // Four bytes back is the same channel of the pixel to the left; before the first
                // pixel it counts as 0. Neighbours are read from the unfiltered pixels, which a
                // decoder has already rebuilt at that point.
                const int left = i >= 4 ? row[i - 4] : 0;
                const int up = above[i];
                const int upLeft = i >= 4 ? above[i - 4] : 0;
                int predicted = 0;
                switch (filter) {
                    case 1:
                        predicted = left;
                        break;
                    case 2:
                        predicted = up;
                        break;
                    case 3:
                        predicted = (left + up) / 2;
                        break;
                    case 4:
                        predicted = paeth(left, up, upLeft);
                        break;
                    default:
                        break;
                }
                // The difference wraps modulo 256, and decoders add it back the same way. A byte
                // of 2 predicted as 5 is stored as 253, which reads as -3 and costs 3.
                candidate[i] = static_cast<std::uint8_t>(row[i] - predicted);
                cost += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(candidate[i])));
            }
            // Strictly less, so a tie keeps the lower filter number and the output stays
            // repeatable.
            if (cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
                // Swapping saves a copy. What lands in candidate is stale, but the next filter
                // overwrites all of it.
                best.swap(candidate);
            }
        }
        out.push_back(bestFilter);
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

}  // namespace

// Expects canvas.bytes() to hold four bytes per pixel, row after row without padding.
std::vector<std::uint8_t> encodePng(const Canvas& canvas) {
    std::vector<std::uint8_t> out;
    if (canvas.empty()) {
        return out;
    }
    const std::vector<std::uint8_t> rows = filteredRows(canvas.bytes(), canvas.width(), canvas.height());
    // packedSize goes in as the worst-case capacity and comes back as the real length, to which
    // the buffer is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        // out is still empty here, which tells the caller that compression failed.
        return out;
    }
    packed.resize(packedSize);

    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.assign(std::begin(kSignature), std::end(kSignature));
    std::vector<std::uint8_t> header;
    appendBigEndian(header, static_cast<std::uint32_t>(canvas.width()));
    appendBigEndian(header, static_cast<std::uint32_t>(canvas.height()));
    // 8 bits a channel, RGBA, deflate, adaptive filters, no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    // The order is fixed by PNG: IHDR first, IEND last with no data.
    appendChunk(out, "IHDR", header);
    appendChunk(out, "IDAT", packed);
    appendChunk(out, "IEND", {});
    return out;
}

// One unusable picture, empty or with a side above 256, rejects the whole icon, since the
// directory has a single byte per side.
std::vector<std::uint8_t> encodeIco(const std::vector<Canvas>& pictures) {
    constexpr int kLargest = 256;
    constexpr std::size_t kHeaderBytes = 6;
    constexpr std::size_t kEntryBytes = 16;
    std::vector<std::uint8_t> out;
    const auto little = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    std::vector<std::vector<std::uint8_t>> pngs;
    for (const Canvas& picture : pictures) {
        if (picture.empty() || picture.width() > kLargest || picture.height() > kLargest) {
            return {};
        }
        pngs.push_back(encodePng(picture));
    }
    little(0, 2);  // reserved
    little(1, 2);  // an icon, not a cursor
    little(static_cast<std::uint32_t>(pngs.size()), 2);
    // Offsets count from the start of the file, so the first picture follows the header and all
    // entries: with three pictures, 6 + 3 * 16 = 54.
    std::size_t offset = kHeaderBytes + kEntryBytes * pngs.size();
    for (std::size_t i = 0; i < pngs.size(); ++i) {
        // A side of 256 is written as 0.
        little(static_cast<std::uint32_t>(pictures[i].width() % kLargest), 1);
        little(static_cast<std::uint32_t>(pictures[i].height() % kLargest), 1);
        little(0, 2);   // no palette, reserved
        little(1, 2);   // colour planes
        little(32, 2);  // bits per pixel
        little(static_cast<std::uint32_t>(pngs[i].size()), 4);
        little(static_cast<std::uint32_t>(offset), 4);
        offset += pngs[i].size();
    }
    // Must keep the order of the directory loop, because the offsets were added up in that order.
    for (const auto& png : pngs) {
        out.insert(out.end(), png.begin(), png.end());
    }
    return out;
}

bool writeBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::error_code ec;
    // The error code keeps this from throwing and is not examined: if the folder is missing,
    // opening the file fails below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(file);
}

// An empty canvas or failed encoding returns false before the disk is touched, so an existing file
// is not truncated.
bool writePng(const std::filesystem::path& path, const Canvas& canvas) {
    const std::vector<std::uint8_t> bytes = encodePng(canvas);
    return !bytes.empty() && writeBytes(path, bytes.data(), bytes.size());
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    return writeBytes(path, text.data(), text.size());
}

}  // namespace qm::assetgen
