/*
 * Gives popups a common frame, their opening and closing animation and one path for button
 * presses. The builders hang header, title, buttons and lists on body_, so the body has to be made
 * first; without it they add nothing. setVisible springs the body open or shrinks it away, and
 * after a close fnHideAction hands the popup's number to the popup manager for release. Presses
 * run through fnButtonEvent, which acts only once the tutorial is finished and while the popup is
 * on top of the stack.
 */
#include "game/popups/GamePopupBase.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Director.h"
#include "game/platform/GameADSMgr.h"
#include "game/popups/GamePopupArt.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSound.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr int kPopupSoundVolume = 100;
// Screen positions in this code, such as (360, 640) for the centre, are given in this frame and
// converted to the real size by fnDisPlaySizeToPos.
constexpr qm::Size kDesignFrame{720, 1280};
constexpr float kFadeTime = 0.15f;
// Together with kFadeTime this makes 0.25 s, the length of the closing scale in setVisible (0.15 s
// and 0.1 s), so fading and shrinking end together.
constexpr float kFadeOutDelay = 0.1f;
// As a tint, white leaves a picture in its own colours.
constexpr qm::Color3B kWhite{255, 255, 255};
constexpr qm::Color3B kHeaderGreen{42, 180, 93};
constexpr float kHeaderHeight = 109.0f;

bool tutorialFinished() {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

// The names are sprite frames of loaded sheets, not files of their own.
qm::RefPtr<qm::Button> makeFrameButton(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
    return GameButtonMgr::getShareGameButtonMgr()->fnCreateBtn(normal, pressed, disabled,
                                                               qm::TextureResType::PLIST, false);
}

// The engine's sprites draw their picture at its own size whatever their content size, so the
// one-pixel fills are scaled over the area they cover.
void stretchOver(qm::Node* node, qm::Size size) {
    // A picture of 1 x 1 over 720 x 1280 gets the scales 720 and 1280. A null node or an empty
    // picture is left alone, which also avoids dividing by zero.
    const qm::Size own = node != nullptr ? node->getContentSize() : qm::Size();
    if (own.width > 0 && own.height > 0) {
        node->setScale(size.width / own.width, size.height / own.height);
    }
}

}  // namespace

qm::RefPtr<GamePopupBase> GamePopupBase::create() {
    return qm::make<GamePopupBase>();
}

// Spans the visible screen from its lower left corner, so the positions of direct children are
// screen positions. The frame is left to the builders.
GamePopupBase::GamePopupBase() {
    setContentSize(qm::Director::getInstance().getVisibleSize());
    setAnchorPoint(qm::Vec2(0, 0));
    setIgnoreAnchorPointForPosition(false);
    setPosition(qm::Vec2(0, 0));
}

// --- builders --------------------------------------------------------------------------------------

void GamePopupBase::fnCreateCurtain() {
    // A one-pixel picture, tinted dark grey and about 70% opaque (178 of 255), dims what lies
    // behind the popup.
    curtain_ = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("1px.png", false);
    if (!curtain_) {
        return;
    }
    curtain_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    curtain_->setPosition(GameMath::fnDisPlaySizeToPos(getContentSize(), qm::Vec2(360, 640), kDesignFrame));
    // Twice the screen, so that the soft rim of the scaled-up pixel falls outside it.
    const qm::Size screen = getContentSize();
    stretchOver(curtain_.get(), qm::Size(2 * screen.width, 2 * screen.height));
    curtain_->setColor(qm::Color3B{51, 51, 51});
    curtain_->setOpacity(178);
    // Below the body, which is added at -1.
    addChild(curtain_.get(), -2);
}

// The rect is the part of the picture that stretches, so the corners keep their shape at any size.
// If the picture is missing, body_ stays null and the other builders give up.
void GamePopupBase::fnCreateBody(qm::Size size, qm::Color3B bodyColour) {
    body_ = GameImageMgr::getShareGameImageMgr()->fnScale9SpriteCreateImgAtCash(
        "popup_bottom.png", qm::Rect(37, 40, 51, 48), false);
    if (!body_) {
        return;
    }
    body_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    body_->setPosition(GameMath::fnDisPlaySizeToPos(getContentSize(), qm::Vec2(360, 632), kDesignFrame));
    body_->setContentSize(size);
    // The size stays in design units and the scale adapts it to the screen, so children of the
    // body are placed in design units too and scale along with it.
    body_->setScale(GameMath::fnScreenViewSizeScale());
    body_->setColor(bodyColour);
    addChild(body_.get(), -1);
}

