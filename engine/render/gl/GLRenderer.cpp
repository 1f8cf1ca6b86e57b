/*
 * Draws a frame's render commands with OpenGL. Quads that share texture, blend and program gather
 * in one batch, and whatever cannot join it first flushes it, so the picture keeps the order of
 * submission. Programs and textures are built on first use, cached by their source object and
 * released at the end of a frame once nobody else holds them. Clipping uses one stencil bit per
 * open level, and the stencil state set for a command applies to the draws after it. A GL context
 * must be current throughout, from create() to the destructor.
 */
#include "engine/render/gl/GLRenderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/render/gl/PngWriter.h"
#include "engine/scene/Director.h"

namespace qm {

namespace {

// program() ties the attribute names to these slots before linking, so the two vertex arrays set
// up in init() fit every program without being described again.
constexpr GLuint kAttribPosition = 0;
constexpr GLuint kAttribColor = 1;
constexpr GLuint kAttribTexCoord = 2;
// Clipping nodes nest up to the stencil's bits; deeper ones draw their content unclipped.
constexpr std::size_t kStencilBits = 8;

// offsetof in setVertexLayout() needs a standard-layout type.
static_assert(std::is_standard_layout_v<Vertex>);
// 8 bytes of position, 4 of colour and 8 of texture coordinates make 20. A field added to Vertex
// must also get an attribute in setVertexLayout().
static_assert(sizeof(Vertex) == 20, "the vertex layout below assumes packed vertices");

// Draws the coverage of the stencil's pixels: only those whose alpha is above the threshold.
const char* const kAlphaTestFrag = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
in vec4 v_color;
in vec2 v_texCoord;
out vec4 fragColor;
void main() {
    vec4 c = v_color * texture(u_texture, v_texCoord);
    if (c.a <= u_alphaThreshold) {
        discard;
    }
    fragColor = c;
}
)";

// GL's length counts the terminating zero it writes, and is 0 when there is no log, which gives an
// empty string.
std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        glGetShaderInfoLog(shader, length, nullptr, text.data());
    }
    return text;
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        glGetProgramInfoLog(program, length, nullptr, text.data());
    }
    return text;
}

// Returns a shader the caller must delete, or 0 with error set and nothing left to delete. The
// error text names the stage, because one message serves both.
GLuint compileShader(GLenum kind, const std::string& source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Column-major 4 x 4 matrices.
void multiply(const float* a, const float* b, float* out) {
    // Computes a * b, so b is applied to a point first and a second. out is written while a and b
    // are still being read, so it must not be the same array as either.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            out[column * 4 + row] = sum;
        }
    }
}

// Puts the 2D transform in the x, y and translation columns: x' = a*x + c*y + tx and y' = b*x +
// d*y + ty, with z left as it is.
void affineToMatrix(const AffineTransform& t, float* out) {
    const float m[16] = {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
    for (int i = 0; i < 16; ++i) {
        out[i] = m[i];
    }
}

// The viewport pixels covered by the bounding box of count points (positionOf(i) each, mapped to
// clip space by toClip).
template <class PositionOf>
double coveredPixels(std::size_t count, PositionOf positionOf, const float* toClip, int width, int height) {
    // The box starts inside out (left at the full width, right at 0), so no points at all give an
    // area of 0.
    float left = static_cast<float>(width);
    float bottom = static_cast<float>(height);
    float right = 0.0f;
    float top = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 p = positionOf(i);
        // Elements 0, 1, 4, 5, 12 and 13 are all that matter for a flat point under an affine
        // matrix; w stays 1, so there is no division.
        const float x = toClip[0] * p.x + toClip[4] * p.y + toClip[12];
        const float y = toClip[1] * p.x + toClip[5] * p.y + toClip[13];
        // Clip space -1..1 becomes 0..width. On an 800 x 600 viewport a shape spanning x from -1
        // to 0 over the full height gives left 0, right 400 and so 240000 pixels. A rotated shape
        // counts its whole bounding box, which is more than it fills.
        left = std::min(left, (x + 1.0f) / 2.0f * static_cast<float>(width));
        right = std::max(right, (x + 1.0f) / 2.0f * static_cast<float>(width));
        bottom = std::min(bottom, (y + 1.0f) / 2.0f * static_cast<float>(height));
        top = std::max(top, (y + 1.0f) / 2.0f * static_cast<float>(height));
    }
    // Cuts the box to the viewport. A shape wholly outside ends with right not above left, or top
    // not above bottom, and counts as 0.
    left = std::max(left, 0.0f);
    bottom = std::max(bottom, 0.0f);
    right = std::min(right, static_cast<float>(width));
    top = std::min(top, static_cast<float>(height));
    return right > left && top > bottom
               ? static_cast<double>(right - left) * static_cast<double>(top - bottom)
               : 0.0;
}

