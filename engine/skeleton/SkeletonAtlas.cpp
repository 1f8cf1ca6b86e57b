/*
 * Reads a line-based text atlas into pages and named regions, with each region's pixel rectangle
 * also turned into texture coordinates. Loading from a file resolves the path, takes the file's
 * folder as the place for page pictures and hands the text to the same parser as loading from
 * memory. A malformed line fails the whole atlas, while a region that does not fit or repeats a
 * name is only logged and skipped. Pages start without textures, which are set later by index.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <charconv>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace qm {

namespace {

// The words are views into the line, so they are good only while the text behind it lives. Runs of
// blanks count as one separator, so a name cannot contain a space.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        // After trailing blanks nothing is left to read, and this test keeps an empty word out of
        // the list.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// The whole word must be a number: "12px", "+5", an empty word and a value too large for int are
// refused.
bool parseInt(std::string_view word, int& out) {
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

RefPtr<SkeletonAtlas> SkeletonAtlas::createFromFile(const std::string& path) {
    FileUtils& files = FileUtils::shared();
    const std::string full = files.fullPathForFilename(path);
    if (full.empty()) {
        log("### SkeletonAtlas: cannot read %s ###", path.c_str());
        return nullptr;
    }
    const auto bytes = files.getDataFromFile(full);
    if (!bytes) {
        log("### SkeletonAtlas: cannot read %s ###", path.c_str());
        return nullptr;
    }
    // The parser works on views into this copy and stores its names as strings of their own, so
    // the copy may go afterwards.
    const std::string text(bytes->begin(), bytes->end());
    // Taken from the resolved path, not the one passed in, so the pictures are looked for next to
    // the file actually read.
    const std::string folder = std::filesystem::path(full).parent_path().string();
    return createFromText(text, folder, path);
}

RefPtr<SkeletonAtlas> SkeletonAtlas::createFromText(std::string_view text, const std::string& folder,
                                                    const std::string& sourceName) {
    RefPtr<SkeletonAtlas> atlas = make<SkeletonAtlas>();
    atlas->sourceName_ = sourceName;
    // A failed parse may have filled some pages and regions; the half-built atlas is dropped here.
    if (!atlas->parse(text, folder)) {
        return nullptr;
    }
    return atlas;
}

// A line that is handled ends in `continue`; one that falls through the branches reaches the
// malformed-line exit at the bottom. That covers unknown words, wrong word counts, bad numbers and
// a region before the first page.
bool SkeletonAtlas::parse(std::string_view text, const std::string& folder) {
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        // A last line without a newline is still read; the remaining text then becomes empty and
        // ends the loop.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNumber;
        // Files with CRLF line ends leave a carriage return here, which would otherwise stick to
        // the last word and spoil its number.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty() || words[0].front() == '#') {
            continue;
        }
        if (words[0] == "page" && words.size() == 4) {
            AtlasPage page;
            page.file = std::string(words[1]);
            page.path = folder.empty() ? page.file : (std::filesystem::path(folder) / page.file).string();
            if (parseInt(words[2], page.width) && parseInt(words[3], page.height) && page.width > 0 &&
                page.height > 0) {
                pages_.push_back(std::move(page));
                continue;
            }
        } else if (words[0] == "region" && words.size() == 6 && !pages_.empty()) {
            AtlasRegion region;
            region.name = std::string(words[1]);
            // A region belongs to the page listed last before it.
            region.page = static_cast<int>(pages_.size()) - 1;
            if (parseInt(words[2], region.x) && parseInt(words[3], region.y) &&
                parseInt(words[4], region.width) && parseInt(words[5], region.height)) {
                // On a page 100 wide, a region at x 90 has 10 left, so a width of 20 is skipped.
                // The test for negative x and y comes first and keeps the subtraction itself from
                // overflowing.
                const AtlasPage& page = pages_.back();
                // Compared as room left on the page: x + width could overflow.
                if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0 ||
                    region.width > page.width - region.x || region.height > page.height - region.y) {
                    log("### SkeletonAtlas %s: region %s does not fit its page, skipped ###",
                        sourceName_.c_str(), region.name.c_str());
                    continue;
                }
                if (regionIndex_.count(region.name) != 0) {
                    log("### SkeletonAtlas %s: region %s listed twice, the first is kept ###",
                        sourceName_.c_str(), region.name.c_str());
                    continue;
                }
                const auto w = static_cast<float>(page.width);
                const auto h = static_cast<float>(page.height);
                // On a page 256 wide, x 64 and width 32 give u 0.25 and u2 0.375.
                region.u = static_cast<float>(region.x) / w;
                region.v = static_cast<float>(region.y) / h;
                region.u2 = static_cast<float>(region.x + region.width) / w;
                region.v2 = static_cast<float>(region.y + region.height) / h;
                // The size before the push is the position the region is about to get, and the
                // name must be copied into the index before the region is moved away.
                regionIndex_.emplace(region.name, regions_.size());
                regions_.push_back(std::move(region));
                continue;
            }
        }
        log("### SkeletonAtlas %s: malformed line %d ###", sourceName_.c_str(), lineNumber);
        return false;
    }
    return true;
}

// The pointer stays good while the atlas lives, since regions are added only during parsing.
const AtlasRegion* SkeletonAtlas::findRegion(const std::string& name) const {
    const auto found = regionIndex_.find(name);
    return found == regionIndex_.end() ? nullptr : &regions_[found->second];
}

const AtlasPage* SkeletonAtlas::getPage(int index) const {
    return index >= 0 && index < static_cast<int>(pages_.size()) ? &pages_[static_cast<std::size_t>(index)]
                                                                 : nullptr;
}

// An index outside the page list is ignored; a valid one makes the page hold a reference to the
// texture.
void SkeletonAtlas::setPageTexture(int index, Texture2D* texture) {
    if (index >= 0 && index < static_cast<int>(pages_.size())) {
        pages_[static_cast<std::size_t>(index)].texture = RefPtr<Texture2D>(texture);
    }
}

}  // namespace qm
