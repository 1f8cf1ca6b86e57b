/*
 * Changes a node's position, scale, rotation, opacity or progress over a duration. Actions that
 * begin from the target's current state read it in startWithTarget(), and update() then sets a
 * value computed from the start, the end and t alone, so uneven or skipped steps leave no error
 * behind. The move, jump, Bezier and rotate actions with an absolute goal build on the relative
 * ones: they let the base class capture the start and then replace the end. clone() passes on the
 * configured values and not the captured start, so a copy reads its own target afresh.
 */
#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionTargets.h"
#include "engine/scene/Node.h"

namespace qm {

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return make<MoveBy>(duration, delta);
}

MoveBy::MoveBy(float duration, Vec2 delta) : ActionInterval(duration), delta_(delta) {}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        // Read again at every start, so under a repeating action each round moves on by delta_
        // from where the previous one ended.
        start_ = target->getPosition();
        end_ = start_ + delta_;
    }
}

void MoveBy::update(float t) {
    if (Node* target = getTarget()) {
        target->setPosition(interpolate(start_, end_, t));
    }
}

RefPtr<Action> MoveBy::clone() const {
    return create(getDuration(), delta_);
}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return make<MoveTo>(duration, position);
}

// The zero offset given to the base class is only a filler; startWithTarget() replaces the end it
// leads to.
MoveTo::MoveTo(float duration, Vec2 position) : MoveBy(duration, Vec2()), position_(position) {}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Has to follow the base call, which sets end_ to the start plus the zero offset.
    end_ = position_;
}

RefPtr<Action> MoveTo::clone() const {
    return create(getDuration(), position_);
}

RefPtr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return make<JumpBy>(duration, delta, height, jumps);
}

// A count below 1 is raised to 1, so there is at least one hop and the height has an effect.
JumpBy::JumpBy(float duration, Vec2 delta, float height, int jumps)
    : ActionInterval(duration), delta_(delta), height_(height), jumps_(std::max(jumps, 1)) {}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getPosition();
        end_ = start_ + delta_;
    }
}

void JumpBy::update(float t) {
    Node* target = getTarget();
    if (!target) {
        return;
    }
    // Each hop is a parabola over its share of the time: 0 at both ends, `height` half-way.
    const float hop = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // The hop is added on top of the straight path. With 2 jumps and a height of 50, t = 0.25
    // gives hop 0.5 and adds the full 50; at t = 0.5 and t = 1 hop is 0, so the node is back on
    // the line and ends exactly on end_.
    Vec2 position = interpolate(start_, end_, t);
    position.y += height_ * 4.0f * hop * (1.0f - hop);
    target->setPosition(position);
}

RefPtr<Action> JumpBy::clone() const {
    return create(getDuration(), delta_, height_, jumps_);
}

RefPtr<JumpTo> JumpTo::create(float duration, Vec2 position, float height, int jumps) {
    return make<JumpTo>(duration, position, height, jumps);
}

JumpTo::JumpTo(float duration, Vec2 position, float height, int jumps)
    : JumpBy(duration, Vec2(), height, jumps), position_(position) {}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Replaces the end that the base class derived from a zero offset; start_ keeps the captured
    // position.
    end_ = position_;
}

RefPtr<Action> JumpTo::clone() const {
    return create(getDuration(), position_, height(), jumps());
}

RefPtr<BezierBy> BezierBy::create(float duration, const BezierConfig& config) {
    return make<BezierBy>(duration, config);
}

BezierBy::BezierBy(float duration, const BezierConfig& config) : ActionInterval(duration), config_(config) {}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getPosition();
        // The configured offsets become points in the parent's space here. config_ itself stays
        // unchanged, so a restart or a clone works from the original offsets.
        path_ = {start_ + config_.controlPoint1, start_ + config_.controlPoint2,
                 start_ + config_.endPosition};
    }
}

void BezierBy::update(float t) {
    Node* target = getTarget();
    if (!target) {
        return;
    }
    // The cubic Bernstein weights, which add up to 1. At t = 0.5 they are 0.125, 0.375, 0.375 and
    // 0.125; at t = 1 the first three are 0 and the last is 1, so the path ends on its end point.
    const float u = 1.0f - t;
    const float w0 = u * u * u;
    const float w1 = 3.0f * t * u * u;
    const float w2 = 3.0f * t * t * u;
    const float w3 = t * t * t;
    target->setPosition(start_ * w0 + path_.controlPoint1 * w1 + path_.controlPoint2 * w2 +
                        path_.endPosition * w3);
}

RefPtr<Action> BezierBy::clone() const {
    return create(getDuration(), config_);
}

RefPtr<BezierTo> BezierTo::create(float duration, const BezierConfig& config) {
    return make<BezierTo>(duration, config);
}

BezierTo::BezierTo(float duration, const BezierConfig& config) : BezierBy(duration, config) {}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // The configured points are already in the parent's space, so they replace the shifted ones
    // from the base call; only start_ is kept from it.
    path_ = config();
}

RefPtr<Action> BezierTo::clone() const {
    return create(getDuration(), config());
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return make<ScaleTo>(duration, sx, sy);
}

