/*
 * Turns a folder of JSON recipes, fonts and ready-made files into a complete asset pack on disk.
 * build() runs the stages in a fixed order, and a stage that returns false ends the run with a
 * message on stderr. Recipe entries are multiplied by expand(), given their layers by layersOf()
 * and painted on a Canvas by the shared painter_. Atlas and bitmap font sheets go to pages_ with a
 * callback that writes their description once their place on a page is known, while single images
 * and icons are written directly. The loaded styles_, text_ faces and pages_ settings are shared
 * by later stages, so they must be ready before the first picture is painted.
 */
#include "tools/assetgen/PackBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <vector>

#include "engine/base/Utf8.h"
#include "tools/assetgen/PngWriter.h"
#include "tools/assetgen/ShelfPacker.h"
#include "tools/assetgen/SkeletonPack.h"
#include "tools/assetgen/SoundEncoder.h"
#include "tools/assetgen/SoundSynth.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace qm::assetgen {

namespace {

// The folders of the asset root that the generator owns and rewrites.
const char* const kOwnedFolders[] = {"data", "language", "fonts", "img", "sound", "icons"};

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again and the loop ends. `from` must not be empty, because an empty string is found at
// every position; the callers pass keys that start with "$" or "{".
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Copies `value` with every occurrence of a key of `vars` (e.g. "{n}" or "$text") replaced in its
// strings; a string that is exactly a key becomes the variable's value, whatever its type.
json substitute(const json& value, const std::map<std::string, json>& vars) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // A whole-string match keeps the JSON type, which numeric fields rely on: with {i} = 3,
        // "{i}" becomes the number 3, while "x{i}" becomes the string "x3".
        if (const auto exact = vars.find(text); exact != vars.end()) {
            return exact->second;
        }
        std::string out = text;
        // Keys are applied in sorted order, each over the result of the one before. A value that
        // is not a string is inserted as its JSON text.
        for (const auto& [key, replacement] : vars) {
            out = replaceAll(out, key,
                             replacement.is_string() ? replacement.get<std::string>() : replacement.dump());
        }
        return out;
    }
    if (value.is_array() || value.is_object()) {
        json out = value;
        // Iterating over an object visits its values, so member names are left as they are even
        // when they contain a key.
        for (auto& item : out) {
            item = substitute(item, vars);
        }
        return out;
    }
    return value;
}

// Clamps each channel before scaling, so every one takes exactly two hex digits and the text fills
// the buffer: seven characters and the terminator. For example, 0.5 gives 127.5, which rounds to
// 128 and prints as 80.
std::string hexColour(float r, float g, float b) {
    char buffer[8];
    const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", byte(r), byte(g), byte(b));
    return buffer;
}

// A colour of its own for every index: hues a golden angle apart.
std::string hueColour(int index, float saturation, float value) {
    // The fraction of a turn times 6 gives the sector (whole part) and the position within it.
    // Index 1 gives 3.708, so case 3 applies; with saturation 0.55 and value 0.95 the result is
    // #6d94f2.
    float h = std::fmod(float(index) * 0.618034f, 1.0f) * 6.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::abs(std::fmod(h, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (int(h)) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    // Adding the same amount to all channels lifts the strongest one to `value` and sets the
    // weakest to value - c.
    const float m = value - c;
    return hexColour(r + m, g + m, b + m);
}

// Six significant digits without trailing zeros, so 0.5 prints as "0.5" and 2.0 as "2".
std::string formatNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

// Works on one input character at a time, so the "&" of an inserted entity is not escaped again.
// Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

const char* const kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const char* const kPlistTail = "</dict>\n</plist>\n";

// Accepts exactly four numbers, of which the last two must be positive. `box` is filled before
// that last test, so its content means nothing when the result is false.
bool boxOf(const json& entry, std::array<float, 4>& box) {
    const auto it = entry.find("box");
    if (it == entry.end() || !it->is_array() || it->size() != 4 ||
        !std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); })) {
        return false;
    }
    for (std::size_t i = 0; i < box.size(); ++i) {
        box[i] = (*it)[i].get<float>();
    }
    return box[2] > 0 && box[3] > 0;
}