// Records the layout in the vertex array bound at the time, reading from the buffer bound to
// GL_ARRAY_BUFFER, so both must be bound before the call. Colour bytes are normalised: 255 reaches
// the shader as 1.0.
void setVertexLayout() {
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kAttribColor);
    glVertexAttribPointer(kAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(kAttribTexCoord);
    glVertexAttribPointer(kAttribTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, texCoords)));
}

}  // namespace

// Returns null when one of the standard programs cannot be built, so a renderer that exists can
// count on them. The constructor makes no GL calls; they all start in init().
std::unique_ptr<GLRenderer> GLRenderer::create(GLDialect dialect) {
    std::unique_ptr<GLRenderer> renderer(new GLRenderer(dialect));
    if (!renderer->init()) {
        return nullptr;
    }
    return renderer;
}

GLRenderer::GLRenderer(GLDialect dialect) : dialect_(dialect) {}

bool GLRenderer::init() {
    alphaTestProgram_ = GLProgram::createWithByteArrays(GLProgram::kPositionTextureColorVert, kAlphaTestFrag);
    // Building these now makes a driver that rejects them fail at creation instead of in the
    // middle of a frame.
    for (const GLProgram* standard : {static_cast<const GLProgram*>(GLProgram::positionTextureColor()),
                                      static_cast<const GLProgram*>(GLProgram::positionColor()),
                                      static_cast<const GLProgram*>(alphaTestProgram_.get())}) {
        if (program(standard) == nullptr) {
            return false;
        }
    }

    // One white pixel stands in for a missing texture: multiplying by it leaves the vertex colour
    // unchanged, so untextured quads can use the textured program.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The index buffer binding is part of the vertex array's state, so it has to be made while
    // vertexArray_ is bound. Binding that array later brings the index buffer back with it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    setVertexLayout();

    // A second vertex array for drawProgramTriangles(), which feeds bare positions of two floats.
    // The colour and coordinate slots stay disabled here and take the constant values set at draw
    // time.
    glGenVertexArrays(1, &positionArray_);
    glGenBuffers(1, &positionBuffer_);
    glBindVertexArray(positionArray_);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer_);
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