// Leaves position and parent to the caller, since the title sits on the body in one frame and on
// the ribbon in the other.
qm::RefPtr<qm::Label> GamePopupBase::fnCreateTitle(const std::string& title) const {
    qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
        title, "", kTitleFontSize, qm::Size(), qm::TextHAlignment::CENTER, qm::TextVAlignment::CENTER, false);
    if (label) {
        label->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        label->setTextColor(qm::Color4B{255, 255, 255, 255});
    }
    return label;
}

void GamePopupBase::fnCreateCloseBtn() {
    closeBtn_ = makeFrameButton("close.png", "close.png", "");
    if (!closeBtn_ || !body_) {
        return;
    }
    const qm::Size bodySize = body_->getContentSize();
    closeBtn_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    // Close to the upper right corner: on a body of 593 x 791 at about (581, 783). The listener is
    // not bound here.
    closeBtn_->setPosition(qm::Vec2(0.98f * bodySize.width, 0.99f * bodySize.height));
    body_->addChild(closeBtn_.get());
}

// A header height of 0 leaves the header out, and the title is then centred on the body's top
// edge. An empty title makes no label.
void GamePopupBase::fnCreatePopupBG(const std::string& title, qm::Size size, qm::Color3B bodyColour,
                                    float headerHeight, qm::Color3B headerColour) {
    fnCreateBody(size, bodyColour);
    if (!body_) {
        return;
    }
    const qm::Size bodySize = body_->getContentSize();
    if (headerHeight > 0) {
        header_ = GameImageMgr::getShareGameImageMgr()->fnScale9SpriteCreateImgAtCash(
            "popup_bottom_02.png", qm::Rect(38, 28, 35, 36), false);
        if (header_) {
            header_->setAnchorPoint(qm::Vec2(0, 1));
            // Hangs from its upper left corner, 5 above the body's top edge.
            header_->setPosition(qm::Vec2(0, bodySize.height + 5));
            header_->setContentSize(qm::Size(bodySize.width, headerHeight));
            header_->setColor(headerColour);
            body_->addChild(header_.get());
        }
    }
    fnCreateCloseBtn();
    if (!title.empty()) {
        titleLabel_ = fnCreateTitle(title);
        if (titleLabel_) {
            // The middle of the header's height: with a body 800 high and a header of 109 that is
            // 745.5.
            titleLabel_->setPosition(qm::Vec2(bodySize.width / 2, bodySize.height - headerHeight / 2));
            body_->addChild(titleLabel_.get());
        }
    }
}

// The title is a child of the ribbon, so without the ribbon picture there is no title either; the
// close button is made in both cases.
void GamePopupBase::fnCreatePopupRibonBG(const std::string& title, qm::Size size, bool bigRibbon,
                                         qm::Color3B bodyColour) {
    fnCreateBody(size, bodyColour);
    if (!body_) {
        return;
    }
    const qm::Size bodySize = body_->getContentSize();
    ribbon_ = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash(
        bigRibbon ? "popup_ribon_big.png" : "popup_ribon.png", false);
    if (ribbon_) {
        ribbon_->setAnchorPoint(qm::Vec2(0.5f, 0));
        // The ribbon's lower edge lies 115 below the body's top edge, on a body 791 high at 676,
        // and the rest of it rises from there.
        ribbon_->setPosition(qm::Vec2(bodySize.width / 2, bodySize.height - 115));
        body_->addChild(ribbon_.get());
        if (!title.empty()) {
            titleLabel_ = fnCreateTitle(title);
            if (titleLabel_) {
                // Measured from the ribbon's own lower edge; the two pictures carry the title at
                // different heights.
                titleLabel_->setPosition(
                    qm::Vec2(ribbon_->getContentSize().width / 2, bigRibbon ? 138.0f : 105.0f));
                ribbon_->addChild(titleLabel_.get());
            }
        }
    }
    fnCreateCloseBtn();
}

