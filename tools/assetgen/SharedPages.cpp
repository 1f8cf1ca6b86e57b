/*
 * Gathers finished sheets and joins them into page textures. configure runs first and fills
 * pageOf_, which maps a sheet's texture path to the index of its page. submit then either writes a
 * sheet at once or stores it with its callback. finish packs the stored sheets, writes the page
 * and then calls the callbacks, because a place is known only after packing. Until finish runs,
 * sheets that belong to a page have nothing on disk.
 */
#include "tools/assetgen/SharedPages.h"

#include <system_error>

#include "tools/assetgen/PngWriter.h"
#include "tools/assetgen/ShelfPacker.h"

namespace fs = std::filesystem;

namespace qm::assetgen {

namespace {

constexpr int kMaxPageSize = 4096;
// Sheets touch: each keeps a transparent border of its own (its pictures lie 1 or 2 pixels from its
// edges), so filtering at a picture's edge never reaches the sheet beside it.
constexpr int kSheetGap = 0;

}  // namespace

bool SharedPages::configure(const nlohmann::json& pages, std::string& error) {
    pages_.clear();
    pageOf_.clear();
    if (!pages.is_array()) {
        error = "\"pages\" must be a list";
        return false;
    }
    for (const auto& entry : pages) {
        Page page;
        page.texture = entry.is_object() ? entry.value("texture", std::string()) : std::string();
        page.width = entry.is_object() ? entry.value("width", 0) : 0;
        const auto sheets = entry.is_object() ? entry.find("sheets") : entry.end();
        // The tests run left to right: an entry that is no object has an empty texture and stops
        // here, before the sheets iterator is read.
        if (page.texture.empty() || page.width <= 0 || page.width > kMaxPageSize ||
            !entry.contains("sheets") || !sheets->is_array() || sheets->empty()) {
            error = "a page needs a \"texture\", a \"width\" up to 4096 and \"sheets\": " + entry.dump();
            return false;
        }
        for (const auto& sheet : *sheets) {
            const std::string name = sheet.is_string() ? sheet.get<std::string>() : std::string();
            if (name.empty() || name == page.texture || pageOf_.count(name) != 0) {
                error = "page " + page.texture + ": " + sheet.dump() + " is not a sheet of its own";
                return false;
            }
            // The page is pushed after this loop, so the current size is the index it will get.
            pageOf_[name] = pages_.size();
            page.names.push_back(name);
        }
        pages_.push_back(std::move(page));
    }
    return true;
}

bool SharedPages::submit(const fs::path& out, const std::string& texture, Canvas sheet,
                         const Describe& describe) {
    const auto page = pageOf_.find(texture);
    if (page == pageOf_.end()) {
        const SheetPlacement alone{0, 0, sheet.width(), sheet.height()};
        return writePng(out / texture, sheet) && describe(alone);
    }
    // A second submit under the same path replaces the first.
    pages_[page->second].sheets[texture] = Sheet{std::move(sheet), describe};
    return true;
}

bool SharedPages::finish(const fs::path& out, std::string& error) {
    for (const Page& page : pages_) {
        std::vector<PackedRect> rects;
        for (const std::string& name : page.names) {
            const auto sheet = page.sheets.find(name);
            if (sheet == page.sheets.end()) {
                error = "page " + page.texture + ": no generated sheet " + name;
                return false;
            }
            rects.push_back({name, sheet->second.canvas.width(), sheet->second.canvas.height()});
        }
        const int height = ShelfPacker(page.width, kSheetGap).pack(rects);
        if (height < 0 || height > kMaxPageSize) {
            error = "page " + page.texture + ": its sheets do not fit " + std::to_string(page.width) + " x " +
                    std::to_string(kMaxPageSize);
            return false;
        }
        Canvas canvas(page.width, height);
        // pack has sorted rects, so sheets are looked up by name, not by position.
        for (const PackedRect& r : rects) {
            canvas.draw(page.sheets.at(r.name).canvas, r.x, r.y);
        }
        if (!writePng(out / page.texture, canvas)) {
            error = "cannot write " + page.texture;
            return false;
        }
        for (const PackedRect& r : rects) {
            const fs::path link = out / r.name;
            std::error_code ec;
            fs::create_directories(link.parent_path(), ec);
            // An old file or link would make create_symlink fail. That call's own result then
            // replaces the error code left here.
            fs::remove(link, ec);
            // The target is relative to the link's folder, so the tree can be moved: from
            // img/a/b/x.png to img/atlas/board.png it is ../../atlas/board.png.
            fs::create_symlink(fs::path(page.texture).lexically_relative(fs::path(r.name).parent_path()),
                               link, ec);
            if (ec || !page.sheets.at(r.name).describe({r.x, r.y, page.width, height})) {
                error = "cannot write " + r.name + (ec ? ": " + ec.message() : std::string());
                return false;
            }
        }
    }
    return true;
}

}  // namespace qm::assetgen
