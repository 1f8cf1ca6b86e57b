// The generated asset pack: reproducible, complete for every name the game asks for, and
// carrying the committed tables unchanged.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Checks the built asset pack on disk against the repository's asset sources, and runs the
// generator itself in temporary folders to see what it writes and what it refuses. Small parsers
// turn plist atlases, bitmap fonts and skeleton atlases into plain rectangles, which the tests
// then hold against the decoded textures. Tests on AssetPackTest share a cache of parsed atlases
// for the length of one test, while the shared-page test gathers rectangles by texture on its own.
// Icons and the favicon are judged from decoded pixels and raw bytes. Generator tests need the
// asset generator and skip themselves where it cannot run.
const fs::path kPack = QM_ASSET_DIR;
const fs::path kRepoAssets = fs::path(QM_SOURCE_DIR) / "assets";

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons rely on. A
// file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

// Paths come back relative to the root, so the lists of two different trees can be compared
// directly. Directory iteration has no fixed order, hence the sort before returning. Directories
// themselves are left out, so an empty one does not show.
std::vector<fs::path> filesBelow(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), root));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs the generator through the shell with the source folder first and the output folder second.
// The paths are quoted so that spaces in them survive. Standard output is dropped; standard error
// goes to the given file when a test wants to read the message. The result is what std::system
// returns: 0 means the generator succeeded, and callers compare it with 0 and nothing else.
int runGenerator(const fs::path& out, const fs::path& source = kRepoAssets,
                 const std::string& errors = "/dev/null") {
    const std::string command = std::string("\"") + QM_ASSETGEN_PATH + "\" \"" + source.string() + "\" \"" +
                                out.string() + "\" > /dev/null 2>\"" + errors + "\"";
    return std::system(command.c_str());
}

struct PngSize {
    int width = 0;
    int height = 0;
};

// Decodes the whole PNG (not just its header) so a broken file fails.
bool decodePng(const fs::path& path, PngSize& size) {
    int channels = 0;
    // The last argument asks for four channels per pixel whatever the file holds. The pixels are
    // freed at once because callers need just the size and the verdict; after the free the pointer
    // is still compared with null but not read.
    stbi_uc* pixels = stbi_load(path.string().c_str(), &size.width, &size.height, &channels, 4);
    stbi_image_free(pixels);
    return pixels != nullptr;
}

struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// "{{x,y},{w,h}}" or "{w,h}" (then x = y = 0).
bool parseRect(const std::string& text, FrameRect& r) {
    // Braces and commas become spaces, so both forms reduce to a row of integers.
    // "{{2,4},{10,20}}" reads as 2 4 10 20 and gives x 2, y 4, w 10, h 20; "{10,20}" gives 0, 0,
    // 10, 20.
    std::string digits = text;
    std::replace_if(
        digits.begin(), digits.end(), [](char c) { return c == '{' || c == '}' || c == ','; }, ' ');
    std::istringstream in(digits);
    std::vector<int> v;
    // Reading stops at the first thing that is not an integer. "{1.5,2}" yields the single value
    // 1, so the count matches neither form and the text is rejected.
    for (int n = 0; in >> n;) {
        v.push_back(n);
    }
    if (v.size() == 4) {
        r = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (v.size() == 2) {
        r = {0, 0, v[0], v[1]};
        return true;
    }
    return false;
}

// A plist dictionary is a flat run of siblings, a key element followed by its value, so the value
// is the node right after the matching key. A missing key gives a null node, whose text reads as
// empty; that lets callers chain lookups and check once at the end.
pugi::xml_node valueOf(const pugi::xml_node& dict, const std::string& key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (k.text().get() == key) {
            return k.next_sibling();
        }
    }
    return {};
}

// One atlas of the pack: its frames and the size of its texture.
struct Atlas {
    bool loaded = false;
    PngSize texture;
    std::map<std::string, FrameRect> frames;
};

