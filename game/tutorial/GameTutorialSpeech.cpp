/*
 * Hangs a bubble picture on a speaker node and a label on the bubble, then fades the two in and
 * out with matching timing. Since the label is the bubble's child, it moves with the bubble and
 * leaves the scene with it. The struct holds references to both, so they outlive their removal for
 * as long as the struct keeps them.
 */
#include "game/tutorial/GameTutorialSpeech.h"

#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "game/popups/GamePopupArt.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"

namespace {

constexpr float kFadeTime = 0.3f;
constexpr float kTextHeightShare = 0.6f;
constexpr qm::Color4B kTextColour{70, 52, 40, 255};

void fadeInLater(qm::Node* node, float delay) {
    // Opacity 0 is set as well as hiding, so that Show does not flash the node at full strength
    // before the fade. With a delay of 0.5 the node appears at 0.5 s and is opaque at 0.8 s.
    node->setVisible(false);
    node->setOpacity(0);
    node->runAction(qm::Sequence::create({qm::DelayTime::create(delay).get(), qm::Show::create().get(),
                                          qm::FadeIn::create(kFadeTime).get()})
                        .get());
}

}  // namespace

GameTutorialSpeech GameTutorialSpeech::fnCreate(qm::Node* speaker, const char* file, qm::Vec2 foot,
                                                int textIndex, float fontSize, float delay) {
    GameTutorialSpeech speech;
    if (speaker == nullptr) {
        return speech;
    }
    speech.bubble = GameImageMgr::getShareGameImageMgr()->fnCreateImg(std::string("tutorial/") + file, false,
                                                                      false, false, false);
    if (!speech.bubble) {
        return speech;
    }
    speech.bubble->setAnchorPoint(qm::Vec2(0.5f, 0));
    speech.bubble->setPosition(foot);
    speaker->addChild(speech.bubble.get());
    fadeInLater(speech.bubble.get(), delay);

    speech.text = GameLabelMgr::getShareGameLabelMgr()->fnLabelCreate(
        GameData::getShareGameData()->fnFindLanguageByIndex(textIndex), "", fontSize, qm::Size(),
        qm::TextHAlignment::CENTER, qm::TextVAlignment::CENTER, false);
    if (speech.text) {
        const qm::Size size = speech.bubble->getContentSize();
        speech.text->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        // The position is in the bubble's own space: a bubble of 300 x 200 puts the text's centre
        // at (150, 120).
        speech.text->setPosition(qm::Vec2(size.width / 2, kTextHeightShare * size.height));
        speech.text->setTextColor(kTextColour);
        GamePopupArt::fnFitBodyWidth(speech.text.get(), size.width);
        speech.bubble->addChild(speech.text.get());
        fadeInLater(speech.text.get(), delay);
    }
    return speech;
}

void GameTutorialSpeech::fnFadeAway() const {
    if (text) {
        // A fade-in that is still waiting or running would otherwise work against the fade-out,
        // and could show the node again.
        text->stopAllActions();
        text->runAction(qm::FadeOut::create(kFadeTime).get());
    }
    if (bubble) {
        bubble->stopAllActions();
        // Removal comes last in the sequence. The text's fade has the same length, so it is not
        // cut short when the bubble takes it along.
        bubble->runAction(
            qm::Sequence::create({qm::FadeOut::create(kFadeTime).get(), qm::RemoveSelf::create().get()})
                .get());
    }
}
