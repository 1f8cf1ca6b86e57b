#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "game/player/GameUserData.h"

class GamePopupBase;
struct tagLEVELDATA;
struct tagPETDATA;

enum ePOPUP_NUMBER {
    POPUP_NONE = 0,
    POPUP_ANIMAL_SHOP = 1,
    POPUP_ENCYCLOPEDIA = 2,
    POPUP_ANIMAL_UPGRADE = 3,
    POPUP_NEW_PET_OPEN = 4,
    POPUP_LEVEL_UP = 5,
    POPUP_ADD_FIELD = 7,
    POPUP_FIELD_FULL = 8,
    POPUP_OPTION = 9,
    POPUP_GOOGLE_PLAY = 10,
    POPUP_WELCOME = 11,
    POPUP_MISSION = 13,
    POPUP_TUTORIAL = 14,
    POPUP_RANDOM_BUFF = 15,
    POPUP_ACTIVE_RANDOM_BUFF = 16,
    POPUP_CLOSER_LOOK = 17,
    POPUP_EXIT = 18,
};

enum eMISSION_OPEN_TYPE {
    MISSION_OPEN_DAILY = 1,
    MISSION_OPEN_ACHIEVEMENT = 2,
};

// Keeps the open popups in a stack of popup numbers (bottom first), one live popup per number, gives
// input to the top one only, and routes the back key, outside touches and reward grants.
//
// While a popup is open the top popup owns every touch (the dispatcher's touch scope): the HUD, the
// board's widgets and the popups under it take none, and what its own widgets do not claim reaches
// the root, which hands the end of it to fnOutSideTocuhClose.
class GamePopupMgr : public qm::Layer {
public:
    static GamePopupMgr* getShareGamePopupMgr();
    static void destroyShareGamePopupMgr();

    // The stack of open popup numbers, bottom first; a popup is open while it is not empty.
    const std::vector<int>& getPopupStack() const { return stack_; }
    bool fnIsPopupOpen() const { return !stack_.empty(); }
    bool fnIsOnStack(int number) const;
    // The live popup of a number, or null.
    GamePopupBase* fnFindPopup(int number) const;

    // Opens a plain popup without a body, by number, following the opening steps.
    GamePopupBase* fnOpenPopup(ePOPUP_NUMBER number);

    // One opener per popup.
    void fnGamePopupAnimalShop();
    void fnGamePopupEncyclopedia();
    void fnGamePopupAnimalUpgrade(tagPETDATA* pet, qm::Vec2 position);
    void fnGamePopupNewPetOpen(tagPETDATA* pet);
    void fnGamePopupLevelUp(tagLEVELDATA* level);
    void fnGamePopupAddField();
    void fnGamePopupFieldFull();
    void fnGamePopupOption();
    void fnGamePopupGooglePlay();
    void fnGamePopupWelcome(const std::string& earnings);
    void fnGamePopupMission(eMISSION_OPEN_TYPE type);
    void fnGamePopupTutorial();
    void fnGamePopupRandomBuff(eBUFF_KIND kind);
    void fnGamePopupActiveRandomBuff(eBUFF_KIND kind);
    void fnGamePopupCloserLook(tagPETDATA* pet);
    void fnGamePopupExit();

    void fnClosePopup(int number);
    void fnReleasePopup(int number, bool skipPendingCheck, bool keepStack);
    void fnZOrderValue();
    bool fnBackKey();
    void fnOutSideTocuhClose(qm::Vec2 point);
    void fnTick(float dt);
    void fnGamePopupGooglePlayUpdate();
    void fnCompleteWatchRewardADS(int number);
    void fnPopupDestroy();
    void fnAllClosePopup();
    void fnCurtainUse(bool hide);

protected:
    GamePopupMgr();
    ~GamePopupMgr() override;

private:
    template <class T, class... Args>
    friend qm::RefPtr<T> qm::make(Args&&... args);

    // The first steps of every opening: nothing (null) when the popup is on top already or closing.
    // An empty slot is filled with a new popup of type T; `onBuild` runs on it before it is numbered
    // and added (the popups whose fnInit runs once, at construction). The opener then shows the
    // popup, runs its fnInit and calls fnPushPopup.
    template <class T>
    T* fnPreparePopup(ePOPUP_NUMBER number, const std::function<void(T&)>& onBuild = nullptr);
    // The last step of every opening: the number goes on top and the popups are reordered.
    void fnPushPopup(ePOPUP_NUMBER number);
    // Every step of an opening: prepare, show, `init` (the popup's fnInit and the opener's extra
    // steps), push. Null when the popup did not open.
    template <class T>
    T* fnShowPopup(ePOPUP_NUMBER number, const std::function<void(T&)>& init,
                   const std::function<void(T&)>& onBuild = nullptr);
    void fnEraseFirst(int number);
    // The node that owns touches now: the top popup, or none while no popup is open.
    qm::Node* fnTouchOwner() const;

    std::vector<int> stack_;
    std::map<int, qm::RefPtr<GamePopupBase>> slots_;
    // Released popups are detached at once but freed only on the next tick, so a popup (or one of its
    // buttons) is never destroyed inside its own handler.
    std::vector<qm::RefPtr<GamePopupBase>> released_;
};
