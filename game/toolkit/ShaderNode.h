#pragma once

#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/GLProgram.h"
#include "engine/render/RenderCommand.h"
#include "engine/scene/Node.h"

namespace qm {
class Renderer;
}

// A full-screen node that draws a fragment shader over two triangles, for the animated water behind
// the board. The shader gets "resolution" (the size drawn, in points) and "center" (the node's
// position in framebuffer pixels); the engine supplies its time uniform.
class ShaderNode : public qm::Node {
public:
    // The engine's notice that the rendering context was made anew; programs must be rebuilt.
    static constexpr const char* kRendererRecreatedEvent = "event_renderer_recreated";
    static constexpr const char* kUniformResolution = "resolution";
    static constexpr const char* kUniformCenter = "center";
    static constexpr int kVertexCount = 6;
    // The water's bands change slowly across the screen: the program runs once for each block of
    // kPixelStep x kPixelStep pixels, a sixteenth of the work, and the blocks are blended smoothly.
    static constexpr int kPixelStep = 4;

    // An empty vertex name takes the engine's standard position-texture-colour vertex shader.
    static qm::RefPtr<ShaderNode> shaderNodeWithVertex(const std::string& vert, const std::string& frag);

    bool initWithVertex(const std::string& vert, const std::string& frag);
    // Reads the sources (a missing file reads as empty source) and makes the node's program of them.
    void loadShaderVertex(const std::string& vert, const std::string& frag);
    // Drops the program and builds it again from the stored file names.
    void fnRendererRecreated();

    using qm::Node::setPosition;
    // Also moves the shader centre: the position in framebuffer pixels.
    void setPosition(qm::Vec2 position) override;
    // Submits one custom command at the node's global z-order; it runs onDraw.
    void draw(qm::Renderer& renderer, const qm::AffineTransform& worldTransform) override;
    // Counts the time the node has run.
    virtual void update(float dt);
    void setShader_Size(qm::Size size) { resolution_ = size; }

    qm::Vec2 getShaderCenter() const { return center_; }
    qm::Size getShaderSize() const { return resolution_; }
    const std::string& getVertexFileName() const { return vertFileName_; }
    const std::string& getFragmentFileName() const { return fragFileName_; }
    qm::GLProgram* getGLProgram() const { return program_.get(); }
    float getElapsedTime() const { return time_; }

    // What the last onDraw handed to the program: the vertex attribute "a_position" (two floats per
    // vertex, not normalised, tightly packed) of two triangles covering the resolution, drawn with
    // this transform.
    const std::array<qm::Vec2, kVertexCount>& getVertices() const { return vertices_; }
    const qm::AffineTransform& getDrawTransform() const { return drawTransform_; }

protected:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);
    ShaderNode() = default;

    void onDraw(qm::Renderer& renderer, const qm::AffineTransform& transform);

private:
    qm::Vec2 center_;
    qm::Size resolution_;
    std::string vertFileName_;
    std::string fragFileName_;
    qm::CustomCommand customCommand_;
    qm::RefPtr<qm::GLProgram> program_;
    float time_ = 0.0f;
    std::array<qm::Vec2, kVertexCount> vertices_{};
    qm::AffineTransform drawTransform_;
};