// Gives an atlas with loaded still false when the plist, its texture or one of its frames cannot
// be read. Callers that need the whole atlas must check that flag, since frames may already hold
// the entries read before the failure.
Atlas loadAtlas(const fs::path& plist) {
    Atlas atlas;
    pugi::xml_document doc;
    if (!doc.load_file(plist.string().c_str())) {
        return atlas;
    }
    const pugi::xml_node root = doc.child("plist").child("dict");
    const pugi::xml_node metadata = valueOf(root, "metadata");
    const pugi::xml_node frames = valueOf(root, "frames");
    FrameRect size;
    // The texture name in the metadata is taken relative to the folder of the plist, not to the
    // root of the pack.
    const fs::path texture = plist.parent_path() / valueOf(metadata, "textureFileName").text().get();
    // The size the plist states must equal the size of the decoded picture. Frame rectangles are
    // in pixels of that texture, so a mismatch would make them point at the wrong places. The
    // order matters: the decode fills in atlas.texture before the comparisons read it.
    if (!frames || !parseRect(valueOf(metadata, "size").text().get(), size) ||
        !decodePng(texture, atlas.texture) || size.w != atlas.texture.width ||
        size.h != atlas.texture.height) {
        return atlas;
    }
    // Keys and values alternate here too: the key is the frame's name and the next sibling is a
    // dictionary whose "frame" entry is its rectangle.
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        FrameRect r;
        if (!parseRect(valueOf(k.next_sibling(), "frame").text().get(), r)) {
            return atlas;
        }
        atlas.frames[k.text().get()] = r;
    }
    // Set last, after the texture and each frame have been read, so an early return leaves it
    // false.
    atlas.loaded = true;
    return atlas;
}

// Parses an atlas on first use and hands out the stored copy afterwards, so a texture is not
// decoded again for each frame looked up in it. Failed loads are stored as well. The references
// stay valid while more atlases are added, because std::map does not move its elements. GoogleTest
// builds a new fixture object for each test, so nothing carries over between tests.
class AssetPackTest : public ::testing::Test {
protected:
    const Atlas& atlas(const std::string& plist) {
        auto found = atlases_.find(plist);
        if (found == atlases_.end()) {
            found = atlases_.emplace(plist, loadAtlas(kPack / plist)).first;
        }
        return found->second;
    }

    std::map<std::string, Atlas> atlases_;
};

// Checks one plain file by its extension: a PNG must decode, a .fnt must be consistent with its
// page, and other files must merely exist and not be empty. It returns void because the ASSERT
// macros need that; a failed ASSERT leaves this function, and the caller goes on to the next name.
void expectFileInPack(const std::string& name) {
    const fs::path path = kPack / name;
    ASSERT_TRUE(fs::is_regular_file(path)) << name;
    EXPECT_GT(fs::file_size(path), 0u) << name;
    const std::string ext = path.extension().string();
    if (ext == ".png") {
        PngSize size;
        ASSERT_TRUE(decodePng(path, size)) << name;
        EXPECT_TRUE(size.width >= 1 && size.height >= 1 && size.width <= 4096 && size.height <= 4096) << name;
    } else if (ext == ".fnt") {
        std::istringstream lines(readFile(path));
        int pages = 0;
        int chars = 0;
        FrameRect scale;
        std::set<int> ids;
        for (std::string line; std::getline(lines, line);) {
            // A font line is a tag followed by key=value words. Quotes are stripped from the
            // values, so file="a.png" is stored as a.png under "file".
            std::map<std::string, std::string> f;
            std::istringstream words(line);
            std::string tag;
            words >> tag;
            for (std::string word; words >> word;) {
                const auto eq = word.find('=');
                if (eq != std::string::npos) {
                    std::string value = word.substr(eq + 1);
                    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
                    f[word.substr(0, eq)] = value;
                }
            }
            if (tag == "common") {
                // Must be read before the page and char lines, which are compared with this scale;
                // until then it is 0 by 0 and they would fail. A missing key reads as an empty
                // string, on which std::stoi throws, and the test fails.
                scale = {0, 0, std::stoi(f["scaleW"]), std::stoi(f["scaleH"])};
            } else if (tag == "page") {
                ++pages;
                PngSize size;
                ASSERT_TRUE(decodePng(path.parent_path() / f["file"], size))
                    << name << ": page " << f["file"];
                EXPECT_EQ(size.width, scale.w) << name;
                EXPECT_EQ(size.height, scale.h) << name;
            } else if (tag == "char") {
                ++chars;
                ids.insert(std::stoi(f["id"]));
                const int x = std::stoi(f["x"]);
                const int y = std::stoi(f["y"]);
                // The far edge may touch the edge of the page: on a page 256 wide, a glyph at x
                // 250 with width 6 ends at 256 and passes, while width 7 does not.
                EXPECT_TRUE(x >= 0 && y >= 0 && x + std::stoi(f["width"]) <= scale.w &&
                            y + std::stoi(f["height"]) <= scale.h)
                    << name << ": " << line;
            }
        }
        EXPECT_EQ(pages, 1) << name;
        // The coin display needs digits, the point and its suffix letters.
        for (char c : std::string("0123456789.%/ KMBTQaiSxSpOcNdU")) {
            // Characters are looked up by their code as a non-negative number, the form the id
            // values have. The cast through unsigned char keeps that true where char is signed.
            EXPECT_EQ(ids.count(int(static_cast<unsigned char>(c))), 1u) << name << " lacks '" << c << "'";
        }
        EXPECT_GE(chars, 60) << name;
    }
}

}  // namespace

