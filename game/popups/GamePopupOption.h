#pragma once

#include <array>

#include "game/popups/GamePopupBase.h"

// The options: music, sound effects and notifications switches, the way to the Play Games popup,
// the support mail and the application's version.
class GamePopupOption : public GamePopupBase {
public:
    enum eROW { ROW_MUSIC = 0, ROW_SOUND = 1, ROW_NOTICE = 2, ROW_GOOGLE_PLAY = 3, ROW_SUPPORT = 4 };
    static constexpr int kRowCount = 5;
    static constexpr int kSwitchCount = 3;

    void fnInit();
    // Shows each switch's state.
    void fnUpdate();
    void CBBtn(qm::Ref* sender, qm::TouchEventType type);

    qm::Sprite* getOnMark(int row) const { return onMarks_.at(static_cast<std::size_t>(row)).get(); }
    qm::Sprite* getOffMark(int row) const { return offMarks_.at(static_cast<std::size_t>(row)).get(); }

protected:
    GamePopupOption();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnAddRow(int row);
    void fnRowAction(int row);

    std::array<qm::RefPtr<qm::Sprite>, kSwitchCount> onMarks_;
    std::array<qm::RefPtr<qm::Sprite>, kSwitchCount> offMarks_;
};