// Size and position are in the body's coordinates. May be called more than once, for several lists
// on one body.
void GamePopupBase::fnCreateScroll(qm::Size size, qm::Vec2 position, float itemMargin,
                                   qm::ScrollView::Direction direction) {
    if (!body_) {
        return;
    }
    list_ = qm::ListView::create();
    list_->setDirection(direction);
    list_->setBounceEnabled(true);
    list_->setContentSize(size);
    list_->setScrollBarPositionFromCorner(qm::Vec2(7, 7));
    list_->setItemsMargin(itemMargin);
    list_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    list_->setPosition(position);
    list_->setScrollBarEnabled(false);
    body_->addChild(list_.get());
    // Lists that a new fnInit took away are forgotten.
    std::erase_if(lists_,
                  [this](const qm::RefPtr<qm::ListView>& list) { return list->getParent() != body_.get(); });
    // list_ is the newest list, the one fnAppendListRow fills, while lists_ holds all that are
    // still on the body, for fnScrollEnable.
    lists_.push_back(list_);
}

void GamePopupBase::fnCurtainVisible(bool show) {
    if (curtain_) {
        // setVisible may have left a delayed Show on the curtain, which would bring it back after
        // it was hidden here.
        curtain_->stopAllActions();
        curtain_->setVisible(show);
    }
}

// Leaves three equal gaps beside and between the buttons. On a body 600 wide with buttons of 210
// each gap is 60, so the centres lie at 165 and 435. If one button cannot be made, the other keeps
// its place.
void GamePopupBase::fnTwoBtnCreate() {
    if (!body_) {
        return;
    }
    noBtn_ = makeFrameButton("button_no.png", "button_no.png", "button_no.png");
    yesBtn_ = makeFrameButton("button_yes.png", "button_yes.png", "button_yes.png");
    const float width = body_->getContentSize().width;
    for (qm::Button* button : {noBtn_.get(), yesBtn_.get()}) {
        if (button == nullptr) {
            continue;
        }
        const qm::Size size = button->getContentSize();
        const float gap = (width - 2 * size.width) / 3;
        const float x = button == noBtn_.get() ? gap + size.width / 2 : width - gap - size.width / 2;
        button->setPosition(qm::Vec2(x, size.height / 2 + 40));
        body_->addChild(button);
    }
}

// The same picture serves all three states, so the pressed action is what shows a touch.
void GamePopupBase::fnOneBtnBGCreate(const std::string& image) {
    if (!body_) {
        return;
    }
    OKBtn_ = makeFrameButton(image, image, image);
    if (!OKBtn_) {
        return;
    }
    OKBtn_->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    OKBtn_->setPosition(qm::Vec2(body_->getContentSize().width / 2, 89));
    OKBtn_->setPressedActionEnabled(true);
    body_->addChild(OKBtn_.get());
}

void GamePopupBase::fnADSActivity(bool /*show*/) {}

// --- showing and hiding ----------------------------------------------------------------------------

qm::Node* GamePopupBase::fnAnimatedNode() const {
    // The node that setVisible scales and fades: the body or, without one during the tutorial, the
    // OK button. Null means there is nothing to animate and the popup switches at once.
    if (body_) {
        return body_.get();
    }
    if (!tutorialFinished() && OKBtn_) {
        return OKBtn_.get();
    }
    return nullptr;
}

