#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/draw/GLProgram.h"
#include "engine/draw/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLShaderSource.h"

namespace qm {

// Why a run of quads went out as a draw call before the next one could join it, counted per frame.
struct BatchBreaks {
    std::uint64_t texture = 0;    // the next quads use another texture
    std::uint64_t blend = 0;      // ... the same texture with another blend
    std::uint64_t program = 0;    // ... the same texture and blend with another program
    std::uint64_t triangles = 0;  // triangles (a draw node) came in between
    std::uint64_t custom = 0;     // a custom command or a program's own triangles came in between
    std::uint64_t stencil = 0;    // a clipping node opened, switched to its content or closed

    constexpr bool operator==(const BatchBreaks&) const = default;
};

// Draws frames with OpenGL ES 3.0 (or a desktop 3.3 core context with the same shaders) into the
// current context's default framebuffer.
//
// World points map onto the framebuffer as the Director maps them onto its frame (design
// resolution, policy and frame size), so the frame size must be the framebuffer's size in pixels.
// Textures are uploaded the first time they are drawn and released once nobody else holds them;
// a glyph page that grows is a new texture and so is uploaded again. Consecutive quads with the same
// texture, blend and program go out in one draw call. Programs are compiled on first use; one that
// fails is logged once and what it would draw is skipped.
//
// Every GL call needs the context current; make and destroy the renderer with it current.
class GLRenderer : public Renderer {
public:
    // Null (logged) when the built-in programs do not compile in this context.
    static std::unique_ptr<GLRenderer> create(GLDialect dialect);
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    GLDialect getDialect() const { return dialect_; }
    void setClearColor(Color4F color) { clearColor_ = color; }

    // What the GPU was asked to do in the current (or, after endFrame, the last) frame: draw calls
    // after batching and the vertices they drew. getDrawStats() counts one call per command instead.
    const DrawStats& getGLDrawStats() const { return glStats_; }
    // Why the quads of that frame went out in more than one draw call.
    const BatchBreaks& getBatchBreaks() const { return breaks_; }
    // Textures uploaded during that frame.
    std::uint64_t getTextureUploads() const { return textureUploads_; }
    // The pixels that frame's colour draws covered, each layer counted (a quad by its bounding box
    // within the viewport), over the viewport's pixels: how many times the screen was drawn.
    double getOverdraw() const;
    // Textures and programs held on the GPU now.
    std::size_t getTextureCount() const { return textures_.size(); }
    std::size_t getProgramCount() const { return programs_.size(); }

    // The framebuffer's pixels as RGBA8, rows from the top. Read before the buffers are swapped.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) const;
    // readPixels written as a PNG file.
    bool saveScreenshot(const std::string& path) const;

    void drawProgramTriangles(const GLProgram& program, const std::vector<Vec2>& positions,
                              const AffineTransform& transform, int pixelStep) override;

protected:
    void onBeginFrame() override;
    void onEndFrame() override;
    void execute(const RenderCommand& command) override;

private:
    struct ProgramEntry {
        RefPtr<GLProgram> program;  // held so the address is not reused while cached
        std::uint32_t name = 0;
        std::unordered_map<std::string, int> uniforms;
    };
    struct TextureEntry {
        RefPtr<Texture2D> texture;
        std::uint32_t name = 0;
    };
    struct ClipLevel {
        std::uint32_t bit = 0;
        bool inverted = false;
        float alphaThreshold = 1.0f;
    };
    struct QuadBatch {
        std::uint32_t texture = 0;
        BlendFunc blend;
        const ProgramEntry* program = nullptr;
        bool alphaTest = false;
        float alphaThreshold = 1.0f;
        std::vector<Vertex> vertices;
    };

    explicit GLRenderer(GLDialect dialect);
    bool init();

    // The compiled program, or null when it failed (now or before).
    ProgramEntry* program(const GLProgram* program);
    std::uint32_t texture(const Texture2D* texture);
    // Drops the textures and programs that nobody but this renderer holds any more.
    void releaseUnused();
    int uniformLocation(ProgramEntry& entry, const std::string& name);
    void useProgram(ProgramEntry& entry, const float* mvp);

    // Where a program drawn with a pixel step draws: a texture with one texel for each block of
    // the viewport, kept from frame to frame.
    struct ReducedTarget {
        std::uint32_t framebuffer = 0;
        std::uint32_t texture = 0;
        int width = 0;
        int height = 0;
    };
    // Binds the reduced target for the step, cleared, with its viewport; false (logged once) when
    // the framebuffer cannot be made. screen receives the framebuffer to draw the result into.
    bool bindReducedTarget(int pixelStep, int& screen);
    // Draws the reduced target over the viewport of `screen`, blended, each texel over its block.
    void compositeReducedTarget(int pixelStep, int screen);
    // Indices for at least `quads` quads in the index buffer (the vertex array bound).
    void reserveQuadIndices(std::size_t quads);

    void drawQuads(const QuadsCommand& command);
    void drawTriangles(const TrianglesCommand& command);
    void stencil(const StencilCommand& command);
    void flush();
    // Sends the pending quads, counting why they could not wait (a member of breaks_).
    void breakBatch(std::uint64_t BatchBreaks::*cause);
    void applyClipContent();
    bool inMask() const { return maskPhase_ && !clips_.empty(); }

    GLDialect dialect_;
    Color4F clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float projection_[16] = {};
    int viewportWidth_ = 0;
    int viewportHeight_ = 0;

    std::unordered_map<const GLProgram*, ProgramEntry> programs_;
    std::unordered_map<const Texture2D*, TextureEntry> textures_;
    RefPtr<GLProgram> alphaTestProgram_;
    std::uint32_t whiteTexture_ = 0;
    std::uint32_t vertexArray_ = 0;
    std::uint32_t vertexBuffer_ = 0;
    std::uint32_t indexBuffer_ = 0;
    std::size_t indexQuads_ = 0;
    std::uint32_t positionArray_ = 0;
    std::uint32_t positionBuffer_ = 0;
    ReducedTarget reduced_;
    bool reducedTargetFailed_ = false;

    QuadBatch batch_;
    std::vector<ClipLevel> clips_;
    bool maskPhase_ = false;

    DrawStats glStats_;
    BatchBreaks breaks_;
    std::uint64_t textureUploads_ = 0;
    double coveredPixels_ = 0.0;
};

}  // namespace qm