// Reproducibility: two runs into separate folders must give the same list of files with the same
// bytes. The lists are compared first with ASSERT, because the loop reads each path of the first
// tree in the second one as well.
TEST(AssetGeneratorTest, TwoRunsGiveIdenticalTrees) {
    QM_SKIP_WITHOUT_ASSET_GENERATOR();
    qm::test::TempFolder first;
    qm::test::TempFolder second;
    ASSERT_EQ(runGenerator(first.path()), 0);
    ASSERT_EQ(runGenerator(second.path()), 0);
    const std::vector<fs::path> a = filesBelow(first.path());
    const std::vector<fs::path> b = filesBelow(second.path());
    ASSERT_EQ(a, b);
    // Guards against two runs that agree because both wrote next to nothing.
    ASSERT_GT(a.size(), 50u);
    for (const fs::path& rel : a) {
        // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, so a failure prints the path and
        // not the contents of two binary files.
        EXPECT_TRUE(readFile(fs::path(first.path()) / rel) == readFile(fs::path(second.path()) / rel)) << rel;
    }
    // A run over an existing pack rewrites it to the same tree, without leftovers.
    std::ofstream(fs::path(first.path()) / "img" / "stale.png") << "old";
    ASSERT_EQ(runGenerator(first.path()), 0);
    EXPECT_EQ(filesBelow(first.path()), b);
}

// The folder holds a "data" directory, a name the pack uses too, but with a user's file in it. The
// generator has to fail and leave that file's contents as they were.
TEST(AssetGeneratorTest, RefusesToOverwriteAFolderThatIsNotAPack) {
    QM_SKIP_WITHOUT_ASSET_GENERATOR();
    qm::test::TempFolder folder;
    const fs::path keep = fs::path(folder.path()) / "data" / "notes.txt";
    fs::create_directories(keep.parent_path());
    std::ofstream(keep) << "mine";
    EXPECT_NE(runGenerator(folder.path()), 0);
    EXPECT_EQ(readFile(keep), "mine");
}

// A page that names a sheet no recipe writes, or that is too narrow for one, stops the build.
TEST(AssetGeneratorTest, RefusesPagesItCannotFill) {
    QM_SKIP_WITHOUT_ASSET_GENERATOR();
    // Each case is a complete pages.json with one mistake: a sheet that no recipe makes, a page
    // too narrow for its sheet, and one sheet placed on two pages. The message is the part of the
    // error output that must appear.
    const struct {
        const char* pages;
        const char* message;
    } cases[] = {
        {R"({"pages": [{"texture": "img/atlas/p.png", "width": 2048, "sheets": ["img/ui/none.png"]}]})",
         "no generated sheet img/ui/none.png"},
        {R"({"pages": [{"texture": "img/atlas/p.png", "width": 1023, "sheets": ["img/ui/ui.png"]}]})",
         "its sheets do not fit 1023 x 4096"},
        {R"({"pages": [{"texture": "img/atlas/p.png", "width": 2048, "sheets": ["img/ui/ui.png"]},
                       {"texture": "img/atlas/q.png", "width": 2048, "sheets": ["img/ui/ui.png"]}]})",
         "is not a sheet of its own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        qm::test::TempFolder folder;
        const fs::path source = fs::path(folder.path()) / "assets";
        // The generator gets a full copy of the assets, so replacing pages.json leaves the
        // repository untouched and the page list is the one thing that differs from a good source.
        fs::copy(kRepoAssets, source, fs::copy_options::recursive);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the generator reads it.
        std::ofstream(source / "recipes" / "pages.json") << c.pages;
        const std::string errors = folder.path() + "/errors.txt";
        EXPECT_NE(runGenerator(fs::path(folder.path()) / "pack", source, errors), 0);
        // A failing exit alone could have another cause; finding the message shows that the
        // intended check stopped the run. On a mismatch the whole error output is printed.
        EXPECT_NE(readFile(errors).find(c.message), std::string::npos) << readFile(errors);
    }
}

