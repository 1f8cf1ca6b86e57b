/*
 * Builds a shader program from two source names and draws it through a command that the renderer
 * runs later. The names are kept so that the program can be made again from them. setPosition and
 * setShader_Size only store values; these become uniforms when onDraw runs, so a change made after
 * draw but before the command runs still counts for that frame. The transform, in contrast, is
 * fixed when draw is called.
 */
#include "game/toolkit/ShaderNode.h"

#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"

namespace {

constexpr const char* kUpdateKey = "ShaderNode::update";
// Framebuffer pixels per frame pixel: no platform we run on has a separate retina scale.
constexpr float kRetinaFactor = 1.0f;

std::string readSource(const std::string& name) {
    qm::FileUtils& files = qm::FileUtils::shared();
    const std::string fullPath = files.fullPathForFilename(name);
    return fullPath.empty() ? std::string() : files.getStringFromFile(fullPath);
}

}  // namespace

qm::RefPtr<ShaderNode> ShaderNode::shaderNodeWithVertex(const std::string& vert, const std::string& frag) {
    qm::RefPtr<ShaderNode> node = qm::make<ShaderNode>();
    if (!node->initWithVertex(vert, frag)) {
        return nullptr;
    }
    return node;
}

bool ShaderNode::initWithVertex(const std::string& vert, const std::string& frag) {
    // Stored before the listener is registered, because a rebuild takes the names from these
    // fields.
    vertFileName_ = vert;
    fragFileName_ = frag;
    // The node's own destruction removes the listener with every other listener bound to it.
    auto recreated = std::make_shared<qm::EventListenerCustom>(
        kRendererRecreatedEvent, [this](qm::EventCustom*) { fnRendererRecreated(); });
    qm::Director::getInstance().getEventDispatcher().addListenerWithSceneGraphPriority(recreated, this);
    // The outcome does not affect the return value: a node can exist without a program, and onDraw
    // then skips the drawing.
    loadShaderVertex(vert, frag);

    const qm::Size visible = qm::Director::getInstance().getVisibleSize();
    resolution_ = visible;
    schedule([this](float dt) { update(dt); }, kUpdateKey);
    setContentSize(visible);
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void ShaderNode::loadShaderVertex(const std::string& vert, const std::string& frag) {
    const std::string fragmentSource = readSource(frag);
    const std::string vertexSource =
        vert.empty() ? std::string(qm::GLProgram::kPositionTextureColorVert) : readSource(vert);
    program_ = qm::GLProgram::createWithByteArrays(vertexSource, fragmentSource);
}

void ShaderNode::fnRendererRecreated() {
    program_.reset();
    loadShaderVertex(vertFileName_, fragFileName_);
}

void ShaderNode::setPosition(qm::Vec2 position) {
    qm::Node::setPosition(position);
    const qm::Director& director = qm::Director::getInstance();
    const qm::Size frame = director.getFrameSize();
    const qm::Size visible = director.getVisibleSize();
    // Each axis has its own factor: a frame 1440 wide over 720 visible gives 2, so x = 360 becomes
    // 720. An empty visible size gives 0 instead of a division by zero. The factors are read only
    // here, so a later change of frame size reaches center_ at the next setPosition.
    const float sx = visible.width > 0.0f ? frame.width / visible.width : 0.0f;
    const float sy = visible.height > 0.0f ? frame.height / visible.height : 0.0f;
    center_ = qm::Vec2(position.x * sx, position.y * sy) * kRetinaFactor;
}

void ShaderNode::draw(qm::Renderer& renderer, const qm::AffineTransform& worldTransform) {
    customCommand_.globalZ = getGlobalZOrder();
    // The transform is copied because the reference may be gone when the command runs. The node is
    // captured as a bare pointer and must still be alive then.
    customCommand_.callback = [this, worldTransform](qm::Renderer& target) {
        onDraw(target, worldTransform);
    };
    renderer.submit(customCommand_);
}

void ShaderNode::onDraw(qm::Renderer& renderer, const qm::AffineTransform& transform) {
    const float w = resolution_.width;
    const float h = resolution_.height;
    // Both triangles share the diagonal from (0, 0) to (w, h) but wind in opposite directions, so
    // face culling would drop one of them.
    vertices_ = {qm::Vec2(0, 0), qm::Vec2(w, 0), qm::Vec2(w, h),
                 qm::Vec2(0, 0), qm::Vec2(0, h), qm::Vec2(w, h)};
    drawTransform_ = transform;
    if (program_) {
        // The program sees pixels of kPixelStep x kPixelStep: its resolution and centre are counted
        // in them, so the picture is the same, only sampled more coarsely.
        const float step = static_cast<float>(kPixelStep);
        // A resolution of 720 x 1280 is passed as 180 x 320, and a centre of (360, 640) as (90,
        // 160). Both must be divided by the same step, or the centre would shift within the
        // picture.
        program_->setUniform(kUniformResolution, {w / step, h / step});
        program_->setUniform(kUniformCenter, {center_.x / step, center_.y / step});
        renderer.drawProgramTriangles(*program_, std::vector<qm::Vec2>(vertices_.begin(), vertices_.end()),
                                      transform, kPixelStep);
    }
    renderer.addDrawStats(1, kVertexCount);
}

void ShaderNode::update(float dt) {
    // Kept for getElapsedTime; onDraw does not pass it to the program.
    time_ += dt;
}
