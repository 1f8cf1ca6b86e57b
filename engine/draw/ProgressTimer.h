#pragma once

#include "engine/actions/ActionTargets.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Node.h"

namespace qm {

// Shows part of a sprite by a percentage, 0 to 100 (values outside are clamped). The content size
// is the sprite's, the anchor the middle; the timer's colour and opacity tint the sprite.
//
// Bar type: along each axis the shown fraction is (1 - rate) + rate × percentage / 100 of the
// picture, with `rate` the bar change rate of that axis (0: always whole, 1: follows the
// percentage). The shown window is centred on the midpoint (0..1 of the picture, y up) and pushed
// back inside the picture where it would stick out, so a midpoint of (0, 0.5) with rate (1, 0) fills
// from the left, and (0.5, 0) with rate (0, 1) from the bottom. The radial type is not drawn by this
// engine: it shows the whole sprite when the percentage is above 0 and nothing at 0.
class ProgressTimer : public Node, public ProgressTarget {
public:
    enum class Type { RADIAL, BAR };

    // None without a sprite. Starts as a radial timer at 0 %, midpoint (0.5, 0.5), rate (1, 1).
    static RefPtr<ProgressTimer> create(Sprite* sprite);

    void setPercentage(float percentage) override;
    float getPercentage() const override { return percentage_; }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    // The part of the picture shown, 0..1 of the sprite's picture rect, y up (empty at 0 % where the
    // rates make it so).
    Rect getShownFraction() const;
    // The quad drawn, in node space; none when nothing shows.
    std::vector<Quad> getLocalQuads() const;
    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

protected:
    template <class T, class... Args>
    friend RefPtr<T> make(Args&&... args);
    explicit ProgressTimer(Sprite* sprite);

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0.0f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1.0f, 1.0f};
    bool reverse_ = false;
};

}  // namespace qm
