#include "engine/render/gl/GLShaderSource.h"

#include <cstddef>

namespace qm {

std::string adaptShaderSource(const std::string& source, GLDialect dialect) {
    const char* version = dialect == GLDialect::ES_300 ? "#version 300 es\n" : "#version 330 core\n";
    // The version line may only be preceded by blank space.
    std::size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        const std::size_t end = source.find('\n', start);
        return version + (end == std::string::npos ? std::string() : source.substr(end + 1));
    }
    return version + source;
}

}  // namespace qm
