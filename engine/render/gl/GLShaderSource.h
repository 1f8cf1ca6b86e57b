#pragma once

#include <string>

namespace qm {

// The GLSL dialect a context compiles. Shaders are written for OpenGL ES 3.0 ("#version 300 es");
// a desktop core 3.3 context takes the same text with the version line swapped.
enum class GLDialect { ES_300, CORE_330 };

// The source as the dialect compiles it: a leading "#version" line is replaced by the dialect's one
// (added when there is none).
std::string adaptShaderSource(const std::string& source, GLDialect dialect);

}  // namespace qm
