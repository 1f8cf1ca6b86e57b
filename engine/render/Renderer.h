#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/RenderCommand.h"

namespace qm {

class GLProgram;
class Node;

// What a frame drew, whatever draws it: one draw call per quads, triangles or reported custom
// command, and the vertices sent (four per quad, three per triangle).
struct DrawStats {
    std::uint64_t drawCalls = 0;
    std::uint64_t vertices = 0;

    constexpr bool operator==(const DrawStats&) const = default;
};

// What draws a frame. The Director opens a frame, hands it every node of the draw order (willDraw,
// then the node's own draw, in which the node submits its commands), and closes it.
//
// Commands are plain data; the textures and programs they point at are owned elsewhere and stay
// valid until the end of the frame.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame: the statistics of the previous frame are kept until now.
    void beginFrame() {
        stats_ = {};
        onBeginFrame();
    }
    void endFrame() { onEndFrame(); }
    // Called for each node just before its draw, with its world transform.
    virtual void willDraw(const Node& /*node*/, const AffineTransform& /*worldTransform*/) {}

    // Takes a command of the current frame. Empty quads or triangles commands are dropped.
    void submit(RenderCommand command);
    // For custom commands: what their callback drew.
    void addDrawStats(std::uint64_t drawCalls, std::uint64_t vertices) {
        stats_.drawCalls += drawCalls;
        stats_.vertices += vertices;
    }
    // For custom commands: draws the positions (two floats each, in the space of `transform`) as
    // triangles with the program, after setting its uniforms. With a pixelStep above 1 the program
    // runs once for each pixelStep x pixelStep block of pixels (gl_FragCoord counts blocks) and its
    // picture is scaled up over the pixels, smoothly: for programs whose picture changes slowly
    // across the screen, at a fraction of the cost. Headless renderers draw nothing; the caller
    // still reports what it drew through addDrawStats.
    virtual void drawProgramTriangles(const GLProgram& /*program*/, const std::vector<Vec2>& /*positions*/,
                                      const AffineTransform& /*transform*/, int /*pixelStep*/) {}
    // Statistics of the current (or, after endFrame, the last) frame.
    const DrawStats& getDrawStats() const { return stats_; }

protected:
    Renderer() = default;
    virtual void onBeginFrame() {}
    virtual void onEndFrame() {}
    // Draws (or records) one command; the statistics are already counted for quads and triangles.
    virtual void execute(const RenderCommand& command) = 0;

private:
    DrawStats stats_;
};

// A renderer that draws nothing: headless runs without a recorder.
class NullRenderer : public Renderer {
protected:
    void execute(const RenderCommand& /*command*/) override {}
};

// Remembers which nodes each frame drew and the commands they submitted, in order, so tests can
// check what draws over what. Custom commands have their callback run (as a GL renderer would).
class RecordingRenderer : public Renderer {
public:
    void willDraw(const Node& node, const AffineTransform& /*worldTransform*/) override {
        ensureFrame();
        frames_.back().push_back(&node);
    }

    std::size_t frameCount() const { return frames_.size(); }
    // Nodes of the latest frame; empty before the first frame.
    std::vector<const Node*> lastFrame() const {
        return frames_.empty() ? std::vector<const Node*>{} : frames_.back();
    }
    const std::vector<std::vector<const Node*>>& frames() const { return frames_; }
    // Commands of the latest frame (or of the commands submitted outside a frame).
    const std::vector<RenderCommand>& lastCommands() const;

    // Triangles custom commands drew with their own program, across all frames.
    struct ProgramDraw {
        const GLProgram* program;
        std::vector<Vec2> positions;
        AffineTransform transform;
        int pixelStep;
    };
    void drawProgramTriangles(const GLProgram& program, const std::vector<Vec2>& positions,
                              const AffineTransform& transform, int pixelStep) override {
        programDraws_.push_back({&program, positions, transform, pixelStep});
    }
    const std::vector<ProgramDraw>& programDraws() const { return programDraws_; }
    void clear() {
        frames_.clear();
        commands_.clear();
        programDraws_.clear();
    }

protected:
    void onBeginFrame() override {
        frames_.emplace_back();
        commands_.emplace_back();
    }
    void execute(const RenderCommand& command) override;

private:
    void ensureFrame() {
        if (frames_.empty()) {
            frames_.emplace_back();
            commands_.emplace_back();
        }
    }

    std::vector<std::vector<const Node*>> frames_;
    std::vector<std::vector<RenderCommand>> commands_;
    std::vector<ProgramDraw> programDraws_;
};

}  // namespace qm
