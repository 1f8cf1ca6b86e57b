#pragma once

#include "game/popups/GamePopupBase.h"

struct tagLEVELDATA;

// Announces a level reached: the level on a star and, when the level opened a tile, the tile beside
// it. The OK button is its only button.
class GamePopupLevelUp : public GamePopupBase {
public:
    // What the popup writes in which font, so the board can warm those fonts at load: the title
    // and the body text (language rows) in the text font at their sizes, and the level in its
    // bitmap font.
    static constexpr int kTitleTextIndex = 451;
    static constexpr int kBodyTextIndex = 452;
    static constexpr float kBodyTextSize = 36.0f;
    static constexpr const char* kLevelFont = "fonts/levelupquorlet.fnt";

    void fnInit(tagLEVELDATA* level);

protected:
    GamePopupLevelUp();

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    void fnAddLevelBoard(const tagLEVELDATA& level);
    void fnAddTurningLight();
};
