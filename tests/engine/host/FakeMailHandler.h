#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qm::test {

// A stand-in for the desktop's mail handler in a folder: a script that writes the arguments it was
// given, one a line, to a file next to itself.
class FakeMailHandler {
public:
    explicit FakeMailHandler(const std::string& folder) : path_(folder + "/open-mail") {
        std::ofstream(path_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n";
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }
    const std::string& path() const { return path_; }
    // "" until the handler has run.
    std::string arguments() const {
        std::ifstream in(path_ + ".args", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
};

}  // namespace qm::test