// Accepts two JSON integers from 1 to 4096; 64.0 is refused because it is stored as a float. The
// upper limit also bounds memory: a Canvas pixel is four floats, so 4096 by 4096 already takes 256
// MiB. Use `w` and `h` only when the result is true.
bool sizeOf(const json& entry, int& w, int& h) {
    const auto it = entry.find("size");
    if (it == entry.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number_integer() ||
        !(*it)[1].is_number_integer()) {
        return false;
    }
    w = (*it)[0].get<int>();
    h = (*it)[1].get<int>();
    return w > 0 && h > 0 && w <= 4096 && h <= 4096;
}

// Files of a folder tree, relative to it, sorted.
std::vector<fs::path> filesBelow(const fs::path& root) {
    std::vector<fs::path> files;
    // Errors end the walk instead of throwing. A missing root therefore gives an empty list, and
    // callers that need the folder have to notice that themselves.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file()) {
            files.push_back(fs::relative(it->path(), root));
        }
    }
    // Directory iteration has no defined order. Sorting makes every run handle the files, and so
    // submit the atlases, in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// The parameter is moved from first, so the paths are built from options_ and not from `options`.
// This needs options_ to be declared before recipes_ and imgRoot_ in the class, since members are
// initialised in declaration order.
PackBuilder::PackBuilder(PackOptions options)
    : options_(std::move(options)),
      recipes_(options_.source / "recipes"),
      imgRoot_(options_.out / "img"),
      painter_(text_, "bold") {}

// Returns false so that a caller can report and give up in one statement, `return fail(...)`. A
// caller that merely passes on a false result should not call it again, or the error is printed
// twice.
bool PackBuilder::fail(const std::string& message) {
    std::fprintf(stderr, "qm_assetgen: %s\n", message.c_str());
    return false;
}

// The fonts are opened before prepareOutput() deletes anything, so a wrong font path leaves an
// earlier pack intact. A failure in a later stage leaves a partial pack behind, but its marker is
// already written, so the next run may clear it.
bool PackBuilder::build() {
    if (!text_.addFace("bold", options_.boldFont.string()) ||
        !text_.addFace("regular", options_.regularFont.string()) ||
        !text_.addFace("korean", options_.koreanFont.string())) {
        return fail("cannot open the fonts " + options_.boldFont.string() + ", " +
                    options_.regularFont.string() + ", " + options_.koreanFont.string());
    }
    if (!prepareOutput()) {
        return false;
    }
    for (const char* folder : {"data", "language"}) {
        if (!copyTree(options_.source / folder, options_.out / folder)) {
            return false;
        }
    }
    // Committed text files (shaders) go to the same place under the asset root.
    if (fs::exists(recipes_ / "files") && !copyTree(recipes_ / "files", options_.out)) {
        return false;
    }
    // The order matters here. layersOf() looks names up in styles_, and the page settings must be
    // in place before the first sheet is submitted. writeParticles() checks on disk for textures
    // that writeImages() may have produced, so it has to follow it.
    if (!loadStyles() || !loadPages() || !writeAtlases() || !writeImages() || !writeFonts() ||
        !writeParticles() || !writeSounds() || !writeIcons()) {
        return false;
    }
    if (!writeSkeletons(imgRoot_, text_, pages_)) {
        return fail("the skeletons could not be written");
    }
    std::string error;
    // Comes after the last use of pages_, which includes writeSkeletons() above.
    if (!pages_.finish(options_.out, error)) {
        return fail("pages.json: " + error);
    }
    return true;
}

// Guards against wiping an unrelated folder: an existing, non-empty output folder is accepted only
// if it holds the marker file of an earlier run. A missing or empty folder is fine.
bool PackBuilder::prepareOutput() {
    std::error_code ec;
    const fs::path& out = options_.out;
    if (fs::exists(out, ec) && !fs::is_empty(out, ec) && !fs::exists(out / kMarker, ec)) {
        return fail("refusing to write into " + out.string() + ": not empty and not a generated asset pack");
    }
    // Clearing whole folders removes results of recipes that no longer exist. Other entries in the
    // output root survive and are at most overwritten. Removing a folder that is not there does
    // not count as an error.
    for (const char* folder : kOwnedFolders) {
        fs::remove_all(out / folder, ec);
        if (ec) {
            return fail("cannot clear " + (out / folder).string() + ": " + ec.message());
        }
    }
    // The error code is not read because the marker write that follows fails if the folder could
    // not be made.
    fs::create_directories(out, ec);
    if (!writeText(out / kMarker, "Generated by qm_assetgen from the repository's assets folder.\n")) {
        return fail("cannot write into " + out.string());
    }
    return true;
}

