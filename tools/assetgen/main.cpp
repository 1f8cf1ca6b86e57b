// qm_assetgen: writes the game's asset root from the committed tables and recipes.
//   qm_assetgen [--bold-font F] [--regular-font F] [--korean-font F] <repo assets folder> <out folder>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assetgen/PackBuilder.h"

// Exits with 0 when the pack was built, 1 when the build failed and 2 when the command line is
// wrong. Options and folders may be mixed in any order; a repeated option keeps its last value.
int main(int argc, char** argv) {
    qm::assetgen::PackOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A font option given as the last argument has no value, so it falls through to the
        // unknown-option branch. Otherwise the next argument is taken as the value, even if it
        // starts with "--".
        const bool hasValue = i + 1 < argc;
        if (arg == "--bold-font" && hasValue) {
            options.boldFont = argv[++i];
        } else if (arg == "--regular-font" && hasValue) {
            options.regularFont = argv[++i];
        } else if (arg == "--korean-font" && hasValue) {
            options.koreanFont = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "qm_assetgen: unknown option %s\n", arg.c_str());
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) {
        std::fprintf(stderr,
                     "usage: qm_assetgen [--bold-font F] [--regular-font F] [--korean-font F] "
                     "<assets folder> <out folder>\n");
        return 2;
    }
    options.source = positional[0];
    options.out = positional[1];
    qm::assetgen::PackBuilder builder(options);
    return builder.build() ? 0 : 1;
}