// Opens or closes the popup with sound and animation. A close is not finished on return: the layer
// stays visible until fnHideAction runs at the end of the animation.
void GamePopupBase::setVisible(bool visible) {
    // A close that has begun is neither restarted nor turned back.
    if (CloseAction_) {
        return;
    }
    // Lets a single call switch the popup without sound, animation or release; the flag is used up
    // by it.
    if (CloseNoAction_) {
        qm::Layer::setVisible(visible);
        CloseNoAction_ = false;
        return;
    }
    GameSound::getShareGameSound()->fnPlaySoundEffect(visible ? "sound/Popup_open" : "sound/Popup_close",
                                                      kPopupSoundVolume);
    qm::Node* node = fnAnimatedNode();
    if (node == nullptr) {
        qm::Layer::setVisible(visible);
        // With no animation to wait for, the release that fnHideAction would make is due now.
        if (!visible) {
            GamePopupMgr::getShareGamePopupMgr()->fnReleasePopup(PopupNumber_, false, true);
        }
        return;
    }
    // The scale at which the body rests on this screen. The animation factors are relative to it,
    // so the spring ends at the size fnCreateBody gave.
    const float s = GameMath::fnScreenViewSizeScale();
    if (visible) {
        // After the delay the node swings past its size and settles within 0.5 s: 1.07, 0.95,
        // 1.025, then 1 times the resting scale.
        const qm::RefPtr<qm::Sequence> spring = qm::Sequence::create({
            qm::DelayTime::create(PopupOpenDelayTime_).get(),
            qm::ScaleTo::create(0.2f, 1.07f * s).get(),
            qm::ScaleTo::create(0.1f, 0.95f * s).get(),
            qm::ScaleTo::create(0.1f, 1.025f * s).get(),
            qm::ScaleTo::create(0.1f, s).get(),
        });
        if (getChildrenCount() > 0) {
            fnPopupOpenAction(node);
        }
        // Starts from nothing, so the node is not seen at full size during the delay.
        node->setScale(0);
        node->runAction(spring.get());
        // Keeps the screen from darkening before the popup arrives. A curtain that is already
        // switched off is skipped, or the delayed Show would turn it on.
        if (PopupOpenDelayTime_ > 0 && curtain_ && curtain_->isVisible()) {
            curtain_->setVisible(false);
            curtain_->runAction(qm::Sequence::create({qm::DelayTime::create(PopupOpenDelayTime_).get(),
                                                      qm::Show::create().get()})
                                    .get());
        }
        qm::Layer::setVisible(true);
        return;
    }
    // Set before the animation starts, so that further calls during it return at the top.
    CloseAction_ = true;
    if (getChildrenCount() > 0) {
        fnPopupCloseAction(node);
    }
    // Swells slightly for 0.15 s, shrinks to nothing in 0.1 s and only then hides the layer and
    // releases the popup.
    node->runAction(qm::Sequence::create({
                                             qm::ScaleTo::create(0.15f, 1.07f * s).get(),
                                             qm::ScaleTo::create(0.1f, 0).get(),
                                             qm::CallFunc::create([this]() { fnHideAction(); }).get(),
                                         })
                        .get());
}

void GamePopupBase::fnHideAction() {
    if (body_) {
        // The closing animation left the body at scale 0.
        body_->setScale(1);
    }
    // Calls the layer's version, because the popup's own setVisible returns at once while
    // CloseAction_ is set.
    qm::Layer::setVisible(false);
    // Comes last: no member is used after the release.
    GamePopupMgr::getShareGamePopupMgr()->fnReleasePopup(PopupNumber_, false, false);
}

// Fades in the node and everything below it. Each node gets its own action, so this does not rely
// on children taking over their parent's opacity.
void GamePopupBase::fnPopupOpenAction(qm::Node* node) {
    if (node == nullptr) {
        return;
    }
    node->setOpacity(0);
    // With NotAlphaAction_ the body itself stays at opacity 0 while its children still fade in.
    if (node != body_.get() || !NotAlphaAction_) {
        node->runAction(qm::FadeIn::create(kFadeTime).get());
    }
    for (qm::Node* child : node->getChildren()) {
        if (child->getChildrenCount() > 0) {
            fnPopupOpenAction(child);
        }
        child->setOpacity(0);
        child->runAction(qm::FadeIn::create(kFadeTime).get());
    }
}

// The counterpart of fnPopupOpenAction. It starts from the opacity each node has at the moment and
// fades it out after a short delay.
void GamePopupBase::fnPopupCloseAction(qm::Node* node) {
    if (node == nullptr) {
        return;
    }
    // Makes a new sequence for each node, since a running action belongs to one target.
    const auto fadeOut = [] {
        return qm::Sequence::create(
            {qm::DelayTime::create(kFadeOutDelay).get(), qm::FadeOut::create(kFadeTime).get()});
    };
    node->runAction(fadeOut().get());
    for (qm::Node* child : node->getChildren()) {
        if (child->getChildrenCount() > 0) {
            fnPopupCloseAction(child);
        }
        child->runAction(fadeOut().get());
    }
}

