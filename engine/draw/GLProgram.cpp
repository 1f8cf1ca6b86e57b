/*
 * Supplies the shader sources of the two standard programs and one shared object for each. Both
 * vertex stages transform the position by the matrix and pass the colour on; the fragment stages
 * differ in whether a texture is multiplied in. Creating a program only stores its text.
 */
#include "engine/draw/GLProgram.h"

namespace qm {

// GLSL wants #version before anything else, so the raw string starts with it and not with a line
// break.
const char* const GLProgram::kPositionTextureColorVert = R"(#version 300 es
uniform mat4 u_MVPMatrix;
in vec4 a_position;
in vec4 a_color;
in vec2 a_texCoord;
out vec4 v_color;
out vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// A white texel with alpha 0.5 under opaque red gives red at half alpha.
const char* const GLProgram::kPositionTextureColorFrag = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec4 v_color;
in vec2 v_texCoord;
out vec4 fragColor;
void main() {
    fragColor = v_color * texture(u_texture, v_texCoord);
}
)";

const char* const GLProgram::kPositionColorVert = R"(#version 300 es
uniform mat4 u_MVPMatrix;
in vec4 a_position;
in vec4 a_color;
out vec4 v_color;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
}
)";

const char* const GLProgram::kPositionColorFrag = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 fragColor;
void main() {
    fragColor = v_color;
}
)";

RefPtr<GLProgram> GLProgram::createWithByteArrays(const std::string& vertexSource,
                                                  const std::string& fragmentSource) {
    return make<GLProgram>(vertexSource, fragmentSource);
}

GLProgram* GLProgram::positionTextureColor() {
    // The static reference keeps the program alive, and a uniform set on it is seen by everything
    // that uses it.
    static RefPtr<GLProgram> program =
        createWithByteArrays(kPositionTextureColorVert, kPositionTextureColorFrag);
    return program.get();
}

GLProgram* GLProgram::positionColor() {
    static RefPtr<GLProgram> program = createWithByteArrays(kPositionColorVert, kPositionColorFrag);
    return program.get();
}

GLProgram::GLProgram(std::string vertexSource, std::string fragmentSource)
    : vertex_(std::move(vertexSource)), fragment_(std::move(fragmentSource)) {}

}  // namespace qm