// Programs and textures can outlive the renderer, so each is told that its GL name is gone before
// the cache drops its reference. Deleting the name 0 of a program that failed to build is ignored
// by GL.
GLRenderer::~GLRenderer() {
    for (auto& [key, entry] : programs_) {
        glDeleteProgram(entry.name);
        entry.program->reset();
    }
    for (auto& [key, entry] : textures_) {
        glDeleteTextures(1, &entry.name);
        entry.texture->setName(0);
    }
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteBuffers(1, &positionBuffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteVertexArrays(1, &positionArray_);
    if (reduced_.framebuffer != 0) {
        glDeleteFramebuffers(1, &reduced_.framebuffer);
        glDeleteTextures(1, &reduced_.texture);
    }
}

// --- resources -----------------------------------------------------------------------------------

GLRenderer::ProgramEntry* GLRenderer::program(const GLProgram* source) {
    // Finds or builds the GL program for source. Null means there is nothing to draw with, and the
    // callers then skip their command.
    if (source == nullptr) {
        return nullptr;
    }
    // A failed build keeps its entry, with no name. Later calls end here with null instead of
    // compiling and logging the same error on every draw.
    if (auto found = programs_.find(source); found != programs_.end()) {
        return found->second.name != 0 ? &found->second : nullptr;
    }
    // The program's state is the backend's to keep.
    GLProgram* mutableSource = const_cast<GLProgram*>(source);
    ProgramEntry& entry = programs_[source];
    // The reference keeps the source alive as long as its entry. Without it a new program could be
    // allocated at the same address and be taken for the old one.
    entry.program = RefPtr<GLProgram>(mutableSource);

    std::string error;
    const GLuint vertex =
        compileShader(GL_VERTEX_SHADER, adaptShaderSource(source->getVertexSource(), dialect_), error);
    const GLuint fragment =
        vertex == 0 ? 0
                    : compileShader(GL_FRAGMENT_SHADER,
                                    adaptShaderSource(source->getFragmentSource(), dialect_), error);
    // The fragment shader is not compiled once the vertex shader has failed, so error still holds
    // the first message. Deleting shader 0 does nothing.
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        log("GL program does not compile: %s", error.c_str());
        mutableSource->setFailed(error);
        return nullptr;
    }
    const GLuint name = glCreateProgram();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    glBindAttribLocation(name, kAttribPosition, GLProgram::kAttributePosition);
    glBindAttribLocation(name, kAttribColor, GLProgram::kAttributeColor);
    glBindAttribLocation(name, kAttribTexCoord, GLProgram::kAttributeTexCoord);
    glLinkProgram(name);
    // A shader attached to a program is only marked for deletion and goes away with the program,
    // so this is right whether or not the link succeeded.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        error = programLog(name);
        glDeleteProgram(name);
        log("GL program does not link: %s", error.c_str());
        mutableSource->setFailed(error);
        return nullptr;
    }
    entry.name = name;
    mutableSource->setCompiled(name);
    return &entry;
}

