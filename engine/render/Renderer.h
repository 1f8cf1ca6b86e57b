#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"

namespace qm {

class Node;

// What draws a frame. The Director opens a frame, hands it every node of the draw order (willDraw,
// then the node's own draw), and closes it.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // Called for each node just before its draw, with its world transform.
    virtual void willDraw(const Node& /*node*/, const AffineTransform& /*worldTransform*/) {}

protected:
    Renderer() = default;
};

// Remembers which nodes each frame drew, in order, so tests can check what draws over what.
class RecordingRenderer : public Renderer {
public:
    void beginFrame() override { frames_.emplace_back(); }
    void endFrame() override {}
    void willDraw(const Node& node, const AffineTransform& /*worldTransform*/) override {
        if (frames_.empty()) {
            frames_.emplace_back();
        }
        frames_.back().push_back(&node);
    }

    std::size_t frameCount() const { return frames_.size(); }
    // Nodes of the latest frame; empty before the first frame.
    std::vector<const Node*> lastFrame() const {
        return frames_.empty() ? std::vector<const Node*>{} : frames_.back();
    }
    const std::vector<std::vector<const Node*>>& frames() const { return frames_; }
    void clear() { frames_.clear(); }

private:
    std::vector<std::vector<const Node*>> frames_;
};

}  // namespace qm