// Walks the list of names the pack must provide. A line without a colon is a file of the pack;
// "a.plist:b.png" means the frame b.png inside the atlas a.plist. Empty lines and lines starting
// with '#' are skipped.
TEST_F(AssetPackTest, EveryInventoryNameExists) {
    std::ifstream list(kRepoAssets / "recipes" / "inventory.txt");
    ASSERT_TRUE(list.good());
    int checked = 0;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ++checked;
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            expectFileInPack(line);
            continue;
        }
        const Atlas& a = atlas(line.substr(0, colon));
        // Stops at the first atlas that does not load, since its frames could be incomplete and
        // each lookup in it would then report a misleading error.
        ASSERT_TRUE(a.loaded) << line.substr(0, colon);
        const auto frame = a.frames.find(line.substr(colon + 1));
        ASSERT_NE(frame, a.frames.end()) << line;
        const FrameRect& r = frame->second;
        // A frame must have an area and lie wholly inside its texture; its right and bottom edges
        // may coincide with those of the texture.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= a.texture.width &&
                    r.y + r.h <= a.texture.height)
            << line;
    }
    // Keeps a truncated or emptied list from passing with little or nothing checked.
    EXPECT_GT(checked, 300);
}

TEST_F(AssetPackTest, FramesNamedByTheTablesAreInTheAtlasesLoadedForThem) {
    // Ties a column of a table to the atlases its pictures may come from. A frame counts as
    // present when at least one of the listed atlases has it.
    struct Column {
        const char* table;
        const char* column;
        std::vector<std::string> plists;
    };
    const std::vector<std::string> pets{"img/game/merge/pet/pet_01.plist", "img/game/merge/pet/pet_02.plist",
                                        "img/game/merge/pet/pet_03.plist", "img/game/merge/pet/pet_04.plist"};
    const Column columns[] = {{"data/petdata.csv", "pet_ui_bg", pets},
                              {"data/petdata.csv", "pet_ui_gage", pets},
                              {"data/dailyMission.csv", "iconfilename", {"img/popup/popup_01.plist"}}};
    for (const Column& c : columns) {
        std::istringstream rows(readFile(kRepoAssets / c.table));
        std::string header;
        std::getline(rows, header);
        std::vector<std::string> names;
        std::istringstream cells(header);
        for (std::string cell; std::getline(cells, cell, ',');) {
            // Cuts a carriage return off the last header cell of a table with Windows line ends.
            // When there is none, find gives npos and substr keeps the whole cell.
            names.push_back(cell.substr(0, cell.find('\r')));
        }
        // The position of the column in the header, used below as an index into each row. A column
        // that is absent gives names.size(), which the next check turns into a failure.
        const auto at = std::find(names.begin(), names.end(), c.column) - names.begin();
        ASSERT_LT(std::size_t(at), names.size()) << c.table << " " << c.column;
        int found = 0;
        for (std::string row; std::getline(rows, row);) {
            row = row.substr(0, row.find('\r'));
            std::vector<std::string> values;
            std::istringstream in(row);
            for (std::string cell; std::getline(in, cell, ',');) {
                values.push_back(cell);
            }
            // Splitting with getline yields no cell after a trailing comma, so a row can be
            // shorter than the header. Such rows, and rows with an empty cell, name no picture and
            // are passed over.
            if (std::size_t(at) >= values.size() || values[at].empty()) {
                continue;
            }
            std::string frame = values[at];
            // Tables may give a frame with or without its extension: "egg" becomes "egg.png" and
            // "egg.png" stays. The length is tested first because size() - 4 would wrap around for
            // shorter names.
            if (frame.size() < 4 || frame.substr(frame.size() - 4) != ".png") {
                frame += ".png";
            }
            const bool inAtlas = std::any_of(c.plists.begin(), c.plists.end(), [&](const std::string& p) {
                return atlas(p).frames.count(frame) != 0;
            });
            EXPECT_TRUE(inAtlas) << c.table << " names " << frame;
            ++found;
        }
        // At least one row must name a picture, or the column was not checked at all.
        EXPECT_GT(found, 0) << c.table;
    }
}

