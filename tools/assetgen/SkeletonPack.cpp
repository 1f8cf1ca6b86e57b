/*
 * Draws a fixed set of animated figures in code and emits them as skeletons: a .json with bones,
 * slots and animations, an .atlas with region places, and a texture. writeSkeletons picks a font
 * face and runs the figure functions in turn. They draw their parts on canvases, declare bones
 * before the slots that hang on them, add animations and end in SkeletonWriter::write. That writes
 * the .json at once but hands the sheet to SharedPages, which calls back for the .atlas when the
 * place is known, so figures on a shared page are complete only after SharedPages::finish. Canvas
 * rows count downwards, skeleton y counts upwards.
 */
#include "tools/assetgen/SkeletonPack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/PngWriter.h"

namespace qm::assetgen {

namespace {

using Json = nlohmann::ordered_json;

// An absolute Linux path, opened only when the renderer has no "bold" face yet.
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// --- drawing ---------------------------------------------------------------------------------------

Rgba rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

// The hue is in turns and must not be negative; whole turns are dropped. Pet 2 has hue 0.648,
// which times 6 is 3.89, so sector 3 with f = 0.89; with s = 0.45 and v = 0.97 the result is about
// (0.53, 0.58, 0.97), a blue.
Rgba hsv(float h, float s, float v) {
    h = std::fmod(h, 1.0f) * 6.0f;
    const int i = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return rgb(v, t, p);
        case 1:
            return rgb(q, v, p);
        case 2:
            return rgb(p, v, t);
        case 3:
            return rgb(p, q, v);
        case 4:
            return rgb(t, p, v);
        default:
            return rgb(v, p, q);
    }
}

// A factor above 1 lightens until a channel reaches 1, below 1 it darkens. Alpha is kept, so a
// translucent colour stays as translucent.
Rgba shade(Rgba c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f),
            c.a};
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float fl(int v) {
    return static_cast<float>(v);
}

// lo and hi widen a shape's bounds by a pixel beyond the rounding, because the soft edge reaches
// half a pixel past the outline and would otherwise be cut off.
int lo(float v) {
    return static_cast<int>(std::floor(v)) - 1;
}
int hi(float v) {
    return static_cast<int>(std::ceil(v)) + 1;
}

// Anti-aliased ellipse, filled with a vertical blend from `top` to `bottom`.
void ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba top, Rgba bottom) {
    c.paint(
        lo(cx - rx), lo(cy - ry), hi(cx + rx), hi(cy + ry),
        [=](float x, float y) {
            // k is 1 on the outline; (k - 1) times the smaller radius stands in for the distance
            // in pixels, so coverage is 0.5 on the outline. It is exact along the short axis and
            // softer along the long one: with radii 14 and 6, one pixel past the long end still
            // has coverage 0.07. Both radii must be above zero.
            const float k = std::hypot((x - cx) / rx, (y - cy) / ry);
            return std::clamp(0.5f - (k - 1.0f) * std::min(rx, ry), 0.0f, 1.0f);
        },
        [=](float, float y) { return mix(top, bottom, std::clamp((y - (cy - ry)) / (2 * ry), 0.0f, 1.0f)); });
}

void ellipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour) {
    ellipse(c, cx, cy, rx, ry, colour, colour);
}

// Anti-aliased triangle.
void triangle(Canvas& c, float ax, float ay, float bx, float by, float px, float py, Rgba colour) {
    // Twice the signed area. Its sign flips the edge distances so that inside is positive for
    // either winding. The star in petBody needs this: its upward triangle gives 22 * -16 = -352,
    // its downward one 22 * 16 = 352. No two corners may coincide, since edge divides by the
    // side's length.
    const float area = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    const float sign = area < 0 ? -1.0f : 1.0f;
    auto edge = [sign](float x0, float y0, float x1, float y1, float x, float y) {
        const float len = std::hypot(x1 - x0, y1 - y0);
        return sign * ((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0)) / len;
    };
    c.paint(
        lo(std::min({ax, bx, px})), lo(std::min({ay, by, py})), hi(std::max({ax, bx, px})),
        hi(std::max({ay, by, py})),
        [=](float x, float y) {
            // The nearest side decides: d is positive inside and 0 on the outline, which gives
            // half coverage there.
            const float d = std::min(
                {edge(ax, ay, bx, by, x, y), edge(bx, by, px, py, x, y), edge(px, py, ax, ay, x, y)});
            return std::clamp(d + 0.5f, 0.0f, 1.0f);
        },
        [=](float, float) { return colour; });
}

