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
// linked in beside it ("fonts", say); an engine log that keeps its lines to itself (each of millions
// of inputs would print its own); a clock that stands still in UTC; English as the device language.
class FuzzEnvironment {
public:
    explicit FuzzEnvironment(std::initializer_list<std::string_view> packFolders = {});
    FuzzEnvironment(const FuzzEnvironment&) = delete;
    FuzzEnvironment& operator=(const FuzzEnvironment&) = delete;

    // Writes the input as the file `name` under the asset root, replacing what was there.
    void write(const std::string& name, const std::uint8_t* data, std::size_t size) const;
    // Writes a grey PNG of that size as the file `name` under the asset root.
    void writePicture(const std::string& name, int width, int height) const;
    // The full path of `name` under the asset root.
    std::string path(const std::string& name) const;

private:
    test::TempFolder folder_;
};

}  // namespace qm::fuzz
