/*
 * Counts and filters submitted commands, then hands them to the concrete renderer's execute; the
 * recording renderer stores each one in its latest frame and runs custom callbacks, which may
 * submit more.
 */
#include "engine/render/Renderer.h"

#include <type_traits>

namespace qm {

void Renderer::submit(RenderCommand command) {
    bool empty = false;
    std::visit(
        [&](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, QuadsCommand>) {
                empty = c.quads.empty();
                if (!empty) {
                    addDrawStats(1, 4 * c.quads.size());
                }
            } else if constexpr (std::is_same_v<T, TrianglesCommand>) {
                empty = c.vertices.size() < 3;
                if (!empty) {
                    addDrawStats(1, c.vertices.size());
                }
            }
        },
        command);
    if (!empty) {
        execute(command);
    }
}

const std::vector<RenderCommand>& RecordingRenderer::lastCommands() const {
    // An empty list that outlives the call, since a reference is returned.
    static const std::vector<RenderCommand> kNone;
    return commands_.empty() ? kNone : commands_.back();
}

void RecordingRenderer::execute(const RenderCommand& command) {
    ensureFrame();
    // The copy is stored before the callback runs, so commands the callback submits are listed
    // after it.
    commands_.back().push_back(command);
    if (const auto* custom = std::get_if<CustomCommand>(&command); custom != nullptr && custom->callback) {
        custom->callback(*this);
    }
}

}  // namespace qm