ScaleTo::ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        // The axes are captured and blended separately, so a target that starts with uneven scales
        // still reaches both end values together.
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (Node* target = getTarget()) {
        target->setScale(interpolate(startX_, endX_, t), interpolate(startY_, endY_, t));
    }
}

RefPtr<Action> ScaleTo::clone() const {
    return create(getDuration(), endX_, endY_);
}

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return make<RotateBy>(duration, degrees);
}

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), degrees_(degrees) {}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getRotation();
        // Not wrapped to a single turn, so 720 degrees really turns the target twice.
        end_ = start_ + degrees_;
    }
}

void RotateBy::update(float t) {
    if (Node* target = getTarget()) {
        target->setRotation(interpolate(start_, end_, t));
    }
}

RefPtr<Action> RotateBy::clone() const {
    return create(getDuration(), degrees_);
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return make<RotateTo>(duration, degrees);
}

// The base class gets a turn of zero. degrees_ here is this class's own field, the absolute angle
// to end on, apart from the base's field of the same name.
RotateTo::RotateTo(float duration, float degrees) : RotateBy(duration, 0.0f), degrees_(degrees) {}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // Drops whole turns from the start angle, so a node that has spun many times does not unwind
    // them. The sign is kept: -730 becomes -10.
    start_ = std::fmod(start_, 360.0f);
    // Picks the shorter way round. fmod leaves a difference between -360 and 360, so one
    // correction brings it within 180 either way. From 350 to 10 the difference is -340, which
    // becomes a turn of 20, and the node goes from 350 to 370.
    float turn = std::fmod(degrees_ - start_, 360.0f);
    if (turn > 180.0f) {
        turn -= 360.0f;
    } else if (turn < -180.0f) {
        turn += 360.0f;
    }
    end_ = start_ + turn;
}

// The last step sets the requested angle itself, since end_ may differ from it by whole turns: in
// a turn from 350 to 10 it is 370, but the node ends on 10.
void RotateTo::update(float t) {
    if (t < 1.0f) {
        RotateBy::update(t);
    } else if (Node* target = getTarget()) {
        target->setRotation(degrees_);
    }
}

RefPtr<Action> RotateTo::clone() const {
    return create(getDuration(), degrees_);
}

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

FadeTo::FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        start_ = target->getOpacity();
    }
}

void FadeTo::update(float t) {
    if (Node* target = getTarget()) {
        // Blended in float and rounded only when it is set: from 255 to 0, t = 0.5 gives 127.5,
        // which becomes 128. For t from 0 to 1 the value stays within 0 to 255, so the narrowing
        // cast loses nothing.
        const float value = interpolate(static_cast<float>(start_), static_cast<float>(end_), t);
        target->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
    }
}

RefPtr<Action> FadeTo::clone() const {
    return create(getDuration(), end_);
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return make<FadeIn>(duration);
}

FadeIn::FadeIn(float duration) : FadeTo(duration, 255) {}

RefPtr<Action> FadeIn::clone() const {
    return create(getDuration());
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return make<FadeOut>(duration);
}

FadeOut::FadeOut(float duration) : FadeTo(duration, 0) {}

RefPtr<Action> FadeOut::clone() const {
    return create(getDuration());
}

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float from, float to) {
    return make<ProgressFromTo>(duration, from, to);
}

ProgressFromTo::ProgressFromTo(float duration, float from, float to)
    : ActionInterval(duration), from_(from), to_(to) {}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Gives null for a null target and for a node that is not a ProgressTarget; update() then does
    // nothing.
    progress_ = dynamic_cast<ProgressTarget*>(target);
}

void ProgressFromTo::stop() {
    // Cleared on stop so that a later update() can't reach a node that may be gone by then.
    progress_ = nullptr;
    ActionInterval::stop();
}

void ProgressFromTo::update(float t) {
    if (progress_) {
        progress_->setPercentage(interpolate(from_, to_, t));
    }
}

RefPtr<Action> ProgressFromTo::clone() const {
    return create(getDuration(), from_, to_);
}

RefPtr<ProgressTo> ProgressTo::create(float duration, float percentage) {
    return make<ProgressTo>(duration, percentage);
}

// The start of 0 is a filler until startWithTarget() reads the real percentage.
ProgressTo::ProgressTo(float duration, float percentage) : ProgressFromTo(duration, 0.0f, percentage) {}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    if (const ProgressTarget* progress = progressTarget()) {
        // Overwrites the base's start value at each start, so a restart goes on from the
        // percentage shown at that moment. Without a progress target from_ is left alone and is
        // not used by update().
        from_ = progress->getPercentage();
    }
}

RefPtr<Action> ProgressTo::clone() const {
    // Only the end is passed on, because from_ belongs to the current run.
    return create(getDuration(), to_);
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return make<DelayTime>(duration);
}

// The duration is all it has; in a Sequence it pushes back the start offsets of the parts that
// follow.
DelayTime::DelayTime(float duration) : ActionInterval(duration) {}

RefPtr<Action> DelayTime::clone() const {
    return create(getDuration());
}

}  // namespace qm