// The folder is tested first because filesBelow() would return an empty list for a missing one,
// and the copy would seem to succeed. Existing files are overwritten, and folders without files
// are not recreated.
bool PackBuilder::copyTree(const fs::path& from, const fs::path& to) {
    if (!fs::is_directory(from)) {
        return fail("missing folder " + from.string());
    }
    for (const fs::path& rel : filesBelow(from)) {
        std::error_code ec;
        // A folder that cannot be created makes the copy below fail, and copy_file() sets `ec`
        // anew, so one check covers both calls.
        fs::create_directories((to / rel).parent_path(), ec);
        fs::copy_file(from / rel, to / rel, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            return fail("cannot copy " + (from / rel).string() + ": " + ec.message());
        }
    }
    return true;
}

bool PackBuilder::readJson(const fs::path& path, json& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return fail("cannot read " + path.string());
    }
    out = json::parse(file, nullptr, false, true);
    if (out.is_discarded()) {
        return fail("malformed JSON in " + path.string());
    }
    return true;
}

bool PackBuilder::loadStyles() {
    json doc;
    if (!readJson(recipes_ / "styles.json", doc)) {
        return false;
    }
    // A document without "styles" gives an empty object; entries can then only use layers of their
    // own.
    styles_ = doc.value("styles", json::object());
    if (!styles_.is_object()) {
        return fail("styles.json: \"styles\" must be an object");
    }
    return true;
}

bool PackBuilder::loadPages() {
    json doc;
    std::string error;
    if (!readJson(recipes_ / "pages.json", doc)) {
        return false;
    }
    if (!pages_.configure(doc.value("pages", json::array()), error)) {
        return fail("pages.json: " + error);
    }
    return true;
}

// Appends to `out`, which must be an array, so callers can collect several entries in one list. An
// entry without "repeat" is added as it is. Otherwise one copy is added per index, both ends
// included: "coin_{n}" from 1 to 3 with pad 2 gives coin_01, coin_02 and coin_03. If "to" is below
// "from", nothing is added and the call still succeeds.
bool PackBuilder::expand(const json& entry, json& out, const std::string& where) {
    if (!entry.is_object()) {
        return fail(where + ": an entry must be an object");
    }
    const auto repeat = entry.find("repeat");
    if (repeat == entry.end()) {
        out.push_back(entry);
        return true;
    }
    if (!repeat->is_object() || !repeat->contains("from") || !repeat->contains("to")) {
        return fail(where + ": \"repeat\" needs \"from\" and \"to\"");
    }
    const int from = repeat->value("from", 0);
    const int to = repeat->value("to", -1);
    const int pad = repeat->value("pad", 0);
    json body = entry;
    // The copies must not carry "repeat" along, as they are finished entries.
    body.erase("repeat");
    for (int i = from; i <= to; ++i) {
        char padded[16];
        // The clamp keeps the padding within the buffer. An index longer than the padding prints
        // in full, at most 11 characters with its sign.
        std::snprintf(padded, sizeof padded, "%0*d", std::clamp(pad, 0, 8), i);
        // {i} is a number and {n} a string, so a field that must be numeric has to be exactly
        // "{i}". The three colours share the hue of the index and differ only in saturation and
        // brightness.
        const std::map<std::string, json> vars{{"{i}", i},
                                               {"{n}", padded},
                                               {"{hue}", hueColour(i, 0.55f, 0.95f)},
                                               {"{hueLight}", hueColour(i, 0.25f, 1.0f)},
                                               {"{hueDark}", hueColour(i, 0.7f, 0.45f)}};
        out.push_back(substitute(body, vars));
    }
    return true;
}

