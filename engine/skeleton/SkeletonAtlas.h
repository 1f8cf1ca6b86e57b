#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/Texture2D.h"

namespace qm {

// One picture of a skeleton atlas.
struct AtlasPage {
    std::string file;  // as written in the atlas, relative to the atlas folder
    std::string path;  // the atlas folder joined with `file`
    int width = 0;
    int height = 0;
    RefPtr<Texture2D> texture;  // bound by AtlasAttachmentLoader; none while unbound or missing
};

// A named rectangle of a page, y down from the page's top-left corner; u/v are its corners in
// texture coordinates (u, v top-left, u2, v2 bottom-right).
struct AtlasRegion {
    std::string name;
    int page = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
};

// The text atlas of a skeleton: "page <png> <width> <height>" lines, each followed by the
// "region <name> <x> <y> <width> <height>" lines that belong to it; '#' starts a comment line.
class SkeletonAtlas : public Ref {
public:
    // `path` is a full path or a name under the asset root. None (with a log line) when the file
    // cannot be read or is malformed.
    static RefPtr<SkeletonAtlas> createFromFile(const std::string& path);
    // `folder` is where page files are looked for; `sourceName` names the atlas in log lines.
    static RefPtr<SkeletonAtlas> createFromText(std::string_view text, const std::string& folder,
                                                const std::string& sourceName);

    const std::string& getSourceName() const { return sourceName_; }
    const std::vector<AtlasPage>& getPages() const { return pages_; }
    const std::vector<AtlasRegion>& getRegions() const { return regions_; }
    // Null for an unknown name.
    const AtlasRegion* findRegion(const std::string& name) const;
    const AtlasPage* getPage(int index) const;
    void setPageTexture(int index, Texture2D* texture);

private:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    SkeletonAtlas() = default;

    bool parse(std::string_view text, const std::string& folder);

    std::string sourceName_;
    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    // Positions in regions_ by name.
    std::unordered_map<std::string, std::size_t> regionIndex_;
};

}  // namespace qm