// Particle plists keep their settings directly in the root dictionary, without the metadata and
// frames of an atlas, so they are read with valueOf and not with loadAtlas. The texture is again
// looked up beside the plist.
TEST_F(AssetPackTest, ParticlesReferenceTheirTextures) {
    for (const char* name : {"img/effect/coin_effect.plist", "img/effect/Pet_get_effect.plist"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kPack / name).string().c_str())) << name;
        const pugi::xml_node root = doc.child("plist").child("dict");
        PngSize size;
        EXPECT_TRUE(
            decodePng((kPack / name).parent_path() / valueOf(root, "textureFileName").text().get(), size))
            << name;
        // A missing or non-numeric entry reads as 0, so these comparisons catch an absent setting
        // as well as a zero one.
        EXPECT_GT(valueOf(root, "maxParticles").text().as_int(), 0) << name;
        EXPECT_GT(valueOf(root, "particleLifespan").text().as_double(), 0.0) << name;
    }
}

TEST_F(AssetPackTest, PlasmaShaderDeclaresItsInterface) {
    const std::string source = readFile(kPack / "img/shader/example_Plasma.fsh");
    // rfind with position 0 can match at the very start and nowhere else, which makes this a
    // prefix test. GLSL ES 3.00 requires the version directive to come first in the source, so
    // even a blank line before it is an error.
    EXPECT_EQ(source.rfind("#version 300 es\n", 0), 0u);
    for (const char* part : {"precision mediump float;", "uniform vec2 resolution;", "uniform vec2 center;",
                             "uniform float u_time;", "out vec4 fragColor;"}) {
        EXPECT_NE(source.find(part), std::string::npos) << part;
    }
}

TEST(AssetPackCopyTest, TablesAndTextsAreCopiedByteForByte) {
    for (const char* folder : {"data", "language"}) {
        const std::vector<fs::path> repo = filesBelow(kRepoAssets / folder);
        ASSERT_FALSE(repo.empty()) << folder;
        // Comparing the whole lists catches files missing from the pack and also extra files that
        // the repository does not have.
        EXPECT_EQ(filesBelow(kPack / folder), repo) << folder;
        for (const fs::path& rel : repo) {
            EXPECT_TRUE(readFile(kRepoAssets / folder / rel) == readFile(kPack / folder / rel)) << rel;
        }
    }
}

TEST_F(AssetPackTest, AtlasFramesDoNotOverlap) {
    int atlasesSeen = 0;
    for (const fs::path& rel : filesBelow(kPack / "img")) {
        // Paths are relative to "img" here, so particle plists are recognised by the prefix
        // "effect/"; they have no frames to compare.
        if (rel.extension() != ".plist" || rel.string().rfind("effect/", 0) == 0) {
            continue;
        }
        const std::string name = (fs::path("img") / rel).string();
        const Atlas& a = atlas(name);
        ASSERT_TRUE(a.loaded) << name;
        ++atlasesSeen;
        // Copied from the map into a vector so that each pair can be visited once by index, with j
        // starting after i.
        std::vector<std::pair<std::string, FrameRect>> frames(a.frames.begin(), a.frames.end());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            for (std::size_t j = i + 1; j < frames.size(); ++j) {
                const FrameRect& p = frames[i].second;
                const FrameRect& q = frames[j].second;
                // Two rectangles are apart when one ends before or exactly where the other begins,
                // on either axis. With p at x 0 and width 10, q at x 10 is apart (10 <= 10), while
                // q at x 9 overlaps unless the two are separated vertically.
                const bool apart =
                    p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
                EXPECT_TRUE(apart) << name << ": " << frames[i].first << " and " << frames[j].first;
            }
        }
    }
    // An exact count, so adding or removing an atlas under "img" means changing this number too.
    EXPECT_EQ(atlasesSeen, 10);
}

