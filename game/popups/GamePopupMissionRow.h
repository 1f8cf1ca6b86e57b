#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Label.h"
#include "engine/draw/ProgressTimer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

class GamePopupMission;

// What the daily and the achievement rows of the missions popup share: the reward button with its
// title and reward, and the progress gauge with its label.
class GamePopupMissionRow : public qm::Widget {
public:
    static constexpr qm::Size kRowSize{516, 151};

    // The gauge's fill; a condition of 0 or less is met from the start.
    static int fnProgressPercent(int count, int condition);
    // The HUD's mission dot: something can be claimed on either tab.
    static void fnRefreshMissionDot();

    qm::Button* getRewardBtn() const { return rewardBtn_.get(); }
    qm::Label* getProgressLabel() const { return progressLabel_.get(); }
    qm::ProgressTimer* getProgressBar() const { return progressBar_.get(); }

protected:
    GamePopupMissionRow();

    // The reward button at its place on parent: "button_comple_.png" when disabled once finished,
    // "button_gray.png" while it waits. Replaces a previous one.
    void fnCreateRewardBtn(qm::Node* parent, bool finished);
    // The button's title text.
    void fnCreateRewardTitle(int textIndex);
    // The coins a claim pays, as the coin icon with the amount, fitted on the button.
    void fnCreateCoinReward(const std::string& multiplier);
    // Any reward display, fitted into 124 x 49 at the bottom of the button.
    void fnPlaceReward(qm::Node* reward);
    void fnCreateGauge(qm::Node* parent, qm::Vec2 position, int count, int condition);
    // The row's title, left-aligned from position and shrunk to fit the width.
    static void fnCreateTitle(qm::Node* parent, int textIndex, qm::Vec2 position, float width);
    void fnUpdateProgress(int count, int condition);
    // The reward button's press: it gets press feedback for every event and runs this on an ended
    // touch that the popup accepts.
    virtual void fnReward() = 0;

    GamePopupMission* popup_ = nullptr;
    std::string base_;
    qm::RefPtr<qm::Button> rewardBtn_;
    qm::RefPtr<qm::Label> progressLabel_;
    qm::RefPtr<qm::ProgressTimer> progressBar_;
    qm::RefPtr<qm::Node> gauge_;
};
