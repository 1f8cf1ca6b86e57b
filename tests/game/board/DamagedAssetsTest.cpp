// The board over an asset pack with broken files: each broken element is left out, the rest plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "game/board/GamePlayMerge.h"
#include "game/board/tagMERGETILEINFO.h"
#include "tests/support/AssetPackCopy.h"
#include "tests/support/BoardFixture.h"

namespace {

namespace fs = std::filesystem;
using qm::test::BoardFixture;
using qm::test::BoardStart;
using qm::test::withTiles;

void overwrite(const fs::path& file, const std::string& bytes) {
    ASSERT_TRUE(fs::exists(file)) << file;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A copy of the generated pack with a malformed pet skeleton, no merge-effect atlas, an arrival
// particle that is not a property list and a title picture that is not a PNG.
class DamagedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        overwrite(pack_.path("img/game/merge/pet/pet_03.json"),
                  "{\"format\": \"quillmarsh-skeleton\", \"bones\": [");
        fs::remove(pack_.path("img/game/merge/merge_effect.atlas"));
        overwrite(pack_.path("img/effect/Pet_get_effect.plist"), "not a property list");
        overwrite(pack_.path("img/title/bg.png"), "not a png");
    }

    BoardStart start(const std::string& save) const {
        BoardStart s = withTiles(12, save);
        s.assetRoot = pack_.root();
        return s;
    }

    qm::test::AssetPackCopy pack_;
};

TEST_F(DamagedAssetsTest, BrokenFilesLeaveOutTheirElementsAndTheBoardPlaysOn) {
    BoardFixture f(start("10!1!0#11!1!0#12!3!4"));
    EXPECT_TRUE(qm::Log::contains("### fnCreateImg nullptr file name = img/title/bg.png ###"));

    // The pet whose skeleton cannot be read keeps its place without a picture, and stays saved.
    ASSERT_EQ(f.petAt(2, 1), 3);
    EXPECT_EQ(f.cell(2, 1)->petSkeleton, nullptr);
    EXPECT_TRUE(qm::Log::contains("pet_03.json"));
    EXPECT_NE(f.cell(0, 1)->petSkeleton, nullptr);
    EXPECT_NE(f.board().fnMergeBoardSaveString().find("12!3!"), std::string::npos);

    // A merge without its effect still makes the next pet.
    f.harness.touchBegan(f.cellWorld(0, 1));
    f.harness.touchMoved(f.cellWorld(1, 1));
    f.harness.touchEnded(f.cellWorld(1, 1));
    EXPECT_EQ(f.petAt(0, 1), -1);
    EXPECT_EQ(f.petAt(1, 1), 2);
    EXPECT_NE(f.cell(1, 1)->petSkeleton, nullptr);
    EXPECT_EQ(f.cell(1, 1)->mergeEffect, nullptr);

    // An arrival without its particle still lands, and frames go on.
    const auto petsOnBoard = [&f] {
        int count = 0;
        for (const tagMERGETILEINFO* cell : f.openCells()) {
            count += cell->pet != nullptr ? 1 : 0;
        }
        return count;
    };
    const int before = petsOnBoard();
    EXPECT_TRUE(f.board().fnAddPet(f.pet(1)));
    f.harness.step(120);
    EXPECT_EQ(petsOnBoard(), before + 1);
}

}  // namespace