// Brings the lists on the body in line with touchEnabled_; call it after that flag changes.
void GamePopupBase::fnScrollEnable() {
    for (const qm::RefPtr<qm::ListView>& list : lists_) {
        list->setEnabled(touchEnabled_);
    }
}

// The area the body covers in the popup's coordinates. A body of 600 x 800 at (360, 632), anchored
// in its middle at scale 1, gives x 60, y 232 and its own size. The current scale counts, so the
// result changes during the animations. Without a body the rect is empty.
qm::Rect GamePopupBase::fnGetPopupRect() const {
    if (!body_) {
        return qm::Rect();
    }
    const qm::Size size = body_->getContentSize();
    const float scale = body_->getScale();
    const qm::Vec2 anchor = body_->getAnchorPoint();
    const qm::Vec2 position = body_->getPosition();
    return qm::Rect(position.x - size.width * scale * anchor.x, position.y - size.height * scale * anchor.y,
                    size.width * scale, size.height * scale);
}

// --- buttons ---------------------------------------------------------------------------------------

bool GamePopupBase::fnIsOnTop() const {
    // An empty stack counts as POPUP_NONE, so back() is not called on an empty vector.
    const std::vector<int>& stack = GamePopupMgr::getShareGamePopupMgr()->getPopupStack();
    return (stack.empty() ? POPUP_NONE : stack.back()) == PopupNumber_;
}

// The common path for touches. An ended press that fnButtonActs accepts plays the sound and runs
// the action, and a refused one stops there without feedback. Other touch events only animate the
// button.
void GamePopupBase::fnButtonEvent(qm::Ref* sender, qm::TouchEventType type,
                                  const std::function<void()>& action) {
    auto* button = dynamic_cast<qm::Button*>(sender);
    // The action may close and release the popup. These references keep the button and the popup
    // alive until the function returns.
    const qm::RefPtr<qm::Button> keepButton(button);
    const qm::RefPtr<GamePopupBase> keepPopup(this);
    if (type == qm::TouchEventType::ENDED) {
        if (!fnButtonActs(type)) {
            return;
        }
        fnPlayTouchSound();
        action();
    }
    // The action may have taken the button off the running scene, and then there is nothing left
    // to animate.
    if (button != nullptr && button->isRunning()) {
        GameButtonMgr::getShareGameButtonMgr()->fnChildrenScale(button, type, false, nullptr);
    }
}

// The popup's number goes along with the request, so the ad manager's popup number can be compared
// afterwards, as GamePopupAnimalUpgrade does.
void GamePopupBase::fnRewardButtonEvent(qm::Ref* sender, qm::TouchEventType type) {
    fnButtonEvent(sender, type,
                  [this] { GameADSMgr::getShareGameADSMgr()->fnWatchRewardADS(PopupNumber_, false); });
}

// Wraps the action in fnButtonEvent, so it inherits the checks, the sound and the feedback. The
// listener holds a plain pointer to the popup, which therefore has to outlive the binding. A null
// button is ignored.
void GamePopupBase::fnBindButton(qm::Button* button, std::function<void()> action) {
    if (button == nullptr) {
        return;
    }
    button->addTouchEventListener(
        [this, action = std::move(action)](qm::Ref* sender, qm::TouchEventType type) {
            fnButtonEvent(sender, type, action);
        });
}

void GamePopupBase::CBCloseBtn(qm::Ref* sender, qm::TouchEventType type) {
    fnButtonEvent(sender, type, [this] { fnCloseSelf(); });
}

void GamePopupBase::fnCloseSelf() {
    GamePopupMgr::getShareGamePopupMgr()->fnClosePopup(PopupNumber_);
}

// A press counts when it ends on the button, the tutorial is finished and no other popup lies
// above, so a covered popup does not react.
bool GamePopupBase::fnButtonActs(qm::TouchEventType type) const {
    return type == qm::TouchEventType::ENDED && tutorialFinished() && fnIsOnTop();
}

void GamePopupBase::fnPlayTouchSound() {
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/touch2", kPopupSoundVolume);
}

// --- shared frames and content -----------------------------------------------------------------------

void GamePopupBase::fnCreateHeaderFrame(int titleText, qm::Size size) {
    // The curtain does not depend on the body, but header, title and close button do;
    // fnCreatePopupBG makes them in that order.
    fnCreateCurtain();
    fnCreatePopupBG(GameData::getShareGameData()->fnFindLanguageByIndex(titleText), size, kWhite,
                    kHeaderHeight, kHeaderGreen);
}

