#pragma once

#include <array>

#include "game/popups/GamePopupBase.h"

// Play Games: sign in or out, and the achievements and leaderboard screens of the host.
class GamePopupGooglePlay : public GamePopupBase {
public:
    enum eROW { ROW_LOGIN = 0, ROW_ACHIEVEMENT = 1, ROW_LEADERBOARD = 2 };
    static constexpr int kRowCount = 3;

    void fnInit();
    // Shows the sign-in state.
    void fnUpdate();
    void CBBtn(qm::Ref* sender, qm::TouchEventType type);

    qm::Sprite* getLoginIcon() const { return loginIcon_.get(); }
    qm::Label* getRowLabel(int row) const { return labels_.at(static_cast<std::size_t>(row)).get(); }

protected:
    GamePopupGooglePlay();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnAddRow(int row);
    static void fnRowAction(int row);

    qm::RefPtr<qm::Sprite> loginIcon_;
    std::array<qm::RefPtr<qm::Label>, kRowCount> labels_;
};