// Builds the final layer list: first the layers of the named style with its variables filled in,
// then the entry's own. Either part may be absent, but not both. Failures are already reported
// here, so callers just return false.
bool PackBuilder::layersOf(const json& entry, json& layers, const std::string& where) {
    layers = json::array();
    if (const auto style = entry.find("style"); style != entry.end()) {
        if (!style->is_string() || !styles_.contains(style->get<std::string>())) {
            return fail(where + ": unknown style " + style->dump());
        }
        std::map<std::string, json> vars;
        // Kept in a named variable because items() only refers to its object; a temporary could be
        // gone while the loop still runs.
        const json given = entry.value("vars", json::object());
        for (const auto& [key, value] : given.items()) {
            // Recipes name the variable without the "$" that styles use: {"text": "Go"} fills
            // "$text". A "$" name the entry does not supply stays in the layer as written.
            vars["$" + key] = value;
        }
        for (const auto& layer : substitute(styles_[style->get<std::string>()], vars)) {
            layers.push_back(layer);
        }
    }
    const json own = entry.value("layers", json::array());
    for (const auto& layer : own) {
        layers.push_back(layer);
    }
    if (layers.empty()) {
        return fail(where + ": nothing to draw");
    }
    return true;
}

bool PackBuilder::writeAtlases() {
    std::vector<fs::path> recipes;
    for (const fs::path& rel : filesBelow(recipes_ / "atlas")) {
        if (rel.extension() == ".json") {
            recipes.push_back(recipes_ / "atlas" / rel);
        }
    }
    // Also reached when the folder does not exist, since filesBelow() then returns nothing.
    if (recipes.empty()) {
        return fail("no atlas recipes in " + (recipes_ / "atlas").string());
    }
    // Stops at the first atlas that fails; writeAtlas() has printed the reason.
    return std::all_of(recipes.begin(), recipes.end(), [this](const fs::path& p) { return writeAtlas(p); });
}

// Paints every frame on a canvas of its own, packs the sizes, then draws the frames onto one
// sheet. Painting comes first, so a bad frame is reported before any packing. The plist is not
// written here directly but by the callback handed to pages_.
bool PackBuilder::writeAtlas(const fs::path& recipe) {
    json doc;
    if (!readJson(recipe, doc)) {
        return false;
    }
    const std::string where = recipe.filename().string();
    const std::string plist = doc.value("plist", std::string());
    const std::string texture = doc.value("texture", std::string());
    const int sheetWidth = doc.value("width", 1024);
    if (plist.empty() || texture.empty() || !doc.contains("frames") || !doc["frames"].is_array()) {
        return fail(where + ": an atlas needs \"plist\", \"texture\" and \"frames\"");
    }
    json frames = json::array();
    for (const auto& entry : doc["frames"]) {
        if (!expand(entry, frames, where)) {
            return false;
        }
    }
    std::map<std::string, Canvas> pictures;
    std::vector<PackedRect> rects;
    for (const auto& frame : frames) {
        const std::string name = frame.value("name", std::string());
        int w = 0;
        int h = 0;
        if (name.empty() || !sizeOf(frame, w, h)) {
            return fail(where + ": frame " + frame.dump() + " needs a \"name\" and a \"size\" [w, h]");
        }
        // The name is the only link between a packed rectangle and its picture, so it must be
        // unique. This also catches a "repeat" whose name contains no index.
        if (pictures.count(name) != 0) {
            return fail(where + ": frame " + name + " is listed twice");
        }
        json layers;
        std::string error;
        Canvas canvas(w, h);
        if (!layersOf(frame, layers, where + ":" + name) || !painter_.paint(canvas, layers, error)) {
            // An empty `error` means layersOf() failed and has already printed its message; only
            // painter errors still need reporting.
            return error.empty() ? false : fail(where + ":" + name + ": " + error);
        }
        pictures.emplace(name, std::move(canvas));
        rects.push_back({name, w, h});
    }
    // pack() sets the position of each rectangle and returns the height used, negative if the
    // frames do not fit. Frames are looked up by name afterwards, so the order of `rects` does not
    // matter.
    const int sheetHeight = ShelfPacker(sheetWidth, 2).pack(rects);
    if (sheetHeight < 0 || sheetHeight > 4096) {
        return fail(where + ": the frames do not fit a sheet " + std::to_string(sheetWidth) + " wide");
    }
    Canvas sheet(sheetWidth, sheetHeight);
    // Sorted by name, which makes the order of the plist entries independent of the packing.
    std::map<std::string, PackedRect> placed;
    for (const PackedRect& r : rects) {
        sheet.draw(pictures[r.name], r.x, r.y);
        placed[r.name] = r;
    }
    const fs::path plistPath = options_.out / plist;
    const std::string textureName = fs::path(texture).filename().string();
    // Captures copies, so it stays valid even if pages_ calls it after this method has returned.
    // Positions are those on the final page: a frame at x = 10 of a sheet placed at x = 100 is
    // written as 110. The metadata size is likewise that of the page, not of the sheet.
    const auto describe = [placed, plistPath, textureName](const SheetPlacement& at) {
        std::ostringstream xml;
        xml << kPlistHead << "    <key>frames</key>\n    <dict>\n";
        for (const auto& [name, r] : placed) {
            const std::string size = std::to_string(r.width) + "," + std::to_string(r.height);
            xml << "        <key>" << xmlEscape(name) << "</key>\n        <dict>\n"
                << "            <key>frame</key>\n            <string>{{" << at.x + r.x << "," << at.y + r.y
                << "},{" << size << "}}</string>\n"
                << "            <key>offset</key>\n            <string>{0,0}</string>\n"
                << "            <key>rotated</key>\n            <false/>\n"
                << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << size
                << "}}</string>\n"
                << "            <key>sourceSize</key>\n            <string>{" << size << "}</string>\n"
                << "        </dict>\n";
        }
        xml << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
            << "        <key>format</key>\n        <integer>2</integer>\n"
            << "        <key>size</key>\n        <string>{" << at.pageWidth << "," << at.pageHeight
            << "}</string>\n"
            << "        <key>textureFileName</key>\n        <string>" << xmlEscape(textureName)
            << "</string>\n    </dict>\n"
            << kPlistTail;
        return writeText(plistPath, xml.str());
    };
    if (!pages_.submit(options_.out, texture, std::move(sheet), describe)) {
        return fail(where + ": cannot write " + texture + " or " + plist);
    }
    return true;
}

