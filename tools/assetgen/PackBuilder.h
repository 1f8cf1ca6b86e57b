#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/assetgen/Painter.h"
#include "tools/assetgen/SharedPages.h"
#include "tools/assetgen/TextRenderer.h"

namespace qm::assetgen {

struct PackOptions {
    std::filesystem::path source;  // the repository's assets folder (data/, language/, recipes/)
    std::filesystem::path out;     // the asset root to write
    std::filesystem::path boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    std::filesystem::path regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path koreanFont = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
};

// Writes the whole asset root from the committed tables and recipes. Faces registered in the
// text renderer: "bold", "regular", "korean".
class PackBuilder {
public:
    explicit PackBuilder(PackOptions options);

    // Every step runs in a fixed order; the first failure stops the build with a message on stderr.
    bool build();

    TextRenderer& text() { return text_; }
    const std::filesystem::path& imageRoot() const { return imgRoot_; }

    // The name of the file that marks a folder as a generated pack (only such folders are rewritten).
    static constexpr const char* kMarker = ".quillmarsh-asset-pack";

private:
    bool prepareOutput();
    bool copyTree(const std::filesystem::path& from, const std::filesystem::path& to);
    bool loadStyles();
    bool loadPages();
    bool writeAtlases();
    bool writeAtlas(const std::filesystem::path& recipe);
    bool writeImages();
    bool writeFonts();
    bool writeBitmapFont(const nlohmann::json& font);
    bool writeParticles();
    bool writeSounds();
    bool writeIcons();
    // One icon file painted at each of `sizes` from layers drawn on a `design` square.
    bool writeIcon(const std::string& file, const nlohmann::json& layers, const nlohmann::json& sizes,
                   float design);

    // A recipe entry turned into its list: "repeat" expanded, "style" resolved into "layers".
    bool expand(const nlohmann::json& entry, nlohmann::json& out, const std::string& where);
    bool layersOf(const nlohmann::json& entry, nlohmann::json& layers, const std::string& where);
    bool readJson(const std::filesystem::path& path, nlohmann::json& out);
    bool fail(const std::string& message);

    PackOptions options_;
    std::filesystem::path recipes_;
    std::filesystem::path imgRoot_;
    TextRenderer text_;
    Painter painter_;
    nlohmann::json styles_;
    SharedPages pages_;
};

}  // namespace qm::assetgen