// Anti-aliased rectangle with rounded corners.
void roundRect(Canvas& c, float x0, float y0, float x1, float y1, float r, Rgba colour) {
    c.paint(
        lo(x0), lo(y0), hi(x1), hi(y1),
        [=](float x, float y) {
            const float qx = std::max(std::max(x0 + r - x, x - (x1 - r)), 0.0f);
            const float qy = std::max(std::max(y0 + r - y, y - (y1 - r)), 0.0f);
            const float inside = std::min(std::max(x0 + r - x, x - (x1 - r)), 0.0f) +
                                 std::min(std::max(y0 + r - y, y - (y1 - r)), 0.0f);
            const float d = std::hypot(qx, qy) + std::max(inside, -r) - r;
            return std::clamp(0.5f - d, 0.0f, 1.0f);
        },
        [=](float, float) { return colour; });
}

// Text centred on (cx, cy), white with a dark outline.
void label(Canvas& c, TextRenderer& text, const std::string& face, const std::string& s, int size, float cx,
           float cy, Rgba fill, Rgba outline) {
    TextStyle style;
    style.face = face;
    style.size = size;
    style.colour = fill;
    style.outline = outline;
    // Integer division with a floor of 2: the sizes used here, 26 to 32, all give 2, and 36 would
    // give 3.
    style.outlineWidth = std::max(2, size / 12);
    const Canvas t = text.render(s, style);
    // Canvas::draw is given whole pixels, so the centring is rounded and can be off by half a
    // pixel.
    c.draw(t, static_cast<int>(std::lround(cx - fl(t.width()) / 2.0f)),
           static_cast<int>(std::lround(cy - fl(t.height()) / 2.0f)));
}

// Two eyes with pupils and highlights on a canvas of their own.
Canvas eyes(float spacing, float radius) {
    // Two spare pixels on either side keep the soft edges on the canvas. For spacing 34 and radius
    // 9 it is 56 x 25, with eye centres at x = 11 and x = 45.
    const int w = static_cast<int>(std::ceil(spacing + 2 * radius + 4));
    const int h = static_cast<int>(std::ceil(2 * radius * 1.15f + 4));
    Canvas c(w, h);
    const float cy = fl(h) / 2.0f;
    for (const float cx : {fl(w) / 2.0f - spacing / 2, fl(w) / 2.0f + spacing / 2}) {
        ellipse(c, cx, cy, radius, radius * 1.15f, rgb(1, 1, 1));
        // The pupil is shifted the same way in both eyes, right and down, so they look in one
        // direction instead of squinting.
        ellipse(c, cx + radius * 0.12f, cy + radius * 0.1f, radius * 0.62f, radius * 0.72f,
                rgb(0.1f, 0.08f, 0.12f));
        ellipse(c, cx - radius * 0.1f, cy - radius * 0.3f, radius * 0.24f, radius * 0.24f, rgb(1, 1, 1));
    }
    return c;
}

// --- skeleton files --------------------------------------------------------------------------------

struct Region {
    std::string name;
    Canvas image;
};