// Each picture becomes a PNG of its own, bypassing pages_. All entries are expanded before the
// first is painted, so duplicates are also found between a repeated entry and a plain one.
bool PackBuilder::writeImages() {
    json doc;
    if (!readJson(recipes_ / "images.json", doc)) {
        return false;
    }
    json images = json::array();
    for (const auto& entry : doc.value("images", json::array())) {
        if (!expand(entry, images, "images.json")) {
            return false;
        }
    }
    std::set<std::string> seen;
    for (const auto& image : images) {
        const std::string file = image.value("file", std::string());
        int w = 0;
        int h = 0;
        if (file.empty() || !sizeOf(image, w, h)) {
            return fail("images.json: " + image.dump() + " needs a \"file\" and a \"size\" [w, h]");
        }
        if (!seen.insert(file).second) {
            return fail("images.json: " + file + " is listed twice");
        }
        json layers;
        std::string error;
        Canvas canvas(w, h);
        // Separate from the painter check below because layersOf() prints its own message.
        if (!layersOf(image, layers, file)) {
            return false;
        }
        if (!painter_.paint(canvas, layers, error)) {
            return fail(file + ": " + error);
        }
        if (!writePng(options_.out / file, canvas)) {
            return fail("cannot write " + file);
        }
    }
    return true;
}

bool PackBuilder::writeFonts() {
    json doc;
    if (!readJson(recipes_ / "fonts.json", doc)) {
        return false;
    }
    // The same three names that build() registers with text_, here mapped to the font files so
    // they can be copied unchanged.
    const std::map<std::string, fs::path> faces{
        {"bold", options_.boldFont}, {"regular", options_.regularFont}, {"korean", options_.koreanFont}};
    for (const auto& copy : doc.value("copies", json::array())) {
        const std::string file = copy.value("file", std::string());
        const auto face = faces.find(copy.value("face", std::string()));
        if (file.empty() || face == faces.end()) {
            return fail("fonts.json: " + copy.dump() +
                        " needs a \"file\" and a \"face\" (bold, regular, korean)");
        }
        std::error_code ec;
        fs::create_directories((options_.out / file).parent_path(), ec);
        fs::copy_file(face->second, options_.out / file, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            return fail("cannot copy " + face->second.string() + ": " + ec.message());
        }
    }
    for (const auto& font : doc.value("bitmapFonts", json::array())) {
        if (!writeBitmapFont(font)) {
            return false;
        }
    }
    return true;
}

