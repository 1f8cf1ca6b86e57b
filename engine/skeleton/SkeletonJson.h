#pragma once

#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonData.h"

namespace qm {

// Reads skeleton files ("format": "quillmarsh-skeleton", "version": 1). Every length (bone
// positions, slot offsets and sizes, translate keys) is multiplied by the scale. Nothing throws out
// of the reader: a file that cannot be read, malformed JSON, an unknown format or version, a bone
// naming a missing parent, a slot naming a missing bone or region, or a timeline naming a missing
// bone gives none, a log line naming the file, and getError().
class SkeletonJson {
public:
    explicit SkeletonJson(AtlasAttachmentLoader* loader);

    void setScale(float scale) { scale_ = scale; }
    float getScale() const { return scale_; }

    // `path` is a full path or a name under the asset root.
    RefPtr<SkeletonData> readSkeletonDataFile(const std::string& path);
    // `sourceName` names the data in log lines.
    RefPtr<SkeletonData> readSkeletonData(std::string_view json, const std::string& sourceName);

    // Why the last read failed; "" after a success.
    const std::string& getError() const { return error_; }

private:
    RefPtr<SkeletonData> fail(const std::string& sourceName, std::string reason);

    RefPtr<AtlasAttachmentLoader> loader_;
    float scale_ = 1.0f;
    std::string error_;
};

}  // namespace qm