// Collects bones, slots, regions and animations, then writes <base>.json, .atlas and .png.
class SkeletonWriter {
public:
    // Call this before slot() for the same bone: slot() looks the bone up at once to grow the
    // bounds. An empty parent marks a root and becomes null in the file. A parent chain must not
    // loop, or boneOrigin would recurse without end.
    void bone(const std::string& name, const std::string& parent, float x, float y) {
        Json b = {{"name", name},  {"parent", parent.empty() ? Json(nullptr) : Json(parent)},
                  {"x", x},        {"y", y},
                  {"rotation", 0}, {"scale", {1, 1}}};
        bones_.push_back(b);
        positions_.push_back({name, parent, x, y});
    }
    // The slot name is also its region name in the atlas, so names must be unique within a
    // skeleton. The offset runs from the bone to the centre of the image, which is why half the
    // size is taken off and added below. Slots stay in call order.
    void slot(const std::string& name, const std::string& bone, Canvas image, float ox, float oy) {
        const float w = static_cast<float>(image.width());
        const float h = static_cast<float>(image.height());
        slots_.push_back({{"name", name},
                          {"bone", bone},
                          {"region", name},
                          {"offset", {ox, oy}},
                          {"size", {w, h}},
                          {"rotation", 0},
                          {"color", "ffffffff"}});
        // Grows the box of the setup pose; movement in animations is not counted. For a pet, the
        // body spans x -60 to 60 and y 0 to 124 and the eyes lie inside it, so the size written is
        // 120 x 124.
        const auto [bx, by] = boneOrigin(bone);
        minX_ = std::min(minX_, bx + ox - w / 2);
        maxX_ = std::max(maxX_, bx + ox + w / 2);
        minY_ = std::min(minY_, by + oy - h / 2);
        maxY_ = std::max(maxY_, by + oy + h / 2);
        regions_.push_back({name, std::move(image)});
    }
    // keys: rotate [[t, deg], ...]; translate / scale [[t, x, y], ...]
    static Json timeline(const std::string& bone, const std::string& property, Json keys) {
        return {{"bone", bone}, {"property", property}, {"keys", std::move(keys)}};
    }
    // Durations and key times are used as given; key times should rise and stay within the
    // duration, as they do in the figures below.
    void animation(const std::string& name, float duration, Json timelines) {
        animations_.push_back({{"name", name}, {"duration", duration}, {"timelines", std::move(timelines)}});
    }

    bool write(const std::filesystem::path& imgRoot, SharedPages& pages, const std::string& base) const {
        const std::string file = std::filesystem::path(base).filename().string();
        // One sheet: the regions side by side, 2 pixels apart.
        int width = 2, height = 0;
        // The starting width is the left margin, and every region adds itself and the gap to its
        // right. A pet has a body of 120 x 124 and eyes of 56 x 25: 2 + 122 + 58 gives 182, and
        // 124 + 4 gives 128.
        for (const Region& r : regions_) {
            width += r.image.width() + 2;
            height = std::max(height, r.image.height());
        }
        height += 4;
        Canvas sheet(width, height);
        std::vector<std::pair<std::string, std::array<int, 4>>> places;
        int x = 2;
        for (const Region& r : regions_) {
            // Row 2 leaves two clear pixels above, and the extra 4 in the height leaves at least
            // two below. SharedPages packs sheets without a gap and relies on this border.
            sheet.draw(r.image, x, 2);
            places.push_back({r.name, {x, 2, r.image.width(), r.image.height()}});
            x += r.image.width() + 2;
        }
        // An ordered_json keeps its keys in the order written here, so the same skeleton gives the
        // same text.
        const Json json = {{"format", "quillmarsh-skeleton"},
                           {"version", 1},
                           {"size", {std::ceil(maxX_ - minX_), std::ceil(maxY_ - minY_)}},
                           {"bones", bones_},
                           {"slots", slots_},
                           {"animations", animations_}};
        const std::filesystem::path stem = imgRoot / base;
        if (!writeText(std::filesystem::path(stem.string() + ".json"), json.dump(1) + "\n")) {
            return false;
        }
        // The page is not named <file>.png: the pet atlases of the sprite frames use those names.
        const std::string pageFile = file + "_skeleton.png";
        // Everything is captured by value: for a sheet on a shared page the call comes from
        // SharedPages::finish, after this function has returned and its locals are gone.
        const auto describe = [file, pageFile, places, stem](const SheetPlacement& at) {
            std::string atlas = "# " + file + ": regions of the skeleton " + file + ".json\n";
            atlas += "page " + pageFile + " " + std::to_string(at.pageWidth) + " " +
                     std::to_string(at.pageHeight) + "\n";
            // Places are relative to the sheet, so its corner on the page is added. A pet's eyes
            // sit at (124, 2) on the sheet; with the sheet at (0, 128) the line reads "region eyes
            // 124 130 56 25".
            for (const auto& [name, r] : places) {
                atlas += "region " + name + " " + std::to_string(at.x + r[0]) + " " +
                         std::to_string(at.y + r[1]) + " " + std::to_string(r[2]) + " " +
                         std::to_string(r[3]) + "\n";
            }
            return writeText(std::filesystem::path(stem.string() + ".atlas"), atlas);
        };
        // The texture path starts at the folder above imgRoot, while the .json and .atlas go under
        // imgRoot itself. They meet in one folder only if imgRoot ends in "img" with no trailing
        // separator. Pet 7 gets img/game/merge/pet/pet_07_skeleton.png, the path a page must list
        // to take it in.
        const std::filesystem::path texture = std::filesystem::path("img") / base;
        return pages.submit(imgRoot.parent_path(), (texture.parent_path() / pageFile).generic_string(),
                            std::move(sheet), describe);
    }

private:
    struct Position {
        std::string name, parent;
        float x, y;
    };
    // Setup poses here only translate, so a bone's origin is the sum of its chain's offsets.
    std::pair<float, float> boneOrigin(const std::string& name) const {
        for (const Position& p : positions_) {
            if (p.name == name) {
                // Recurses up to the root: the gift's lid is 72 on body, which is 0 on root, so
                // 72. An unknown name counts as the origin.
                const auto [px, py] = p.parent.empty() ? std::pair<float, float>{0, 0} : boneOrigin(p.parent);
                return {px + p.x, py + p.y};
            }
        }
        return {0, 0};
    }

