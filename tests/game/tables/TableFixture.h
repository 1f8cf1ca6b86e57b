#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/EngineReset.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameTeardown.h"
#include "game/tables/GameData.h"
#include "tests/support/TempFolder.h"

// A temporary asset root for small table files, an empty settings store and fresh singletons.
class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        root_ = folder_.path();
        qm::FileUtils::shared().setAssetRoot(root_.string());
        ASSERT_TRUE(qm::SettingsStore::shared().open(":memory:"));
        qm::Application::shared().setCurrentLanguageCode("en");
        qm::Log::clearHistory();
    }

    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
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
};
