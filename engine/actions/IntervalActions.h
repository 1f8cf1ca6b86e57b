#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace qm {

class ProgressTarget;

// Moves the target by `delta` from where it is when the action starts.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    MoveBy(float duration, Vec2 delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    Vec2 start_;
    Vec2 end_;

private:
    Vec2 delta_;
};

// Moves the target to `position` from where it is when the action starts.
class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    MoveTo(float duration, Vec2 position);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

private:
    Vec2 position_;
};

// Moves the target by `delta` in `jumps` parabolic hops of `height` above the straight path.
class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(float duration, Vec2 delta, float height, int jumps);
    JumpBy(float duration, Vec2 delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    float height() const { return height_; }
    int jumps() const { return jumps_; }

    Vec2 start_;
    Vec2 end_;

private:
    Vec2 delta_;
    float height_;
    int jumps_;
};

// Jumps the target to `position` in `jumps` hops of `height`.
class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(float duration, Vec2 position, float height, int jumps);
    JumpTo(float duration, Vec2 position, float height, int jumps);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

private:
    Vec2 position_;
};

// The two control points and the end point of a cubic Bezier path.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Moves the target along a cubic Bezier path whose points are offsets from its position at the
// start.
class BezierBy : public ActionInterval {
public:
    static RefPtr<BezierBy> create(float duration, const BezierConfig& config);
    BezierBy(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    const BezierConfig& config() const { return config_; }

    // The path in the target's parent space, fixed at the start.
    Vec2 start_;
    BezierConfig path_;

private:
    BezierConfig config_;
};

// Moves the target along a cubic Bezier path from its position at the start through the given
// control points to the end point, all in the target's parent space.
class BezierTo : public BezierBy {
public:
    static RefPtr<BezierTo> create(float duration, const BezierConfig& config);
    BezierTo(float duration, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
};

// Scales the target to (sx, sy) from its scale when the action starts.
class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float sx, float sy);
    ScaleTo(float duration, float sx, float sy);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    float endX_;
    float endY_;
    float startX_ = 1.0f;
    float startY_ = 1.0f;
};

// Turns the target by `degrees` (clockwise for positive values) from its rotation at the start.
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    RotateBy(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    float start_ = 0.0f;
    float end_ = 0.0f;

private:
    float degrees_;
};

// Turns the target to `degrees` the short way round: the start angle is first brought into
// (-360, 360) and the turn is at most 180 degrees either way; the rotation ends at exactly
// `degrees`. A turn of 360 degrees by a RotateBy followed by RotateTo(0, 0) thus resets the
// rotation to 0 without a visible jump.
class RotateTo : public RotateBy {
public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    float degrees_;
};

// Fades the target's opacity to `opacity` from its opacity at the start (rounded to the nearest
// step of 0-255 on the way, exact at the end).
class FadeTo : public ActionInterval {
public:
    static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

private:
    std::uint8_t end_;
    std::uint8_t start_ = 255;
};

// Fades the target from its opacity at the start to fully opaque.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration);
    explicit FadeIn(float duration);

    RefPtr<Action> clone() const override;
};

// Fades the target from its opacity at the start to fully transparent.
class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration);
    explicit FadeOut(float duration);

    RefPtr<Action> clone() const override;
};

// Drives the percentage of a ProgressTarget node from `from` to `to`. On a node that is not a
// ProgressTarget it does nothing.
class ProgressFromTo : public ActionInterval {
public:
    static RefPtr<ProgressFromTo> create(float duration, float from, float to);
    ProgressFromTo(float duration, float from, float to);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    ProgressTarget* progressTarget() const { return progress_; }

    float from_;
    float to_;

private:
    ProgressTarget* progress_ = nullptr;
};

// Drives the percentage of a ProgressTarget node from its value at the start to `percentage`.
class ProgressTo : public ProgressFromTo {
public:
    static RefPtr<ProgressTo> create(float duration, float percentage);
    ProgressTo(float duration, float percentage);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
};

// Waits for its duration and changes nothing.
class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration);
    explicit DelayTime(float duration);

    RefPtr<Action> clone() const override;
};

}  // namespace qm
