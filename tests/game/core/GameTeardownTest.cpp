#include "game/core/GameTeardown.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/host/JavaHost.h"
#include "engine/host/RecordingJavaHost.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/platform/GameADSMgr.h"
#include "game/platform/GameConfig.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameCommonActionMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSound.h"
#include "game/toolkit/GameSpineManager.h"
#include "game/tutorial/GameTutorialMgr.h"
#include "tests/support/TempFolder.h"

namespace {

// True when getShare... gives a singleton made anew.
using IsFresh = std::function<bool()>;

// A game singleton: `use` makes it and changes it as a run would, and returns the test of whether
// the next getShare... makes it anew.
struct Singleton {
    const char* name;
    std::function<IsFresh(const std::string& root)> use;
};

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A node singleton is gone when the test holds the only reference left to the one it made.
template <class T>
IsFresh released(T* made) {
    qm::RefPtr<T> held(made);
    return [held] { return held->referenceCount() == 1; };
}

// Every singleton of the game. A new one is one row here, and one entry of the list in
// game/core/GameTeardown.cpp (or of the root's own list when the root owns it). GameButtonMgr and
// GameNativeBridge hold no state, so nothing of theirs can outlive a run: they have no row.
const std::vector<Singleton>& singletons() {
    static const std::vector<Singleton> all = {
        {"GameBase",
         [](const std::string&) -> IsFresh {
             GameBase::getShareGameBase()->setPetCreateCountDown(7);
             return [] { return GameBase::getShareGameBase()->getPetCreateCountDown() == 0; };
         }},
        {"GameUIMgr", [](const std::string&) { return released(GameUIMgr::getShareGameUIMgr()); }},
        {"GamePopupMgr", [](const std::string&) { return released(GamePopupMgr::getShareGamePopupMgr()); }},
        {"GameTutorialMgr",
         [](const std::string&) { return released(GameTutorialMgr::getShareGameTutorialMgr()); }},
        {"GameCommonActionMgr",
         [](const std::string&) { return released(GameCommonActionMgr::getShareGameCommonActionMgr()); }},
        {"GameImageMgr",
         [](const std::string&) -> IsFresh {
             GameImageMgr::getShareGameImageMgr();
             // A manager made anew loads the pet atlases again.
             return [] {
                 qm::Log::clearHistory();
                 GameImageMgr::getShareGameImageMgr();
                 return qm::Log::contains("pet_01.plist");
             };
         }},
        {"GameData",
         [](const std::string& root) -> IsFresh {
             const std::string table = root + "/language/Language_en.csv";
             writeFile(table, "Index,Text\r\n1,First\r\n");
             GameData::getShareGameData()->fnFindLanguageByIndex(1);
             writeFile(table, "Index,Text\r\n1,Second\r\n");
             return [] { return GameData::getShareGameData()->fnFindLanguageByIndex(1) == "Second"; };
         }},
        {"GameMath",
         [](const std::string&) -> IsFresh {
             GameMath::getShareGameMath()->setPhoneDPI(320);
             return [] { return GameMath::getShareGameMath()->getPhoneDPI() == 0; };
         }},
        {"GameSound",
         [](const std::string&) -> IsFresh {
             GameSound::getShareGameSound();
             auto& audio = dynamic_cast<qm::RecordingAudioEngine&>(qm::AudioEngine::shared());
             audio.clearCalls();
             // The sound ends the audio service when it is deleted.
             return [&audio] { return !audio.callsOf(qm::AudioOp::End).empty(); };
         }},
        {"GameUserData",
         [](const std::string&) -> IsFresh {
             GameUserData::getShareGameUserData()->setCash("123456789");
             return [] { return GameUserData::getShareGameUserData()->getCash() != "123456789"; };
         }},
        {"GameADSMgr",
         [](const std::string&) -> IsFresh {
             GameADSMgr::getShareGameADSMgr()->setPopupNumber(POPUP_ANIMAL_SHOP);
             return [] { return GameADSMgr::getShareGameADSMgr()->getPopupNumber() == POPUP_NONE; };
         }},
        {"GameConfig",
         [](const std::string& root) -> IsFresh {
             const std::string file = root + "/data/deployment.cfg";
             writeFile(file, "ProductName=First\n");
             GameConfig::getShareGameConfig();
             writeFile(file, "ProductName=Second\n");
             return [] { return GameConfig::getShareGameConfig()->fnGetValue("ProductName") == "Second"; };
         }},
        {"GameLabelMgr",
         [](const std::string&) -> IsFresh {
             GameLabelMgr::getShareGameLabelMgr()->setCurrentLanguage("ko");
             return [] { return GameLabelMgr::getShareGameLabelMgr()->getCurrentLanguage() == "en"; };
         }},
        {"GameSpineManager",
         [](const std::string&) -> IsFresh {
             GameSpineManager::getShareGameSpineManager()->fnCreateSpine("none.json", "none.atlas", 1.0f,
                                                                         false);
             return [] { return GameSpineManager::getShareGameSpineManager()->getSpineDataList().empty(); };
         }},
    };
    return all;
}

const Singleton& singleton(const std::string& name) {
    for (const Singleton& s : singletons()) {
        if (s.name == name) {
            return s;
        }
    }
    throw std::out_of_range(name);
}

// The game's singletons over a temporary asset root with the pack's pictures linked in, an in-memory
// store and the recording Java host and audio.
class GameTeardownTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        destroyGameSingletons();
        qm::resetEngine();
        const std::filesystem::path root = folder_.path();
        std::filesystem::create_directory_symlink(std::filesystem::path(QM_ASSET_DIR) / "img", root / "img");
        std::filesystem::create_directories(root / "language");
        std::filesystem::create_directories(root / "data");
        qm::FileUtils::shared().setAssetRoot(folder_.path());
        ASSERT_TRUE(qm::SettingsStore::shared().open(":memory:"));
        qm::JavaHost::install(std::make_unique<qm::RecordingJavaHost>());
        qm::AudioEngine::install(std::make_unique<qm::RecordingAudioEngine>());
    }

    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }

    std::vector<IsFresh> use(const std::vector<Singleton>& which) const {
        std::vector<IsFresh> tests;
        for (const Singleton& s : which) {
            tests.push_back(s.use(folder_.path()));
        }
        return tests;
    }

    qm::test::TempFolder folder_;
};

