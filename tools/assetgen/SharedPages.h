#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace qm::assetgen {

// Where a sheet ended up: its top-left corner on the page and the page's size in pixels.
struct SheetPlacement {
    int x = 0;
    int y = 0;
    int pageWidth = 0;
    int pageHeight = 0;
};

// Puts the sheets of several atlases, bitmap fonts and skeletons on shared texture pages, so that
// what is drawn together comes from one texture. A sheet keeps its own file name: that file
// becomes a link to the page, and its description (plist, .fnt or .atlas) gives its pictures'
// places on the page. Sheets named by no page are written as they are.
class SharedPages {
public:
    // Writes the description of a sheet once its place is known; false when that fails.
    using Describe = std::function<bool(const SheetPlacement&)>;

    // The pages: [{"texture": "img/atlas/board.png", "width": 2048, "sheets": [...]}], each
    // sheet a texture path under the asset root. False with a message when malformed.
    bool configure(const nlohmann::json& pages, std::string& error);
    // Takes a finished sheet for the texture path `texture` under `out`: written with its
    // description at once unless a page names it.
    bool submit(const std::filesystem::path& out, const std::string& texture, Canvas sheet,
                const Describe& describe);
    // Packs and writes every page with its links and descriptions. False with a message when a
    // page is too small or a sheet it names was never submitted.
    bool finish(const std::filesystem::path& out, std::string& error);

private:
    struct Sheet {
        Canvas canvas;
        Describe describe;
    };
    struct Page {
        std::string texture;
        int width = 0;
        std::map<std::string, Sheet> sheets;  // by texture path, filled by submit
        std::vector<std::string> names;       // as configured
    };

    std::vector<Page> pages_;
    std::map<std::string, std::size_t> pageOf_;
};

}  // namespace qm::assetgen
