#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "game/popups/GamePopupMgr.h"

// Base of every popup: a full-screen layer that the popup manager stacks, shows and hides. The body,
// curtain and button builders come with the popups themselves; a popup without a body shows and
// hides plainly, and hiding releases it.
class GamePopupBase : public qm::Layer {
public:
    static qm::RefPtr<GamePopupBase> create();

    virtual void fnCurtainVisible(bool /*show*/) {}
    // The grant of a reward this popup asked for; popups with a bonus override it.
    virtual void fnCompleteWatchRewardADS() {}

    virtual float getPopupOpenDelayTime() const { return PopupOpenDelayTime_; }
    virtual void setPopupOpenDelayTime(float value) { PopupOpenDelayTime_ = value; }
    virtual bool getCloseNoAction() const { return CloseNoAction_; }
    virtual void setCloseNoAction(bool value) { CloseNoAction_ = value; }
    virtual bool getNotGuidePlay() const { return NotGuidePlay_; }
    virtual void setNotGuidePlay(bool value) { NotGuidePlay_ = value; }
    virtual ePOPUP_NUMBER getPopupNumber() const { return PopupNumber_; }
    virtual void setPopupNumber(ePOPUP_NUMBER value) { PopupNumber_ = value; }
    virtual bool getCloseAction() const { return CloseAction_; }
    virtual void setCloseAction(bool value) { CloseAction_ = value; }
    virtual bool getNotAlphaAction() const { return NotAlphaAction_; }
    virtual void setNotAlphaAction(bool value) { NotAlphaAction_ = value; }

    // Showing and hiding with the popup sounds; hiding a popup without a body releases it.
    void setVisible(bool visible) override;

    // Only the top popup takes input (the manager decides).
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    // The body's rectangle in the popup's space; zero without a body.
    qm::Rect fnGetPopupRect() const { return qm::Rect(); }

protected:
    GamePopupBase() = default;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    float PopupOpenDelayTime_ = 0.0f;
    bool CloseNoAction_ = false;
    bool NotGuidePlay_ = false;
    ePOPUP_NUMBER PopupNumber_ = POPUP_NONE;
    bool CloseAction_ = false;
    bool NotAlphaAction_ = false;
    bool touchEnabled_ = true;
};