    Json bones_ = Json::array();
    Json slots_ = Json::array();
    Json animations_ = Json::array();
    std::vector<Region> regions_;
    std::vector<Position> positions_;
    // Starting from zero keeps the skeleton's origin inside the box even if no image covers it.
    float minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

// The idle loop every pet plays: a gentle bob and squash over one second, and a blink.
void addPetLoop(SkeletonWriter& w, const char* name) {
    // Needs bones called "body" and "face". Each timeline ends on its first value, so the loop
    // closes without a jump. The blink squeezes the face to 0.15 of its height at 0.85 s and is
    // over at 0.9 s.
    w.animation(
        name, 1.0f,
        Json::array(
            {SkeletonWriter::timeline(
                 "body", "scale",
                 {{0, 1, 1}, {0.25, 1.05, 0.95}, {0.5, 0.97, 1.04}, {0.75, 1.02, 0.98}, {1, 1, 1}}),
             SkeletonWriter::timeline("body", "translate", {{0, 0, 0}, {0.5, 0, 4}, {1, 0, 0}}),
             SkeletonWriter::timeline("face", "scale",
                                      {{0, 1, 1}, {0.8, 1, 1}, {0.85, 1, 0.15}, {0.9, 1, 1}, {1, 1, 1}})}));
}

// The body canvas size, also used to place the slots: half the height as offset puts the lower
// edge on the origin. Drawing positions and the face bone at 74 are fixed numbers that do not
// follow a change here.
constexpr int kPetW = 120;
constexpr int kPetH = 124;

// A round pet: body colour from its number, ears by its number, `caption` on its belly.
Canvas petBody(int number, const std::string& caption, TextRenderer& text, const std::string& face) {
    Canvas c(kPetW, kPetH);
    // Pets of a tier of ten share a saturation and brightness; hues step by the golden ratio.
    const int tier = number <= 0 ? 0 : std::min((number - 1) / 10, 2);
    // Indexed by tier: 1 to 10 give 0, 11 to 20 give 1, and 21 upwards gives 2, where the cap
    // keeps the index within three entries.
    const float saturation[] = {0.45f, 0.65f, 0.85f};
    const float value[] = {0.97f, 0.88f, 0.78f};
    // Number 0 is a plain grey, which also keeps a negative hue away from hsv.
    const Rgba colour =
        number == 0 ? rgb(0.62f, 0.64f, 0.68f)
                    : hsv(0.03f + 0.618034f * static_cast<float>(number - 1), saturation[tier], value[tier]);
    const Rgba outline = shade(colour, 0.55f);
    const float cx = kPetW / 2.0f, cy = 70.0f, rx = 54.0f, ry = 50.0f;
    // Ears behind the body.
    const int ears = (number + tier) % 3;
    // Remainder 0 gives round ears, 1 pointed ones, 2 stalks with knobs. Adding the tier makes
    // pets ten apart differ: 1 gives 1, 11 gives 12 % 3 = 0, 21 gives 23 % 3 = 2. The factor side
    // mirrors the drawing about the middle.
    for (const float side : {-1.0f, 1.0f}) {
        const float ex = cx + side * 32;
        if (ears == 0) {
            ellipse(c, ex, 30, 17, 17, outline);
            ellipse(c, ex, 30, 14, 14, colour);
            ellipse(c, ex, 31, 7, 7, shade(colour, 1.25f));
        } else if (ears == 1) {
            triangle(c, ex - 19, 44, ex + side * 10, 4, ex + 19, 40, outline);
            triangle(c, ex - 14, 42, ex + side * 8, 10, ex + 14, 40, colour);
        } else {
            roundRect(c, ex - 4, 8, ex + 4, 36, 4, outline);
            ellipse(c, ex, 10, 8, 8, outline);
            ellipse(c, ex, 10, 6, 6, shade(colour, 1.3f));
        }
    }
    // The outline is a larger dark ellipse under the coloured one, leaving a 3 pixel rim. It
    // reaches from x = 3 to 117 and down to row 123, so it just fits the canvas.
    ellipse(c, cx, cy, rx + 3, ry + 3, outline);
    ellipse(c, cx, cy, rx, ry, shade(colour, 1.2f), shade(colour, 0.9f));
    ellipse(c, cx, cy + 22, rx * 0.62f, ry * 0.46f, mix(colour, rgb(1, 1, 1), 0.55f));
    // Spots for the second tier, a star on the forehead for the third.
    if (tier == 1) {
        for (const auto& [sx, sy, sr] :
             {std::array<float, 3>{cx - 30, cy - 22, 7}, {cx + 26, cy - 28, 5}, {cx + 34, cy - 12, 4}}) {
            ellipse(c, sx, sy, sr, sr, shade(colour, 0.75f));
        }
    } else if (tier == 2) {
        // Two overlapping triangles, one pointing up and one down, make a six-pointed star.
        triangle(c, cx - 11, cy - 34, cx + 11, cy - 34, cx, cy - 50, rgb(1, 0.85f, 0.2f));
        triangle(c, cx - 11, cy - 44, cx + 11, cy - 44, cx, cy - 28, rgb(1, 0.85f, 0.2f));
    }
    // Blush.
    ellipse(c, cx - 36, cy + 2, 8, 5, rgb(1.0f, 0.5f, 0.55f, 0.6f));
    ellipse(c, cx + 36, cy + 2, 8, 5, rgb(1.0f, 0.5f, 0.55f, 0.6f));
    // Feet.
    ellipse(c, cx - 22, kPetH - 7, 14, 6, outline);
    ellipse(c, cx + 22, kPetH - 7, 14, 6, outline);
    // Two characters get a smaller size to stay on the belly patch, which is about 67 pixels wide.
    label(c, text, face, caption, caption.size() > 1 ? 28 : 32, cx, cy + 23, rgb(1, 1, 1),
          shade(outline, 0.8f));
    return c;
}

bool writePet(const std::filesystem::path& imgRoot, SharedPages& pages, int number, TextRenderer& text,
              const std::string& face) {
    char base[64];
    // Two digits with a leading zero: 7 becomes pet_07. SharedPages finds sheets by this exact
    // path, so a change here must be made in the page list as well.
    std::snprintf(base, sizeof base, "game/merge/pet/pet_%02d", number);
    SkeletonWriter w;
    w.bone("root", "", 0, 0);
    w.bone("body", "root", 0, 0);
    // 74 above the feet is row 50 of the body canvas, 20 pixels above the centre of the body.
    w.bone("face", "body", 0, 74);
    w.slot("body", "body", petBody(number, std::to_string(number), text, face), 0, kPetH / 2.0f);
    w.slot("eyes", "face", eyes(34, 9), 0, 0);
    addPetLoop(w, "action");
    return w.write(imgRoot, pages, base);
}

Canvas giftBox(TextRenderer& text, const std::string& face) {
    Canvas c(104, 76);
    const Rgba red = rgb(0.9f, 0.25f, 0.3f), dark = rgb(0.55f, 0.1f, 0.15f), gold = rgb(1.0f, 0.82f, 0.25f);
    roundRect(c, 2, 2, 102, 74, 8, dark);
    roundRect(c, 5, 5, 99, 71, 6, red);
    roundRect(c, 44, 2, 60, 74, 2, gold);
    label(c, text, face, "?", 30, 52, 38, rgb(1, 1, 1), dark);
    return c;
}

Canvas giftLid() {
    Canvas c(116, 46);
    const Rgba red = rgb(0.95f, 0.32f, 0.36f), dark = rgb(0.55f, 0.1f, 0.15f), gold = rgb(1.0f, 0.82f, 0.25f);
    // The loops of the bow come first, so that the lid covers their lower part; the knot is drawn
    // last, over both.
    ellipse(c, 40, 14, 16, 11, shade(gold, 0.75f));
    ellipse(c, 76, 14, 16, 11, shade(gold, 0.75f));
    ellipse(c, 40, 14, 12, 8, gold);
    ellipse(c, 76, 14, 12, 8, gold);
    roundRect(c, 2, 20, 114, 44, 6, dark);
    roundRect(c, 5, 23, 111, 41, 4, red);
    roundRect(c, 50, 20, 66, 44, 2, gold);
    ellipse(c, 58, 20, 8, 7, shade(gold, 0.85f));
    return c;
}

bool writeGiftBox(const std::filesystem::path& imgRoot, SharedPages& pages, TextRenderer& text,
                  const std::string& face) {
    SkeletonWriter w;
    w.bone("root", "", 0, 0);
    w.bone("body", "root", 0, 0);
    // The lid turns about this point, 72 above the ground. Its image is centred 14 higher and 46
    // tall, so it spans 63 to 109 and overlaps the box, which ends at 76.
    w.bone("lid", "body", 0, 72);
    w.slot("box", "body", giftBox(text, face), 0, 38);
    w.slot("lid", "lid", giftLid(), 0, 14);
    using T = SkeletonWriter;
    // The three timelines end where they start, so "action" can repeat. "action_open" leaves the
    // lid displaced and turned instead.
    w.animation("action", 1.0f,
                Json::array({T::timeline("body", "scale",
                                         {{0, 1, 1}, {0.25, 1.04, 0.96}, {0.5, 0.98, 1.03}, {1, 1, 1}}),
                             T::timeline("lid", "rotate", {{0, 0}, {0.25, 4}, {0.5, 0}, {0.75, -4}, {1, 0}}),
                             T::timeline("lid", "translate", {{0, 0, 0}, {0.5, 0, 3}, {1, 0, 0}})}));
    // The lid pops off and flies away; it stays off (the animation is played once).
    w.animation(
        "action_open", 1.0f,
        Json::array(
            {T::timeline("body", "scale",
                         {{0, 1, 1}, {0.15, 1.12, 0.84}, {0.3, 0.94, 1.1}, {0.45, 1.03, 0.97}, {0.6, 1, 1}}),
             T::timeline("lid", "translate", {{0, 0, 0}, {0.15, 0, -6}, {0.45, 24, 80}, {1, 70, 40}}),
             T::timeline("lid", "rotate", {{0, 0}, {0.15, 0}, {0.45, -30}, {1, -80}})}));
    return w.write(imgRoot, pages, "game/merge/pet/pet_giftbox");
}

Canvas burst() {
    Canvas c(176, 176);
    const float cx = 88, cy = 88;
    c.paint(
        0, 0, 176, 176,
        [=](float x, float y) {
            const float dx = x - cx, dy = y - cy;
            const float r = std::hypot(dx, dy);
            const float a = std::atan2(dy, dx);
            // Eight rays, as the cosine peaks eight times per turn. The factor must be a whole
            // number, or a seam would show where atan2 jumps from pi to -pi.
            const float ray = 0.5f + 0.5f * std::cos(a * 8);
            // The outline lies 40 pixels out between rays and 86 at a tip, just inside the half
            // width of 88.
            const float reach = 40 + 46 * ray;
            // Fades over the last 12 pixels: at a tip, radius 74 is still full, 80 is half and 86
            // is empty.
            return std::clamp((reach - r) / 12.0f, 0.0f, 1.0f);
        },
        [=](float x, float y) {
            // Colour and alpha run from the centre outwards: at radius 43 t is 0.5 and alpha is
            // 0.6.
            const float t = std::clamp(std::hypot(x - cx, y - cy) / 86.0f, 0.0f, 1.0f);
            return mix(rgb(1, 1, 0.85f, 1), rgb(1, 0.75f, 0.2f, 0.2f), t);
        });
    return c;
}

Canvas ring() {
    Canvas c(150, 150);
    const float cx = 75, cy = 75;
    c.paint(
        0, 0, 150, 150,
        [=](float x, float y) {
            // The distance from a circle of radius 66. Coverage is full up to 4.5 and gone at 5.5,
            // so the band is about 10 pixels wide and ends at 71.5, inside the half width of 75.
            const float d = std::fabs(std::hypot(x - cx, y - cy) - 66.0f);
            return std::clamp(5.5f - d, 0.0f, 1.0f);
        },
        [](float, float) { return rgb(1, 1, 1, 0.9f); });
    return c;
}

bool writeMergeEffect(const std::filesystem::path& imgRoot, SharedPages& pages) {
    SkeletonWriter w;
    w.bone("root", "", 0, 0);
    w.bone("burst", "root", 0, 0);
    w.bone("ring", "root", 0, 0);
    // Both images are centred on bones at the origin, so scaling and turning leave their centres
    // in place.
    w.slot("burst", "burst", burst(), 0, 0);
    w.slot("ring", "ring", ring(), 0, 0);
    using T = SkeletonWriter;
    // A burst that swells, turns and shrinks away: played once, it ends out of sight.
    w.animation("merge_effect", 0.5f,
                Json::array({T::timeline("burst", "scale", {{0, 0.3, 0.3}, {0.2, 1.2, 1.2}, {0.5, 0, 0}}),
                             T::timeline("burst", "rotate", {{0, 0}, {0.5, 60}}),
                             T::timeline("ring", "scale",
                                         {{0, 0.2, 0.2}, {0.3, 1.3, 1.3}, {0.45, 1.5, 1.5}, {0.5, 0, 0}})}));
    return w.write(imgRoot, pages, "game/merge/merge_effect");
}

// The tutorial's guide: a big friendly pet in a sailor's cap, waving; its origin is its centre.
bool writeTutorialGuide(const std::filesystem::path& imgRoot, SharedPages& pages, TextRenderer& text,
                        const std::string& face) {
    const Rgba fur = rgb(1.0f, 0.78f, 0.4f), outline = rgb(0.55f, 0.35f, 0.15f);
    Canvas body(170, 180);
    ellipse(body, 85, 100, 78, 76, outline);
    ellipse(body, 85, 100, 75, 73, shade(fur, 1.1f), shade(fur, 0.9f));
    ellipse(body, 85, 130, 45, 34, rgb(1, 0.95f, 0.85f));
    ellipse(body, 40, 104, 11, 7, rgb(1.0f, 0.5f, 0.55f, 0.6f));
    ellipse(body, 130, 104, 11, 7, rgb(1.0f, 0.5f, 0.55f, 0.6f));
    // Cap.
    roundRect(body, 40, 18, 130, 44, 10, rgb(1, 1, 1));
    roundRect(body, 30, 38, 140, 50, 6, rgb(0.15f, 0.3f, 0.65f));
    ellipse(body, 85, 30, 8, 8, rgb(0.15f, 0.3f, 0.65f));
    label(body, text, face, "Hi!", 26, 85, 132, rgb(1, 1, 1), outline);
    Canvas arm(36, 70);
    roundRect(arm, 2, 2, 34, 68, 16, outline);
    roundRect(arm, 5, 5, 31, 65, 13, fur);
    SkeletonWriter w;
    w.bone("root", "", 0, 0);
    w.bone("body", "root", 0, 0);
    w.bone("face", "body", 0, -2);
    // The shoulder. The arm image is 70 tall but centred only 28 above, so it spans -7 to 63 and
    // swings about a point near its lower end.
    w.bone("arm", "body", 66, 0);
    w.slot("arm", "arm", std::move(arm), 0, 28);
    w.slot("body", "body", std::move(body), 0, 0);
    w.slot("eyes", "face", eyes(46, 11), 0, 0);
    using T = SkeletonWriter;
    // Two waves per second, up to 35 degrees one way and back to rest, with a blink at 0.65 s.
    w.animation(
        "animation", 1.0f,
        Json::array({T::timeline("body", "translate", {{0, 0, 0}, {0.5, 0, 6}, {1, 0, 0}}),
                     T::timeline("arm", "rotate", {{0, 0}, {0.25, -35}, {0.5, 0}, {0.75, -35}, {1, 0}}),
                     T::timeline("face", "scale",
                                 {{0, 1, 1}, {0.6, 1, 1}, {0.65, 1, 0.15}, {0.7, 1, 1}, {1, 1, 1}})}));
    return w.write(imgRoot, pages, "tutorial/no_01_tuto");
}

// The pet on the level-up ribbon: a pet with a star crown, hopping; its origin is at its feet.
bool writeLevelUpPet(const std::filesystem::path& imgRoot, SharedPages& pages, TextRenderer& text,
                     const std::string& face) {
    Canvas crown(60, 40);
    const Rgba gold = rgb(1.0f, 0.8f, 0.2f), dark = rgb(0.7f, 0.45f, 0.05f);
    // Dark spikes first, then smaller gold ones on top, which leaves a dark rim. The gold spikes
    // end at row 34, inside the band of rows 24 to 38, so band and spikes merge.
    triangle(crown, 4, 38, 14, 4, 24, 38, dark);
    triangle(crown, 20, 38, 30, 2, 40, 38, dark);
    triangle(crown, 36, 38, 46, 4, 56, 38, dark);
    roundRect(crown, 4, 24, 56, 38, 3, gold);
    triangle(crown, 7, 34, 14, 9, 21, 34, gold);
    triangle(crown, 23, 34, 30, 7, 37, 34, gold);
    triangle(crown, 39, 34, 46, 9, 53, 34, gold);
    SkeletonWriter w;
    w.bone("root", "", 0, 0);
    w.bone("body", "root", 0, 0);
    w.bone("face", "body", 0, 74);
    // The crown tilts about a point 6 below the top of the body canvas. With its image centred 14
    // higher, that point is row 34 of the crown, within its band.
    w.bone("crown", "body", 0, kPetH - 6);
    // Number 5 only chooses the looks here: first-tier colours and stalks, as 5 % 3 is 2. The
    // caption is passed separately.
    w.slot("body", "body", petBody(5, "UP", text, face), 0, kPetH / 2.0f);
    w.slot("eyes", "face", eyes(34, 9), 0, 0);
    w.slot("crown", "crown", std::move(crown), 0, 14);
    using T = SkeletonWriter;
    // The hop peaks at 16 at 0.3 s and lands at 0.5 s; the squash at 0.6 s follows the landing.
    w.animation(
        "action", 1.0f,
        Json::array(
            {T::timeline("body", "translate", {{0, 0, 0}, {0.3, 0, 16}, {0.5, 0, 0}, {1, 0, 0}}),
             T::timeline("body", "scale",
                         {{0, 1, 1}, {0.1, 0.94, 1.06}, {0.5, 1, 1}, {0.6, 1.08, 0.92}, {0.75, 1, 1}}),
             T::timeline("crown", "rotate", {{0, 0}, {0.3, 8}, {0.6, -6}, {1, 0}}),
             T::timeline("face", "scale",
                         {{0, 1, 1}, {0.8, 1, 1}, {0.85, 1, 0.15}, {0.9, 1, 1}, {1, 1, 1}})}));
    return w.write(imgRoot, pages, "popup/level_up_pet");
}

}  // namespace

bool writeSkeletons(const std::filesystem::path& imgRoot, TextRenderer& text, SharedPages& pages) {
    // A "bold" face that is already registered is preferred. Otherwise the system font is added
    // under a name of its own, and the second hasFace test lets a later call with the same
    // renderer reuse it.
    std::string face = "bold";
    if (!text.hasFace(face)) {
        face = "skeleton-bold";
        if (!text.hasFace(face) && !text.addFace(face, kBoldFont)) {
            std::fprintf(stderr, "qm_assetgen: cannot open %s for the skeletons\n", kBoldFont);
            return false;
        }
    }
    // Both ends count, so 31 pets are written, from the grey 0 to the last of the third tier.
    for (int number = 0; number <= 30; ++number) {
        if (!writePet(imgRoot, pages, number, text, face)) {
            return false;
        }
    }
    // Stops at the first figure that fails; files written before it stay on disk.
    return writeGiftBox(imgRoot, pages, text, face) && writeMergeEffect(imgRoot, pages) &&
           writeTutorialGuide(imgRoot, pages, text, face) && writeLevelUpPet(imgRoot, pages, text, face);
}

}  // namespace qm::assetgen
