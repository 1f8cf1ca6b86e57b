#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/TempFolder.h"

namespace qm::fuzz {

// What every target sets up once, before its first input: a temporary folder as the asset root,
// into which the target writes its input as a file, with the named folders of the generated pack
// linked in beside it ("fonts", say) and the pictures it needs; an engine log that keeps its lines to itself
// (each of millions of inputs would print its own); a clock that stands still in UTC; English as the device
// language.
class FuzzEnvironment {
public:
    // A grey PNG written under the asset root before the first input.
    struct Picture {
        const char* name;
        int width;
        int height;
    };

    explicit FuzzEnvironment(std::initializer_list<std::string_view> packFolders = {},
                             std::initializer_list<Picture> pictures = {});
    FuzzEnvironment(const FuzzEnvironment&) = delete;
    FuzzEnvironment& operator=(const FuzzEnvironment&) = delete;

    // Writes the input as the file `name` under the asset root, replacing what was there.
    void write(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    // The full path of `name` under the asset root.
    std::string path(const std::string& name) const;

private:
    void writePicture(const Picture& picture) const;

    test::TempFolder folder_;
};

}  // namespace qm::fuzz