namespace {

// Every picture rect of the atlases, bitmap fonts and skeletons of the pack, by the canonical path
// of the texture it is cut from, with the file that places it.
struct PlacedRect {
    std::string owner;
    std::string name;
    FrameRect rect;
};

// Keys are canonical paths, in which symbolic links are resolved. Sheets whose picture names lead
// to one shared page therefore end up in a single list, which is what lets their rectangles be
// compared. fs::canonical throws when the picture does not exist, and that fails the test.
std::map<fs::path, std::vector<PlacedRect>> rectsByTexture() {
    std::map<fs::path, std::vector<PlacedRect>> out;
    for (const fs::path& rel : filesBelow(kPack)) {
        const fs::path file = kPack / rel;
        // Paths are relative to the root of the pack here, so the particle folder is matched with
        // its "img/" in front.
        if (rel.extension() == ".plist" && rel.string().rfind("img/effect/", 0) != 0) {
            // The loop binds to a member of the temporary Atlas, which keeps the whole temporary
            // alive until the loop ends. Getting the frames through a function that returns a
            // reference would not extend its life in the same way.
            for (const auto& [name, rect] : loadAtlas(file).frames) {
                out[fs::canonical(fs::path(file).replace_extension(".png"))].push_back({rel, name, rect});
            }
        } else if (rel.extension() == ".fnt" || rel.extension() == ".atlas") {
            std::istringstream lines(readFile(file));
            // The page last named applies to the lines after it, so a region or char line depends
            // on a page line having come before.
            fs::path page;
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::string tag;
                words >> tag;
                FrameRect r;
                std::string name;
                // A skeleton atlas names its page in the word after the tag, relative to its own
                // folder.
                if (tag == "page" && rel.extension() == ".atlas") {
                    words >> name;
                    page = fs::canonical(file.parent_path() / name);
                } else if (tag == "page") {
                    // For a font the texture is the .png of the same name beside the .fnt; the
                    // file= value of the line is not used.
                    page = fs::canonical(fs::path(file).replace_extension(".png"));
                } else if (tag == "region" && words >> name >> r.x >> r.y >> r.w >> r.h) {
                    out[page].push_back({rel, name, r});
                } else if (tag == "char") {
                    std::map<std::string, int> values;
                    for (std::string pair; words >> pair;) {
                        const auto eq = pair.find('=');
                        values[pair.substr(0, eq)] = std::atoi(pair.c_str() + eq + 1);
                    }
                    // Reads the members in the order of FrameRect. A key missing from the line
                    // gives 0 through operator[].
                    r = {values["x"], values["y"], values["width"], values["height"]};
                    out[page].push_back({rel, "char " + std::to_string(values["id"]), r});
                }
            }
        }
    }
    return out;
}

}  // namespace

// What the board and the HUD draw together comes from one page, on which no file's pictures cover
// another's.
TEST(AssetPackPagesTest, SheetsOnASharedPageStayApartAndInside) {
    const std::map<fs::path, std::vector<PlacedRect>> textures = rectsByTexture();
    const fs::path board = fs::canonical(kPack / "img/atlas/board.png");
    // Without this, at() below would throw on a missing key and hide the reason for the failure.
    ASSERT_EQ(textures.count(board), 1u);
    std::set<std::string> owners;
    for (const PlacedRect& p : textures.at(board)) {
        owners.insert(p.owner);
    }
    for (const char* drawnTogether :
         {"img/game/merge/merge.plist", "img/ui/ui.plist", "fonts/quorlet.fnt", "fonts/quorlet_green.fnt",
          "img/game/merge/pet/pet_01.atlas", "img/game/merge/pet/pet_30.atlas",
          "img/game/merge/pet/pet_giftbox.atlas", "img/game/merge/merge_effect.atlas"}) {
        EXPECT_EQ(owners.count(drawnTogether), 1u) << drawnTogether << " is not on the board's page";
    }
    // Counts compared pairs of rectangles from different files, not pages. It shows at the end
    // that the overlap check had something to compare.
    int shared = 0;
    for (const auto& [texture, rects] : textures) {
        PngSize size;
        ASSERT_TRUE(decodePng(texture, size)) << texture;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const FrameRect& p = rects[i].rect;
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.w <= size.width && p.y + p.h <= size.height)
                << rects[i].owner << ": " << rects[i].name << " outside " << texture;
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                // Pairs from the same file are left out, since the question here is whether files
                // sharing a page cover each other. Frames within one plist atlas are compared in
                // AtlasFramesDoNotOverlap.
                if (rects[i].owner == rects[j].owner) {
                    continue;
                }
                const FrameRect& q = rects[j].rect;
                const bool apart =
                    p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
                EXPECT_TRUE(apart) << rects[i].owner << ": " << rects[i].name << " and " << rects[j].owner
                                   << ": " << rects[j].name;
                shared += 1;
            }
        }
    }
    EXPECT_GT(shared, 0) << "no page is shared";
}