void GamePopupBase::fnCreateRibbonFrame(int titleText, qm::Size size) {
    fnCreateCurtain();
    // Uses the small ribbon, on which the title sits at 105.
    fnCreatePopupRibonBG(GameData::getShareGameData()->fnFindLanguageByIndex(titleText), size, false, kWhite);
}

// Appends a row to the newest list, the row being itself a button with icon and text on it.
// Without a list or a button it returns the row as first set up and adds nothing.
GamePopupBase::tagLISTROW GamePopupBase::fnAppendListRow(qm::Size size, int index,
                                                         const std::string& iconFrame,
                                                         const std::string& text, qm::Vec2 labelAt) {
    tagLISTROW row;
    qm::RefPtr<qm::Button> button = makeFrameButton("1px.png", "1px.png", "1px.png");
    if (!list_ || !button) {
        return row;
    }
    // Otherwise the button would keep the size of its one-pixel picture and ignore the size set
    // next.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(size);
    // Lets a shared touch handler tell which row was pressed.
    button->setTag(index);
    for (qm::Node* image :
         {button->getRendererNormal(), button->getRendererClicked(), button->getRendererDisabled()}) {
        // The content size alone does not enlarge what is drawn, so each state's picture is
        // stretched as well.
        stretchOver(image, size);
    }
    if (qm::Node* background = button->getRendererNormal()) {
        // Only the normal state is tinted, a light grey at 40% opacity (102 of 255).
        background->setOpacity(102);
        background->setColor(qm::Color3B{210, 210, 210});
    }
    if (qm::RefPtr<qm::Sprite> icon =
            GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash(iconFrame, false)) {
        icon->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        icon->setPosition(qm::Vec2(39, size.height / 2));
        button->addChild(icon.get());
        row.icon = icon.get();
    }
    if (qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
            text, "", 34, qm::Size(), qm::TextHAlignment::LEFT, qm::TextVAlignment::CENTER, false)) {
        // Anchored at the left edge, so texts of different length start at the same x.
        label->setAnchorPoint(qm::Vec2(0, 0.5f));
        label->setPosition(labelAt);
        button->addChild(label.get());
        row.label = label.get();
    }
    list_->pushBackCustomItem(button.get());
    // The pointers in the row are borrowed: they are good for as long as the row stays in the
    // list.
    row.button = button.get();
    return row;
}

// Registers a node as changeable content, which fnClearContent can remove while the frame stays. A
// missing parent or node is ignored.
void GamePopupBase::fnAddContent(qm::Node* parent, qm::Node* node, int zOrder) {
    if (parent == nullptr || node == nullptr) {
        return;
    }
    parent->addChild(node, zOrder);
    content_.emplace_back(node);
}

// The references in content_ keep the nodes alive through the loop. Clearing the list afterwards
// lets go of those that nobody else holds.
void GamePopupBase::fnClearContent() {
    for (const qm::RefPtr<qm::Node>& node : content_) {
        node->removeFromParentAndCleanup(true);
    }
    content_.clear();
}

// The text is shrunk to 90% of the body's width if it is longer. The returned pointer is borrowed
// and lasts until the next fnClearContent; it is null if there is no label or no body.
qm::Label* GamePopupBase::fnAddBodyText(int textIndex, float size, qm::Vec2 position) {
    qm::RefPtr<qm::Label> label = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
        GameData::getShareGameData()->fnFindLanguageByIndex(textIndex), "", size, qm::Size(),
        qm::TextHAlignment::CENTER, qm::TextVAlignment::CENTER, false);
    if (!label || !body_) {
        return nullptr;
    }
    label->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    label->setPosition(position);
    GamePopupArt::fnFitBodyWidth(label.get(), body_->getContentSize().width);
    fnAddContent(body_.get(), label.get());
    return label.get();
}

// Afterwards the builders that need a body return early, and setVisible no longer finds a body to
// animate.
void GamePopupBase::fnRemoveBody() {
    if (body_) {
        body_->removeFromParentAndCleanup(true);
        body_.reset();
    }
}
