#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace qm {

// A shader program from GLSL ES 3.00 source. Headless it only keeps the sources and the uniform
// values set on it; the GL backend compiles and links it when a context exists and records the
// outcome here.
class GLProgram : public Ref {
public:
    // Vertex attributes of the standard programs.
    static constexpr const char* kAttributePosition = "a_position";
    static constexpr const char* kAttributeColor = "a_color";
    static constexpr const char* kAttributeTexCoord = "a_texCoord";
    // Uniforms the engine sets on every program that declares them: the projection (world to clip
    // space), the texture unit, and the time in seconds since the director started.
    static constexpr const char* kUniformMvpMatrix = "u_MVPMatrix";
    static constexpr const char* kUniformTexture = "u_texture";
    static constexpr const char* kUniformTime = "u_time";

    // Position, texture coordinates and colour: the vertex stage of sprites, labels and particles.
    static const char* const kPositionTextureColorVert;
    static const char* const kPositionTextureColorFrag;
    // Position and colour only: draw nodes.
    static const char* const kPositionColorVert;
    static const char* const kPositionColorFrag;

    static RefPtr<GLProgram> createWithByteArrays(const std::string& vertexSource,
                                                  const std::string& fragmentSource);
    // The shared standard programs.
    static GLProgram* positionTextureColor();
    static GLProgram* positionColor();

    const std::string& getVertexSource() const { return vertex_; }
    const std::string& getFragmentSource() const { return fragment_; }

    // GL backend state: compiled and linked (with the program name) or failed (with the log).
    enum class State { PENDING, COMPILED, FAILED };
    State getState() const { return state_; }
    bool isCompiled() const { return state_ == State::COMPILED; }
    void setCompiled(std::uint32_t programName) {
        state_ = State::COMPILED;
        name_ = programName;
        log_.clear();
    }
    void setFailed(std::string log) {
        state_ = State::FAILED;
        name_ = 0;
        log_ = std::move(log);
    }
    // Back to PENDING, for instance when the GL context was lost.
    void reset() {
        state_ = State::PENDING;
        name_ = 0;
    }
    std::uint32_t getName() const { return name_; }
    const std::string& getLog() const { return log_; }

    // Uniform values applied before the program draws (1 to 4 floats each).
    void setUniform(const std::string& name, std::vector<float> values) {
        uniforms_[name] = std::move(values);
    }
    const std::map<std::string, std::vector<float>>& getUniforms() const { return uniforms_; }

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    GLProgram(std::string vertexSource, std::string fragmentSource);

private:
    std::string vertex_;
    std::string fragment_;
    State state_ = State::PENDING;
    std::uint32_t name_ = 0;
    std::string log_;
    std::map<std::string, std::vector<float>> uniforms_;
};

}  // namespace qm