// The page's icons: each at its size; the maskable ones fill their square (a phone cuts its own
// shape out of it), the others leave their rounded corners clear.
TEST(AssetPackIconsTest, IconsHaveTheirSizesAndCorners) {
    struct Icon {
        std::string file;
        int side;
        bool fillsCorners;
    };
    std::vector<Icon> icons;
    for (const int side : {48, 72, 96, 128, 144, 192, 256, 384, 512}) {
        icons.push_back({"icon-" + std::to_string(side) + ".png", side, false});
    }
    for (const int side : {192, 512}) {
        icons.push_back({"icon-maskable-" + std::to_string(side) + ".png", side, true});
    }
    for (const Icon& icon : icons) {
        int w = 0;
        int h = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load((kPack / "icons" / icon.file).string().c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << icon.file;
        EXPECT_EQ(w, icon.side) << icon.file;
        EXPECT_EQ(h, icon.side) << icon.file;
        // The fourth byte of the first pixel is the alpha of the top left corner. Both alphas are
        // copied out before the pixels are freed.
        const int cornerAlpha = pixels[3];
        // Row times width plus column gives the pixel, times 4 its first byte, plus 3 its alpha.
        // For a 48 pixel icon that is (24 * 48 + 24) * 4 + 3 = 4707.
        const int centreAlpha = pixels[(std::size_t(h / 2) * std::size_t(w) + std::size_t(w / 2)) * 4 + 3];
        stbi_image_free(pixels);
        EXPECT_EQ(cornerAlpha, icon.fillsCorners ? 255 : 0) << icon.file;
        EXPECT_EQ(centreAlpha, 255) << icon.file;
    }
}

// favicon.ico: the format's header and directory, each entry a PNG picture of the size it states.
TEST(AssetPackIconsTest, FaviconHoldsItsSizesAsPngPictures) {
    const std::string ico = readFile(kPack / "icons" / "favicon.ico");
    // at() throws past the end of the file, so a truncated directory fails the test instead of
    // reading outside the string. The cast through unsigned char keeps bytes of 128 and more from
    // turning negative.
    const auto byteAt = [&ico](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(ico.at(at)));
    };
    // Reads a little-endian number by going from the last byte to the first: the bytes 54, 0 give
    // 0 * 256 + 0, then 0 * 256 + 54 = 54.
    const auto little = [&byteAt](std::size_t at, int bytes) {
        unsigned value = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            value = value * 256 + byteAt(at + std::size_t(i));
        }
        return value;
    };
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(little(0, 2), 0u);
    EXPECT_EQ(little(2, 2), 1u);
    ASSERT_EQ(little(4, 2), 3u);
    // The first picture must start right after the 6-byte header and three 16-byte directory
    // entries, at byte 54. The loop then moves this to the end of each picture, so a gap or an
    // overlap shows as a wrong offset.
    std::size_t end = 6 + 3 * 16;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t entry = 6 + i * 16;
        const unsigned side = byteAt(entry);
        EXPECT_EQ(side, std::vector<unsigned>({16, 32, 48})[i]);
        EXPECT_EQ(byteAt(entry + 1), side);
        const unsigned size = little(entry + 8, 4);
        const unsigned offset = little(entry + 12, 4);
        EXPECT_EQ(offset, end) << "the pictures follow each other";
        // Must hold before the decoder gets a pointer into the file, as the offset and size come
        // from the file itself. The offset is widened to size_t before the addition.
        ASSERT_LE(std::size_t(offset) + size, ico.size());
        int w = 0;
        int h = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(ico.data() + offset),
                                                int(size), &w, &h, &channels, 4);
        EXPECT_NE(pixels, nullptr);
        stbi_image_free(pixels);
        // The decoder accepts other picture formats too, so a successful decode does not prove a
        // PNG; the first four bytes of the signature do.
        EXPECT_EQ(ico.compare(offset, 4, "\x89PNG"), 0);
        EXPECT_EQ(unsigned(w), side);
        EXPECT_EQ(unsigned(h), side);
        end = std::size_t(offset) + size;
    }
    // Nothing may follow the last picture.
    EXPECT_EQ(end, ico.size());
}
