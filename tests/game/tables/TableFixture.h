/*
 * Points the engine's shared services at throwaway state before each test and puts them back
 * afterwards. A test writes its files with writeAsset, lets the game singletons read them, and can
 * call restartData to have changed files read afresh while the settings store stays open.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameBase.h"
#include "game/platform/GameConfig.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameLabelMgr.h"
#include "tests/support/TempFolder.h"

// A temporary asset root for small table files, an empty settings store and fresh singletons.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        root_ = folder_.path();
        previousRoot_ = qm::FileUtils::shared().getAssetRoot();
        qm::FileUtils::shared().setAssetRoot(root_.string());
        ASSERT_TRUE(qm::SettingsStore::shared().open(":memory:"));
        qm::Application::shared().setCurrentLanguageCode("en");
        qm::Log::clearHistory();
    }

    void TearDown() override {
        // The singletons go first, while the settings store is still open and the asset root still
        // points at the temporary folder.
        GameBase::destroyShareGameBase();
        GameData::fnClassDestroy();
        GameUserData::destroyShareGameUserData();
        GameNativeBridge::destroyShareGameNativeBridge();
        GameConfig::destroyShareGameConfig();
        GameLabelMgr::destroyShareGameLabelMgr();
        qm::SettingsStore::shared().close();
        qm::FileUtils::shared().setAssetRoot(previousRoot_);
        qm::Application::shared().setCurrentLanguageCode("en");
    }

    // The name must be relative, since joining an absolute path would drop root_. Missing folders
    // are made and an older file is replaced. The stream is a temporary that closes at the end of
    // its statement, so the text can be read at once.
    void writeAsset(const std::string& name, const std::string& text) const {
        const std::filesystem::path path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Forgets every table read so far, as a new start would.
    static void restartData() { GameData::fnClassDestroy(); }

private:
    qm::test::TempFolder folder_;
    std::filesystem::path root_;
    std::string previousRoot_;
};