std::uint32_t GLRenderer::texture(const Texture2D* source) {
    // Returns the GL name for source, uploading its pixels on the first call only; a later change
    // to the pixels is not picked up here. An upload leaves the new texture bound, which is why
    // each draw binds its own texture again.
    if (source == nullptr) {
        return whiteTexture_;
    }
    if (auto found = textures_.find(source); found != textures_.end()) {
        return found->second.name;
    }
    Texture2D* mutableSource = const_cast<Texture2D*>(source);
    TextureEntry& entry = textures_[source];
    // Holds the texture so that its address, the key of the cache, cannot pass to another texture,
    // and so that a name already stored in the batch stays valid until releaseUnused().
    entry.texture = RefPtr<Texture2D>(mutableSource);
    glGenTextures(1, &entry.name);
    glBindTexture(GL_TEXTURE_2D, entry.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up from the top of the picture, so texture coordinate v = 0 is the top row.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->getPixelsWide(), source->getPixelsHigh(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, source->getData().data());
    mutableSource->setName(entry.name);
    ++textureUploads_;
    return entry.name;
}

// A reference count of 1 means the cache is the last holder. Run this only with an empty batch,
// since the batch keeps a pointer to a program entry and the name of a texture. The source is told
// that its name is gone before erase, which may destroy it.
void GLRenderer::releaseUnused() {
    for (auto it = programs_.begin(); it != programs_.end();) {
        if (it->second.program->referenceCount() == 1) {
            glDeleteProgram(it->second.name);
            it->second.program->reset();
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture->referenceCount() == 1) {
            glDeleteTextures(1, &it->second.name);
            it->second.texture->setName(0);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Locations stay fixed for a linked program, so each name is looked up once. A location of -1 (no
// such active uniform) is cached too, and callers test for it.
int GLRenderer::uniformLocation(ProgramEntry& entry, const std::string& name) {
    if (auto found = entry.uniforms.find(name); found != entry.uniforms.end()) {
        return found->second;
    }
    const int location = glGetUniformLocation(entry.name, name.c_str());
    entry.uniforms.emplace(name, location);
    return location;
}

// Makes the program current and sets its uniforms. A standard uniform that the program does not
// use has location -1 and is skipped.
void GLRenderer::useProgram(ProgramEntry& entry, const float* mvp) {
    glUseProgram(entry.name);
    if (const int at = uniformLocation(entry, GLProgram::kUniformMvpMatrix); at >= 0) {
        glUniformMatrix4fv(at, 1, GL_FALSE, mvp);
    }
    if (const int at = uniformLocation(entry, GLProgram::kUniformTexture); at >= 0) {
        // Sampler 0 matches the texture unit made active in onBeginFrame(); the draws bind their
        // textures there.
        glUniform1i(at, 0);
    }
    if (const int at = uniformLocation(entry, GLProgram::kUniformTime); at >= 0) {
        glUniform1f(at, static_cast<float>(Director::getInstance().getTotalTime()));
    }
    // The values are read when the draw happens. For batched quads that is at the flush, not when
    // the command arrived.
    for (const auto& [name, values] : entry.program->getUniforms()) {
        const int at = uniformLocation(entry, name);
        if (at < 0) {
            continue;
        }
        // The number of floats picks the GL type, float to vec4. Values of any other length are
        // left unset.
        switch (values.size()) {
            case 1:
                glUniform1fv(at, 1, values.data());
                break;
            case 2:
                glUniform2fv(at, 1, values.data());
                break;
            case 3:
                glUniform3fv(at, 1, values.data());
                break;
            case 4:
                glUniform4fv(at, 1, values.data());
                break;
            default:
                break;
        }
    }
}

// --- frame ---------------------------------------------------------------------------------------

void GLRenderer::onBeginFrame() {
    // The counters are cleared at the start and not at the end, so they can be read after the
    // frame is closed.
    glStats_ = {};
    breaks_ = {};
    textureUploads_ = 0;
    coveredPixels_ = 0.0;
    const Director& director = Director::getInstance();
    const Size frame = director.getFrameSize();
    const Size design = director.getDesignResolutionSize();
    const float sx = director.getScaleX();
    const float sy = director.getScaleY();
    viewportWidth_ = static_cast<int>(frame.width);
    viewportHeight_ = static_cast<int>(frame.height);
    // World point -> frame pixel (as Director::convertToFrame, y up) -> clip space.
    const float ox = (frame.width - design.width * sx) / 2;
    // The design area is centred in the frame, and ox, oy are the margins. With a frame 1000 wide,
    // a design width of 400 and a scale of 2, ox is 100: world x 0 maps to 2 * 100 / 1000 - 1 =
    // -0.8 and x 400 to 0.8.
    const float oy = (frame.height - design.height * sy) / 2;
    // A frame of zero size would divide by zero in the matrix below.
    const float w = frame.width > 0 ? frame.width : 1.0f;
    const float h = frame.height > 0 ? frame.height : 1.0f;
    const float m[16] = {2 * sx / w,     0, 0, 0, 0, 2 * sy / h, 0, 0, 0, 0, 1, 0, 2 * ox / w - 1,
                         2 * oy / h - 1, 0, 1};
    for (int i = 0; i < 16; ++i) {
        projection_[i] = m[i];
    }

    glViewport(0, 0, viewportWidth_, viewportHeight_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // glClear obeys the colour and stencil write masks, so both must be fully open before the
    // clear below. Clip content, for one, is drawn with the stencil mask at 0.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glEnable(GL_BLEND);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    clips_.clear();
    maskPhase_ = false;
}

void GLRenderer::onEndFrame() {
    // The batch must be drawn first: it still needs the stencil state reset below and the entries
    // that releaseUnused() may erase.
    flush();
    // Levels without a matching END are dropped here so that they do not clip the next frame.
    if (!clips_.empty()) {
        log("GL renderer: %zu clipping levels left open at the end of the frame", clips_.size());
        clips_.clear();
        maskPhase_ = false;
    }
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    releaseUnused();
}

void GLRenderer::execute(const RenderCommand& command) {
    std::visit(
        [this](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, QuadsCommand>) {
                drawQuads(c);
            } else if constexpr (std::is_same_v<T, TrianglesCommand>) {
                drawTriangles(c);
            } else if constexpr (std::is_same_v<T, CustomCommand>) {
                // The callback may draw at once, so quads submitted before it have to reach the
                // screen first.
                breakBatch(&BatchBreaks::custom);
                if (c.callback) {
                    c.callback(*this);
                }
            } else {
                stencil(c);
            }
        },
        command);
}

void GLRenderer::drawQuads(const QuadsCommand& command) {
    // The texture is resolved (and held) now: a glyph page may be replaced later in the frame.
    const std::uint32_t textureName = texture(command.texture);
    // In a mask with a threshold below 1, only pixels with enough alpha may mark the stencil, so
    // the standard program gives way to the one that discards the rest. A command with its own
    // program keeps it and the threshold is not applied.
    const bool alphaTest = inMask() && clips_.back().alphaThreshold < 1.0f && command.program == nullptr;
    const GLProgram* source = alphaTest                    ? alphaTestProgram_.get()
                              : command.program != nullptr ? command.program
                                                           : GLProgram::positionTextureColor();
    const ProgramEntry* entry = program(source);
    if (entry == nullptr) {
        return;
    }
    // Outside the alpha test the threshold is fixed at 1, so it cannot keep two otherwise equal
    // commands apart.
    const float threshold = alphaTest ? clips_.back().alphaThreshold : 1.0f;
    // Commands join only if one draw call can serve them all. Textures A, A, B give one batch for
    // the first two commands and a flush before the third. The entry's address is compared and
    // kept, so entries must not move when the cache grows.
    const bool joins = !batch_.vertices.empty() && batch_.texture == textureName &&
                       batch_.blend == command.blend && batch_.program == entry &&
                       batch_.alphaTest == alphaTest && batch_.alphaThreshold == threshold;
    if (!joins) {
        // Only the first difference found is counted, texture before blend. A change of alpha test
        // or threshold counts as a program break. On an empty batch nothing is counted or drawn.
        breakBatch(batch_.texture != textureName   ? &BatchBreaks::texture
                   : batch_.blend != command.blend ? &BatchBreaks::blend
                                                   : &BatchBreaks::program);
        batch_.texture = textureName;
        batch_.blend = command.blend;
        batch_.program = entry;
        batch_.alphaTest = alphaTest;
        batch_.alphaThreshold = threshold;
    }
    for (const Quad& quad : command.quads) {
        batch_.vertices.insert(batch_.vertices.end(), quad.vertices.begin(), quad.vertices.end());
        // Mask quads write no colour, so they add nothing to the overdraw.
        if (!inMask()) {
            coveredPixels_ += coveredPixels(
                quad.vertices.size(), [&quad](std::size_t i) { return quad.vertices[i].position; },
                projection_, viewportWidth_, viewportHeight_);
        }
    }
}

// Average number of times a screen pixel is covered, from bounding boxes. One full-screen quad and
// one over half the screen give 1.5. It is 0 while the viewport has no area.
double GLRenderer::getOverdraw() const {
    const double screen = static_cast<double>(viewportWidth_) * static_cast<double>(viewportHeight_);
    return screen > 0.0 ? coveredPixels_ / screen : 0.0;
}

// Call this before anything that changes GL state or draws by itself. The cause names the counter
// to raise, and it rises only if there was a batch to end.
void GLRenderer::breakBatch(std::uint64_t BatchBreaks::*cause) {
    if (!batch_.vertices.empty()) {
        breaks_.*cause += 1;
        flush();
    }
}

// Draws the gathered quads in one call and empties the batch. The other batch fields keep old
// values, which is harmless because a command can join only while there are vertices.
void GLRenderer::flush() {
    if (batch_.vertices.empty()) {
        return;
    }
    const std::size_t quads = batch_.vertices.size() / 4;
    // Must come before reserveQuadIndices(), which writes to the index buffer of the bound vertex
    // array.
    glBindVertexArray(vertexArray_);
    reserveQuadIndices(quads);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Fresh storage for each batch lets earlier draws that the GPU has not finished keep their own
    // data.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.vertices.size() * sizeof(Vertex)),
                 batch_.vertices.data(), GL_STREAM_DRAW);

    ProgramEntry& entry = *const_cast<ProgramEntry*>(batch_.program);
    useProgram(entry, projection_);
    if (batch_.alphaTest) {
        if (const int at = uniformLocation(entry, "u_alphaThreshold"); at >= 0) {
            glUniform1f(at, batch_.alphaThreshold);
        }
    }
    glBindTexture(GL_TEXTURE_2D, batch_.texture);
    glBlendFunc(batch_.blend.src, batch_.blend.dst);
    // Six indices for every four vertices, starting at the beginning of the index buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glStats_.drawCalls += 1;
    glStats_.vertices += batch_.vertices.size();
    batch_.vertices.clear();
}

// Makes the index buffer long enough for the given number of quads; vertexArray_ must be bound.
// The pattern is the same for every batch, so it is written again only on growth, and it never
// shrinks. Starting at 256 and doubling, a first batch of 300 quads gives room for 512.
void GLRenderer::reserveQuadIndices(std::size_t quads) {
    if (quads <= indexQuads_) {
        return;
    }
    std::size_t capacity = indexQuads_ == 0 ? 256 : indexQuads_;
    while (capacity < quads) {
        capacity *= 2;
    }
    std::vector<std::uint32_t> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
        // Each quad owns four vertices, so quad 1 starts at 4 and gets the indices 4, 5, 6, 6, 5,
        // 7.
        const auto base = static_cast<std::uint32_t>(q * 4);
        // Bottom-left, bottom-right, top-left, then top-left, bottom-right, top-right.
        const std::uint32_t corner[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
        for (std::size_t k = 0; k < 6; ++k) {
            indices[q * 6 + k] = corner[k];
        }
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    indexQuads_ = capacity;
}

void GLRenderer::drawTriangles(const TrianglesCommand& command) {
    breakBatch(&BatchBreaks::triangles);
    ProgramEntry* entry = program(command.program != nullptr ? command.program : GLProgram::positionColor());
    if (entry == nullptr) {
        return;
    }
    // Whole triangles only: 7 vertices draw 6.
    const std::size_t count = command.vertices.size() / 3 * 3;
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), command.vertices.data(),
                 GL_STREAM_DRAW);
    useProgram(*entry, projection_);
    // A program given with the command may sample the texture; it then reads white and not
    // whatever was bound last.
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glBlendFunc(command.blend.src, command.blend.dst);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    glStats_.drawCalls += 1;
    glStats_.vertices += count;
    if (!inMask()) {
        coveredPixels_ += coveredPixels(
            count, [&command](std::size_t i) { return command.vertices[i].position; }, projection_,
            viewportWidth_, viewportHeight_);
    }
}

void GLRenderer::drawProgramTriangles(const GLProgram& source, const std::vector<Vec2>& positions,
                                      const AffineTransform& transform, int pixelStep) {
    breakBatch(&BatchBreaks::custom);
    ProgramEntry* entry = program(&source);
    const std::size_t count = positions.size() / 3 * 3;
    if (entry == nullptr || count == 0) {
        return;
    }
    int screen = 0;
    // When the reduced target cannot be used, the program is drawn straight to the screen at full
    // resolution.
    const bool reduced = pixelStep > 1 && bindReducedTarget(pixelStep, screen);
    float model[16];
    float mvp[16];
    affineToMatrix(transform, model);
    // The positions are in the space of transform, so they go through it to world space first and
    // then through the projection.
    multiply(projection_, model, mvp);
    glBindVertexArray(positionArray_);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vec2)), positions.data(),
                 GL_STREAM_DRAW);
    // The other attributes are not fed: the colour reads as opaque white, coordinates as zero.
    glVertexAttrib4f(kAttribColor, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib4f(kAttribTexCoord, 0.0f, 0.0f, 0.0f, 1.0f);
    useProgram(*entry, mvp);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    const BlendFunc blend = BlendFunc::alphaNonPremultiplied();
    glBlendFunc(blend.src, blend.dst);
    // Into the reduced target the program's colours are written as they are; they are blended
    // when the target is drawn over the screen.
    if (reduced) {
        // Blending here would weigh the alpha twice: 0.5 over the cleared target would be stored
        // as 0.5 * 0.5 = 0.25 and then weighed again on the way to the screen.
        glDisable(GL_BLEND);
    }
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    glStats_.drawCalls += 1;
    glStats_.vertices += count;
    if (reduced) {
        glEnable(GL_BLEND);
        compositeReducedTarget(pixelStep, screen);
    } else {
        coveredPixels_ += coveredPixels(
            count, [&positions](std::size_t i) { return positions[i]; }, mvp, viewportWidth_,
            viewportHeight_);
    }
}

// Binds a cleared target with one pixel per block and sets the viewport to it. On true, screen
// holds the framebuffer to return to and compositeReducedTarget() must follow. On false the
// earlier framebuffer is still bound.
bool GLRenderer::bindReducedTarget(int pixelStep, int& screen) {
    if (reducedTargetFailed_) {
        return false;
    }
    // Rounds up so that a partly covered block at the edge still gets a pixel: 1081 pixels in
    // steps of 4 need 271 blocks.
    const int width = (viewportWidth_ + pixelStep - 1) / pixelStep;
    const int height = (viewportHeight_ + pixelStep - 1) / pixelStep;
    if (width <= 0 || height <= 0) {
        return false;
    }
    // The frame may be going to a framebuffer other than 0, so the current one is asked for and
    // not assumed.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screen);
    if (reduced_.framebuffer == 0) {
        glGenFramebuffers(1, &reduced_.framebuffer);
        glGenTextures(1, &reduced_.texture);
    }
    // Storage is made again only when the size changes, by a new viewport or a different
    // pixelStep.
    if (reduced_.width != width || reduced_.height != height) {
        glBindTexture(GL_TEXTURE_2D, reduced_.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindFramebuffer(GL_FRAMEBUFFER, reduced_.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, reduced_.texture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log("GL renderer: no framebuffer of %d x %d; programs are drawn at full resolution", width,
                height);
            // Remembered so that later calls do not try, and log, again.
            reducedTargetFailed_ = true;
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
            return false;
        }
        reduced_.width = width;
        reduced_.height = height;
    }
    // The target has no stencil attachment, so the stencil test passes everywhere in it. Clipping
    // takes effect when the target is drawn to the screen.
    glBindFramebuffer(GL_FRAMEBUFFER, reduced_.framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Puts back the frame's clear colour, which is context state shared with other clears.
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    return true;
}

void GLRenderer::compositeReducedTarget(int pixelStep, int screen) {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    glViewport(0, 0, viewportWidth_, viewportHeight_);
    // The target covers whole blocks, so it reaches past the viewport's right and top edges by up
    // to a block less one pixel; the viewport shows its texels up to u, v.
    const float u = static_cast<float>(viewportWidth_) / static_cast<float>(reduced_.width * pixelStep);
    // With 1081 pixels in 271 blocks of 4 the target spans 1084, so the ratio is 1081 / 1084 and
    // the last 3 pixels' worth is left out.
    const float v = static_cast<float>(viewportHeight_) / static_cast<float>(reduced_.height * pixelStep);
    const Color4B white{255, 255, 255, 255};
    const Vertex corners[4] = {
        {Vec2(-1.0f, -1.0f), white, Vec2(0.0f, 0.0f)},
        {Vec2(1.0f, -1.0f), white, Vec2(u, 0.0f)},
        {Vec2(-1.0f, 1.0f), white, Vec2(0.0f, v)},
        {Vec2(1.0f, 1.0f), white, Vec2(u, v)},
    };
    // The corners are already in clip space, so no projection is applied.
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glBindVertexArray(vertexArray_);
    reserveQuadIndices(1);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof corners), corners, GL_STREAM_DRAW);
    // The dereference relies on init() having built this program.
    useProgram(*program(GLProgram::positionTextureColor()), kIdentity);
    glBindTexture(GL_TEXTURE_2D, reduced_.texture);
    const BlendFunc blend = BlendFunc::alphaNonPremultiplied();
    glBlendFunc(blend.src, blend.dst);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glStats_.drawCalls += 1;
    glStats_.vertices += 4;
    // The blocks are a sixteenth of the screen or less; the screen is drawn once over.
    coveredPixels_ += static_cast<double>(viewportWidth_) * static_cast<double>(viewportHeight_);
}

// --- clipping ------------------------------------------------------------------------------------
//
// Each open clipping node owns one stencil bit (the first the outermost). Its mask writes that bit
// where the stencil draws, inside the enclosing clips only; its content passes where every open
// bit is as wanted: set for a normal clip, clear for an inverted one.

void GLRenderer::stencil(const StencilCommand& command) {
    // Queued quads belong to the stencil state in force until now, so they are drawn before it
    // changes.
    breakBatch(&BatchBreaks::stencil);
    switch (command.phase) {
        case StencilCommand::Phase::BEGIN_MASK: {
            const std::size_t level = clips_.size();
            // Levels 0 to 7 get the bits 1 to 128. A deeper level gets no bit: its mask writes
            // nothing and its content is limited by the outer levels only.
            const std::uint32_t bit = level < kStencilBits ? (1u << level) : 0u;
            if (bit == 0) {
                log("GL renderer: clipping nested deeper than %zu levels is not clipped", kStencilBits);
            }
            GLuint parentRef = 0;
            GLuint parentMask = 0;
            // Collects what the enclosing clips demand, before this level is added. An inverted
            // clip is in the mask but not in the reference, so its bit must be clear.
            for (const ClipLevel& clip : clips_) {
                parentMask |= clip.bit;
                parentRef |= clip.inverted ? 0u : clip.bit;
            }
            clips_.push_back({bit, command.inverted, command.alphaThreshold});
            maskPhase_ = true;
            glEnable(GL_STENCIL_TEST);
            glStencilMask(bit);
            // The clear obeys the write mask set above, so it wipes this level's bit, perhaps left
            // by an earlier clip at the same depth, and keeps those of the outer levels.
            glClear(GL_STENCIL_BUFFER_BIT);
            // GL_REPLACE writes the reference value, so the new bit has to be in it, while
            // parentMask keeps that bit out of the comparison. Inside one normal clip (bit 1) the
            // second level uses reference 3 and mask 1: it passes where bit 1 is set and writes
            // only bit 2.
            glStencilFunc(GL_EQUAL, static_cast<GLint>(parentRef | bit), parentMask);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            // The stencil's own drawing must not show; it only marks pixels.
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            break;
        }
        case StencilCommand::Phase::BEGIN_CONTENT:
            if (clips_.empty()) {
                return;
            }
            maskPhase_ = false;
            applyClipContent();
            break;
        case StencilCommand::Phase::END:
            if (clips_.empty()) {
                return;
            }
            // The levels still open apply again, or none if this was the outermost.
            clips_.pop_back();
            maskPhase_ = false;
            applyClipContent();
            break;
    }
}

// Sets the test for drawing inside the open clips, in BEGIN_CONTENT and again after END. With no
// clip open it turns the test off and opens the write mask.
void GLRenderer::applyClipContent() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (clips_.empty()) {
        glStencilMask(0xFF);
        glDisable(GL_STENCIL_TEST);
        return;
    }
    GLuint ref = 0;
    GLuint mask = 0;
    // A normal outer clip (bit 1) with an inverted inner one (bit 2) gives mask 3 and reference 1:
    // inside the outer, outside the inner.
    for (const ClipLevel& clip : clips_) {
        mask |= clip.bit;
        ref |= clip.inverted ? 0u : clip.bit;
    }
    glEnable(GL_STENCIL_TEST);
    // Content must not alter the bits that it and later content are tested against.
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, static_cast<GLint>(ref), mask);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// --- read back -----------------------------------------------------------------------------------

bool GLRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    // Reads the viewport's size from GL, from the framebuffer bound for reading. Quads still in
    // the batch are not in it yet, so call this after the frame has ended. On failure rgba is left
    // as it was, though width and height are already set.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
    if (width <= 0 || height <= 0) {
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // Clears errors left by earlier calls, so that the check below speaks for glReadPixels alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (glGetError() != GL_NO_ERROR) {
        log("GL renderer: the framebuffer cannot be read");
        return false;
    }
    rgba.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        // GL gives the bottom row first, while the result starts at the top: with a height of 3,
        // output row 0 comes from row 2.
        const std::uint8_t* from = bottomUp.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::copy(from, from + row,
                  rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row));
    }
    return true;
}

bool GLRenderer::saveScreenshot(const std::string& path) const {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    if (!readPixels(rgba, width, height)) {
        return false;
    }
    // The framebuffer may keep an alpha below 1 where blending left it; a screenshot is opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 255;
    }
    return writePngFile(path, rgba, width, height);
}

}  // namespace qm