// Cuts one cell per character, packs the cells and describes them in the text form of the BMFont
// format. The method parallels writeAtlas(), but each entry also needs the advance of its glyph.
bool PackBuilder::writeBitmapFont(const json& font) {
    const std::string file = font.value("file", std::string());
    const std::string chars = font.value("chars", std::string());
    TextStyle style;
    style.face = font.value("face", std::string("bold"));
    style.size = font.value("size", 0);
    style.outlineWidth = font.value("outlineWidth", 0);
    // The parseColour() calls also store the colours in `style`, so they are part of the setup and
    // not just a check.
    if (file.empty() || chars.empty() || style.size <= 0 || !text_.hasFace(style.face) ||
        !parseColour(font.value("colour", std::string("#ffffff")), style.colour) ||
        !parseColour(font.value("outline", std::string("#00000000")), style.outline)) {
        return fail("fonts.json: " + font.dump() +
                    " needs \"file\", \"chars\", \"size\", a known \"face\" and valid colours");
    }
    const fs::path fnt = options_.out / file;
    const std::string page = fnt.stem().string() + ".png";
    // The set drops characters listed more than once.
    std::set<char32_t> codes;
    for (char32_t c : qm::decodeUtf8(chars)) {
        codes.insert(c);
    }
    // Each glyph is cut from its own rendering, so its cell includes the outline and the padding
    // the renderer adds; the offsets move the cell back to the pen.
    const int pad = style.outlineWidth + 2;
    std::map<std::string, Canvas> cells;
    std::map<std::string, std::pair<char32_t, int>> advance;
    std::vector<PackedRect> rects;
    for (char32_t code : codes) {
        Glyph glyph;
        // Looks up the glyph for its advance and stops the build if the face lacks it, instead of
        // drawing a blank or substitute.
        if (!text_.glyph(style.face, style.size, code, glyph)) {
            return fail(file + ": the font has no glyph U+" + std::to_string(unsigned(code)));
        }
        std::string utf8;
        // Below 0x80 a code point is its own single UTF-8 byte, so no encoder is needed.
        if (code < 0x80) {
            utf8 = std::string(1, char(code));
        } else {
            return fail(file + ": only ASCII characters are supported in bitmap fonts");
        }
        char key[16];
        // Fixed-width hex makes text order equal numeric order, so the maps list the characters by
        // code. "A" (65) gets the key "00000041".
        std::snprintf(key, sizeof key, "%08x", unsigned(code));
        Canvas cell = text_.render(utf8, style);
        rects.push_back({key, cell.width(), cell.height()});
        cells.emplace(key, std::move(cell));
        advance[key] = {code, glyph.advance};
    }
    const int sheetWidth = font.value("sheetWidth", 512);
    const int sheetHeight = ShelfPacker(sheetWidth, 1).pack(rects);
    if (sheetHeight < 0) {
        return fail(file + ": the glyphs do not fit a page " + std::to_string(sheetWidth) + " wide");
    }
    Canvas sheet(sheetWidth, sheetHeight);
    std::map<std::string, PackedRect> placed;
    for (const PackedRect& r : rects) {
        sheet.draw(cells[r.name], r.x, r.y);
        placed[r.name] = r;
    }
    const FontMetrics m = text_.metrics(style.face, style.size);
    // Copies everything it needs, including the size, because `style` is local. The negative
    // offsets undo the margin of the cell: an outline of 3 gives pad = 5, so the cell is drawn 5
    // pixels left of and above the pen position.
    const auto describe = [placed, advance, fnt, page, m, pad, size = style.size](const SheetPlacement& at) {
        std::ostringstream out;
        out << "info face=\"" << fnt.stem().string() << "\" size=" << size
            << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
               "spacing=1,1\n"
            << "common lineHeight=" << m.lineHeight << " base=" << m.ascender << " scaleW=" << at.pageWidth
            << " scaleH=" << at.pageHeight << " pages=1 packed=0\n"
            << "page id=0 file=\"" << page << "\"\n"
            << "chars count=" << placed.size() << "\n";
        for (const auto& [key, r] : placed) {
            out << "char id=" << unsigned(advance.at(key).first) << " x=" << at.x + r.x << " y=" << at.y + r.y
                << " width=" << r.width << " height=" << r.height << " xoffset=" << -pad
                << " yoffset=" << -pad << " xadvance=" << advance.at(key).second << " page=0 chnl=15\n";
        }
        return writeText(fnt, out.str());
    };
    // The description names its page by bare file name, so the texture has to lie beside it.
    // "fonts/title.fnt" refers to "title.png" and is submitted as "fonts/title.png".
    const std::string pageTexture = fs::relative(fnt.parent_path() / page, options_.out).generic_string();
    if (!pages_.submit(options_.out, pageTexture, std::move(sheet), describe)) {
        return fail("cannot write " + file);
    }
    return true;
}

