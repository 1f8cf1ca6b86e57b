#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/draw/Scale9Sprite.h"
#include "engine/draw/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "game/popups/GamePopupMgr.h"

// Base of every popup: a full-screen layer with a dimming curtain, a framed body that springs open
// and shut, a close button and the popup's own content, all of it added to the body. A concrete
// popup builds its frame in its constructor (curtain, body, then buttons) and its content in its
// own fnInit.
class GamePopupBase : public qm::Layer {
public:
    // The size of every popup's title text.
    static constexpr float kTitleFontSize = 44.0f;

    // A popup without a body: it shows and hides at once, and hiding releases it.
    static qm::RefPtr<GamePopupBase> create();

    virtual void fnCreateCurtain();
    virtual void fnCreatePopupBG(const std::string& title, qm::Size size, qm::Color3B bodyColour,
                                 float headerHeight, qm::Color3B headerColour);
    virtual void fnCreatePopupRibonBG(const std::string& title, qm::Size size, bool bigRibbon,
                                      qm::Color3B bodyColour);
    virtual void fnCreateScroll(qm::Size size, qm::Vec2 position, float itemMargin,
                                qm::ScrollView::Direction direction);
    virtual void fnCurtainVisible(bool show);
    virtual void fnTwoBtnCreate();
    virtual void fnOneBtnBGCreate(const std::string& image);
    // Toggles two optional marker nodes that no popup creates.
    virtual void fnADSActivity(bool show);
    // The grant of a bonus this popup asked for; popups with a bonus override it.
    virtual void fnCompleteWatchRewardADS() {}

    virtual qm::Button* getOKBtn() const { return OKBtn_.get(); }
    virtual void setOKBtn(qm::Button* button) { OKBtn_ = qm::RefPtr<qm::Button>(button); }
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

    // The animated show and hide with the popup sounds (see fnPopupOpenAction and fnHideAction).
    void setVisible(bool visible) override;

    void fnPopupOpenAction(qm::Node* node);
    void fnPopupCloseAction(qm::Node* node);
    void fnHideAction();
    // Switches every list this popup made on while its layer has input, off otherwise.
    void fnScrollEnable();
    // The body's rectangle in the popup's space; zero without a body.
    qm::Rect fnGetPopupRect() const;

    // The layer's input: only the top popup has it (the manager decides). Touches follow the
    // manager's touch scope; this flag switches the popup's lists.
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }

    qm::Sprite* getCurtain() const { return curtain_.get(); }
    qm::Scale9Sprite* getBody() const { return body_.get(); }
    qm::Sprite* getRibbon() const { return ribbon_.get(); }
    qm::Scale9Sprite* getHeader() const { return header_.get(); }
    qm::Button* getCloseBtn() const { return closeBtn_.get(); }
    // The list of the last fnCreateScroll; a popup with two lists keeps its own pointers to them.
    qm::ListView* getList() const { return list_.get(); }
    qm::Button* getYesBtn() const { return yesBtn_.get(); }
    qm::Button* getNoBtn() const { return noBtn_.get(); }
    qm::Label* getTitleLabel() const { return titleLabel_.get(); }

    // Whether this popup is the top entry of the stack.
    bool fnIsOnTop() const;

    // The common close handler: the button contract around closing this popup.
    void CBCloseBtn(qm::Ref* sender, qm::TouchEventType type);

protected:
    GamePopupBase();

    // The common contract of a popup button: only the ended event acts, and only when the tutorial
    // is finished and this popup is on top; then "sound/touch2" plays and the action runs. Press
    // feedback follows every event but a rejected ended, and never reaches a button that the action
    // took out of the scene.
    void fnButtonEvent(qm::Ref* sender, qm::TouchEventType type, const std::function<void()>& action);
    // A reward offer button: the same guards, then the bonus is asked for on this popup's number.
    void fnRewardButtonEvent(qm::Ref* sender, qm::TouchEventType type);
    // Binds a button's events to the common contract around the action.
    void fnBindButton(qm::Button* button, std::function<void()> action);
    // Binds a button's events to one of the popup's own handlers.
    template <class Popup>
    void fnBindHandler(qm::Button* button, void (Popup::*handler)(qm::Ref*, qm::TouchEventType)) {
        if (button != nullptr) {
            button->addTouchEventListener([this, handler](qm::Ref* sender, qm::TouchEventType type) {
                (static_cast<Popup*>(this)->*handler)(sender, type);
            });
        }
    }
    // The close handler's common step: close this popup.
    void fnCloseSelf();
    // Whether a button event acts: the ended event, the tutorial finished, this popup on top.
    bool fnButtonActs(qm::TouchEventType type) const;
    static void fnPlayTouchSound();

    // The frames most popups share: the curtain, then a body with the green header band or with the
    // small ribbon, titled with a language text.
    void fnCreateHeaderFrame(int titleText, qm::Size size);
    void fnCreateRibbonFrame(int titleText, qm::Size size);
    // A row of a popup's list: a flat grey button of the given size whose tag is the row index, its
    // icon at the left and its label (size 34, anchored middle-left at labelAt). Members are null
    // where an element could not be made; the button is null without a list.
    struct tagLISTROW {
        qm::Button* button = nullptr;
        qm::Sprite* icon = nullptr;
        qm::Label* label = nullptr;
    };
    tagLISTROW fnAppendListRow(qm::Size size, int index, const std::string& iconFrame,
                               const std::string& text, qm::Vec2 labelAt);

    // What fnInit adds goes through fnAddContent, so that the next fnInit (a popup reopened from
    // lower in the stack) first takes it away with fnClearContent.
    void fnAddContent(qm::Node* parent, qm::Node* node, int zOrder = 0);
    void fnClearContent();
    // A centred language text of the default font, anchored at its middle, added as content.
    qm::Label* fnAddBodyText(int textIndex, float size, qm::Vec2 position);
    // Takes the body with all its content off the popup at once; from then on the popup shows and
    // hides without animation.
    void fnRemoveBody();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnCreateBody(qm::Size size, qm::Color3B bodyColour);
    void fnCreateCloseBtn();
    qm::RefPtr<qm::Label> fnCreateTitle(const std::string& title) const;
    qm::Node* fnAnimatedNode() const;

    qm::RefPtr<qm::Sprite> curtain_;
    qm::RefPtr<qm::Scale9Sprite> body_;
    qm::RefPtr<qm::Sprite> ribbon_;
    qm::RefPtr<qm::Scale9Sprite> header_;
    qm::RefPtr<qm::Button> closeBtn_;
    qm::RefPtr<qm::ListView> list_;
    std::vector<qm::RefPtr<qm::ListView>> lists_;
    qm::RefPtr<qm::Button> yesBtn_;
    qm::RefPtr<qm::Button> noBtn_;
    qm::RefPtr<qm::Button> OKBtn_;
    qm::RefPtr<qm::Label> titleLabel_;
    std::vector<qm::RefPtr<qm::Node>> content_;

    float PopupOpenDelayTime_ = 0.0f;
    bool CloseNoAction_ = false;
    bool NotGuidePlay_ = false;
    ePOPUP_NUMBER PopupNumber_ = POPUP_NONE;
    bool CloseAction_ = false;
    bool NotAlphaAction_ = false;
    bool touchEnabled_ = true;
};