TEST_F(GameTeardownTest, EverySingletonIsMadeAnewAfterTheTeardownOnceOrTwice) {
    for (const int teardowns : {1, 2}) {
        const std::vector<IsFresh> fresh = use(singletons());
        for (int i = 0; i < teardowns; ++i) {
            destroyGameSingletons();
        }
        for (std::size_t i = 0; i < singletons().size(); ++i) {
            EXPECT_TRUE(fresh[i]()) << singletons()[i].name << " after " << teardowns << " teardown(s)";
        }
    }
}

TEST_F(GameTeardownTest, EachSingletonUsedAloneKeepsWhatItWasGivenUntilTheTeardown) {
    // Used together, the test of one singleton may make another anew by itself (a fresh GameData sets
    // the label manager's language); alone, only the teardown can.
    for (const Singleton& s : singletons()) {
        const IsFresh fresh = s.use(folder_.path());
        EXPECT_FALSE(fresh()) << s.name << " before the teardown";
        destroyGameSingletons();
        EXPECT_TRUE(fresh()) << s.name << " after the teardown";
        destroyGameSingletons();
    }
}

TEST_F(GameTeardownTest, WithoutATeardownEverySingletonKeepsWhatItWasGiven) {
    // Otherwise a test of freshness could pass without any teardown.
    const std::vector<IsFresh> fresh = use(singletons());
    for (std::size_t i = 0; i < singletons().size(); ++i) {
        EXPECT_FALSE(fresh[i]()) << singletons()[i].name;
    }
}

TEST_F(GameTeardownTest, TheRootsDestroyWithoutARootDeletesTheSingletonsItWouldOwn) {
    // These are made without the root; the managers that are layers, and the profile, make it.
    std::vector<Singleton> owned;
    for (const char* name : {"GameImageMgr", "GameData", "GameMath", "GameSound", "GameADSMgr"}) {
        owned.push_back(singleton(name));
    }
    const std::vector<IsFresh> fresh = use(owned);
    GameBase::destroyShareGameBase();
    for (std::size_t i = 0; i < owned.size(); ++i) {
        EXPECT_TRUE(fresh[i]()) << owned[i].name;
    }
}

TEST_F(GameTeardownTest, ATeardownWithNothingMadeDoesNothing) {
    destroyGameSingletons();
    destroyGameSingletons();
    EXPECT_EQ(GameBase::getShareGameBase()->getPetCreateCountDown(), 0);
    EXPECT_TRUE(GameSpineManager::getShareGameSpineManager()->getSpineDataList().empty());
}

}  // namespace