bool PackBuilder::writeParticles() {
    json doc;
    if (!readJson(recipes_ / "particles.json", doc)) {
        return false;
    }
    for (const auto& particle : doc.value("particles", json::array())) {
        const std::string file = particle.value("file", std::string());
        const json values = particle.value("values", json::object());
        if (file.empty() || !values.is_object() || !values.contains("textureFileName") ||
            !values["textureFileName"].is_string()) {
            return fail("particles.json: " + particle.dump() +
                        " needs a \"file\" and \"values\" with a texture");
        }
        const fs::path plist = options_.out / file;
        // The texture name is taken relative to the folder of the plist. The file must already be
        // on disk, either copied or painted by an earlier stage.
        const fs::path texture = plist.parent_path() / values["textureFileName"].get<std::string>();
        if (!fs::is_regular_file(texture)) {
            return fail(file + ": its texture " + texture.string() +
                        " is not generated (add it to images.json)");
        }
        std::ostringstream xml;
        xml << kPlistHead;
        for (const auto& [key, value] : values.items()) {
            xml << "    <key>" << xmlEscape(key) << "</key>\n    ";
            if (value.is_string()) {
                // The integer test has to come before is_number(), which is true for integers too.
                // So 2 is written as <integer>, 2.5 and 2.0 as <real>; booleans, null, arrays and
                // objects are refused.
                xml << "<string>" << xmlEscape(value.get<std::string>()) << "</string>\n";
            } else if (value.is_number_integer()) {
                xml << "<integer>" << value.get<long long>() << "</integer>\n";
            } else if (value.is_number()) {
                xml << "<real>" << formatNumber(value.get<double>()) << "</real>\n";
            } else {
                return fail(file + ": value of " + key + " must be a number or a string");
            }
        }
        xml << kPlistTail;
        if (!writeText(plist, xml.str())) {
            return fail("cannot write " + file);
        }
    }
    return true;
}

bool PackBuilder::writeSounds() {
    json doc;
    if (!readJson(recipes_ / "sounds.json", doc)) {
        return false;
    }
    const auto sounds = doc.find("sounds");
    const auto rate = doc.find("sampleRate");
    const auto quality = doc.find("quality");
    // "sampleRate" and "quality" have no defaults and the list may not be empty, so an incomplete
    // recipe stops the build rather than giving a pack without sound.
    if (sounds == doc.end() || !sounds->is_array() || sounds->empty() || rate == doc.end() ||
        !rate->is_number_integer() || quality == doc.end() || !quality->is_number()) {
        return fail("sounds.json needs \"sampleRate\" (an integer), \"quality\" and a list of \"sounds\"");
    }
    const int sampleRate = rate->get<int>();
    if (sampleRate < 8000 || sampleRate > 48000) {
        return fail("sounds.json: \"sampleRate\" must be 8000 to 48000");
    }
    const SoundSynth synth(sampleRate);
    std::set<std::string> seen;
    for (const auto& sound : *sounds) {
        // A missing or non-string "file" becomes an empty string, which the prefix test below
        // rejects with the same message.
        const std::string file = sound.is_object() && sound.contains("file") && sound["file"].is_string()
                                     ? sound["file"].get<std::string>()
                                     : "";
        const fs::path path(file);
        // rfind() from position 0 can only match at the start, so this is a prefix test. It keeps
        // the files inside the cleared "sound" folder's naming: "sound/hit.ogg" passes, "hit.ogg"
        // does not.
        if (file.rfind("sound/", 0) != 0 || path.extension() != ".ogg" || path.stem().empty()) {
            return fail("sounds.json: every sound needs a \"file\" \"sound/<name>.ogg\", not " +
                        sound.dump());
        }
        if (!seen.insert(file).second) {
            return fail("sounds.json: " + file + " is listed twice");
        }
        std::vector<float> samples;
        std::string error;
        if (!synth.render(sound, samples, error)) {
            return fail("sounds.json: " + file + ": " + error);
        }
        SoundEncoder::Settings settings;
        settings.sampleRate = sampleRate;
        settings.quality = quality->get<float>();
        // A sound may override the common quality; a value that is not a number is ignored.
        if (sound.contains("quality") && sound["quality"].is_number()) {
            settings.quality = sound["quality"].get<float>();
        }
        // Only a literal true counts. The length is the number of rendered samples, so 44100
        // samples give "44100" and the loop spans the entire sound.
        if (sound.contains("loop") && sound["loop"] == true) {
            // Players that honour these tags loop on the exact sample, without the decoder's gap.
            settings.tags = {{"LOOPSTART", "0"}, {"LOOPLENGTH", std::to_string(samples.size())}};
        }
        std::vector<std::uint8_t> bytes;
        if (!SoundEncoder::encode(samples, settings, bytes, error)) {
            return fail("sounds.json: " + file + ": " + error);
        }
        if (!writeBytes(options_.out / file, bytes.data(), bytes.size())) {
            return fail("cannot write " + file);
        }
    }
    return true;
}

bool PackBuilder::writeIcons() {
    json doc;
    if (!readJson(recipes_ / "icons.json", doc)) {
        return false;
    }
    const float design = doc.value("design", 0.0f);
    json pictures = json::array();
    json picture;
    int w = 0;
    int h = 0;
    // The order of the tests matters: pictures[0] is read only after the list is known to hold
    // exactly one entry, so a "repeat" that yields none or several is refused.
    if (design <= 0 || !doc.contains("picture") || !expand(doc["picture"], pictures, "icons.json") ||
        pictures.size() != 1 || !sizeOf(pictures[0], w, h) || !layersOf(pictures[0], picture, "icons.json")) {
        return fail(
            "icons.json: needs the \"design\" size of its squares and one \"picture\" with a \"size\"");
    }
    for (const auto& icon : doc.value("icons", json::array())) {
        const std::string file = icon.value("file", std::string());
        json layers = icon.value("layers", json::array());
        std::array<float, 4> box{};
        if (!boxOf(icon, box)) {
            return fail("icons.json: " + file + " needs the \"box\" of its picture");
        }
        // The common picture is fitted from its own w by h area into the box of this icon and
        // added after the icon's own layers. The box is in the units of the design square, which
        // writeIcon() converts to pixels.
        for (const auto& layer : placeLayers(picture, float(w), float(h), box)) {
            layers.push_back(layer);
        }
        if (!writeIcon(file, layers, icon.value("sizes", json::array()), design)) {
            return false;
        }
    }
    return true;
}

// Paints the layers afresh for every size instead of resizing one bitmap. With a design of 1024, a
// size of 256 maps the full square onto 256 by 256 pixels.
bool PackBuilder::writeIcon(const std::string& file, const json& layers, const json& sizes, float design) {
    std::vector<Canvas> canvases;
    for (const auto& size : sizes) {
        if (!size.is_number_integer() || size.get<int>() < 16 || size.get<int>() > 1024) {
            return fail("icons.json: " + file + ": sizes are whole numbers of pixels from 16 to 1024");
        }
        const float side = size.get<float>();
        Canvas canvas(size.get<int>(), size.get<int>());
        std::string error;
        if (!painter_.paint(canvas, placeLayers(layers, design, design, {0, 0, side, side}), error)) {
            return fail(file + ": " + error);
        }
        canvases.push_back(std::move(canvas));
    }
    // An empty or missing "sizes" list skips the loop and is caught here.
    if (file.empty() || canvases.empty()) {
        return fail("icons.json: an icon needs a \"file\" and its \"sizes\"");
    }
    // An .ico file holds all sizes together; any other name leads to one PNG per size.
    if (fs::path(file).extension() == ".ico") {
        const std::vector<std::uint8_t> ico = encodeIco(canvases);
        return (!ico.empty() && writeBytes(options_.out / file, ico.data(), ico.size())) ||
               fail("cannot write " + file);
    }
    for (const Canvas& canvas : canvases) {
        // "icons/app_{size}.png" becomes "icons/app_64.png" for the 64-pixel canvas. A list of
        // several sizes needs "{size}" in the name, or each PNG would replace the one before.
        const std::string name = replaceAll(file, "{size}", std::to_string(canvas.width()));
        if (!writePng(options_.out / name, canvas)) {
            return fail("cannot write " + name);
        }
    }
    return true;
}

}  // namespace qm::assetgen
