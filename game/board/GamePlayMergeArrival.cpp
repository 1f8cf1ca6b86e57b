// Pets arriving on the board, the gift box's draw and the pet's jump out of it, and the basic-pet
// change.
#include <string>

#include "engine/actions/Actions.h"
#include "engine/draw/ParticleSystemQuad.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/board/GamePlayMerge.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/player/GameUserData.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/toolkit/GameSound.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr int kParticleZOrder = 3;
// Top of the roll in fnOpenBoxEnd. The reward bounds are compared with the roll directly, so they
// have to be on the same scale.
constexpr int kBoxRollMax = 1000;
constexpr float kJumpHeight = 300.0f;
// The whole seconds of the jump (0.8 s) and the squash after it (0.4 s).
constexpr int kJumpEffectDelay = 1;
constexpr int kMissionKindBoxOpened = 5;
constexpr int kAchievementKindBoxOpened = 4;

}  // namespace

// Places the pet in the first open cell that has none, in tileInfoList_ order, and returns whether
// it was placed. False covers three cases: no pet given, no open cell at all, and a full board,
// which alone brings up the field-full pop-up.
bool GamePlayMerge::fnAddPet(tagPETDATA* pet) {
    if (!pet) {
        return false;
    }
    tagMERGETILEINFO* target = nullptr;
    // Tells a board without open tiles from a full one. Cells without a tile node are passed over,
    // so a list holding nothing else leaves this false and the method ends without the pop-up.
    bool anyOpen = false;
    for (const auto& cell : tileInfoList_) {
        if (!cell->tileNode) {
            continue;
        }
        anyOpen = true;
        if (!cell->pet) {
            target = cell.get();
            break;
        }
    }
    if (!anyOpen) {
        return false;
    }
    if (!target) {
        fnGamePopupFieldFull();
        GameBase::getShareGameBase()->setFullSlotCheck(true);
        return false;
    }

    // The cell gets its pet first, because fnAddCashExpress returns early without one. The rebuild
    // comes before the coin pop-up and the pulse, since both do nothing on a cell that has no
    // skeleton.
    target->pet = pet;
    fnDiscoverPet(pet);
    target->fnPetRebuild();
    fnAchievementCountUpdateAtPet(pet);
    GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
    fnAddCashExpress(target);
    // When the tutorial branch below calls fnBoxPetAction, that call stops this pulse and starts a
    // delayed one of its own.
    fnAddPetEffect(target, true, 0);

    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    if (fnTutorialFinished()) {
        if (target->tileNode) {
            fnEffectParticle(target->tileNode.get());
        }
    } else if (tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_6) ||
               tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_10) ||
               tutorial->fnTutorialProgressCheck(TUTORIAL_STEP_11)) {
        // The guided purchase (step 10) moves to step 11 only once its pet is placed, and its jump
        // ends step 11.
        fnBoxPetAction(target->mapPos);
    }

    fnFullSlotCheck();
    fnMergeBoardSave();
    GameSound::getShareGameSound()->fnPlaySoundEffect("sound/create2", 7);
    return true;
}

// Pulses the pet's scale for half a second after the delay, which is in whole seconds, and can add
// a particle burst on the tile at the same moment. A cell without a tile or skeleton is left
// alone.
void GamePlayMerge::fnAddPetEffect(tagMERGETILEINFO* cell, bool particle, int delay) {
    if (!cell || !cell->petSkeleton || !cell->tileNode) {
        return;
    }
    if (particle) {
        if (delay <= 0) {
            fnEffectParticle(cell->tileNode.get());
        } else {
            // The tile both runs the delayed action and is the pointer the callback captures, so
            // the burst appears on the node that waited for it.
            qm::Node* tile = cell->tileNode.get();
            tile->runAction(qm::Sequence::create(
                                {
                                    qm::DelayTime::create(static_cast<float>(delay)).get(),
                                    qm::CallFunc::create([this, tile]() { fnEffectParticle(tile); }).get(),
                                })
                                .get());
        }
    }
    // The pulse is measured from the cell's stored scale, not from the skeleton's current one, so
    // a pulse started during another still ends at the right size. With a base of 0.5 the steps
    // are 0.65, 0.4, 0.55, 0.475 and 0.5.
    const float base = cell->baseScale;
    cell->petSkeleton->runAction(
        qm::Sequence::create({
                                 qm::DelayTime::create(static_cast<float>(delay)).get(),
                                 qm::ScaleTo::create(0.1f, base * 1.3f).get(),
                                 qm::ScaleTo::create(0.1f, base * 0.8f).get(),
                                 qm::ScaleTo::create(0.1f, base * 1.1f).get(),
                                 qm::ScaleTo::create(0.1f, base * 0.95f).get(),
                                 qm::ScaleTo::create(0.1f, base).get(),
                             })
            .get());
}

// Adds one burst at the centre of the tile: for a content size of 200 by 160 it sits at (100, 80).
// If the effect cannot be created, the tile simply stays without it.
void GamePlayMerge::fnEffectParticle(qm::Node* tile) {
    if (!tile) {
        return;
    }
    qm::RefPtr<qm::ParticleSystemQuad> particle =
        GameImageMgr::getShareGameImageMgr()->fnParticleCreateImg("effect/Pet_get_effect.plist");
    if (!particle) {
        return;
    }
    const qm::Size size = tile->getContentSize();
    particle->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
    particle->setPosition(qm::Vec2(size.width / 2.0f, size.height / 2.0f));
    // A burst on a tile that stays: left in place, every finished burst would be updated for as long
    // as the game runs.
    particle->setAutoRemoveOnFinish(true);
    // The burst gets the raised global order only while no pop-up is open. Otherwise it keeps its
    // default order and is not lifted over the pop-up.
    if (!fnPopupOpen()) {
        particle->setGlobalZOrder(1.0f);
    }
    tile->addChild(particle.get(), kParticleZOrder);
}

// Picks the first reward whose bound lies above the roll, so the bounds act as running totals and
// must be in ascending order. With bounds 500, 800 and 1000, a roll of 499 takes the first, 500
// the second and 800 the third. A roll of 1000 reaches none and gives nullptr, as does an empty
// list.
const tagPRESENT_BOX_REWORD* GamePlayMerge::fnBoxRewardForRoll(
    const std::vector<tagPRESENT_BOX_REWORD>& rewards, int roll) {
    for (const tagPRESENT_BOX_REWORD& reward : rewards) {
        if (reward.bound > roll) {
            return &reward;
        }
    }
    return nullptr;
}

// Runs from the action that fnTapGiftBox starts, once the box animation's time has passed. It
// draws a pet into the box's own cell, or empties the cell when nothing usable is drawn. The cell
// comes from openingBoxCell_, so a call with no opening under way does nothing.
void GamePlayMerge::fnOpenBoxEnd() {
    tagMERGETILEINFO* cell = openingBoxCell_;
    if (!cell) {
        return;
    }
    GameData* data = GameData::getShareGameData();
    const tagPRESENT_BOX_REWORD* reward = nullptr;
    // The reward table belongs to the pet returned here, so the odds follow the player's progress
    // and not the box. Without such a pet or its table, reward stays null and the draw counts as
    // empty.
    const tagPETDATA* highest = data->fnMaximumOpenPetData();
    if (highest && !highest->boxRewards.empty()) {
        reward = fnBoxRewardForRoll(highest->boxRewards, GameMath::fnRandom(0, kBoxRollMax));
    }
    tagPETDATA* drawn = nullptr;
    // An inert pet or another gift box is not accepted as a prize; either one is handled like an
    // empty draw.
    if (reward && reward->petNumber != PET_NUMBER_INERT && reward->petNumber != PET_NUMBER_SPECIAL_BOX) {
        drawn = data->fnFindPetDataAtIndex(reward->petNumber);
    }
    if (drawn) {
        cell->pet = drawn;
        fnGamePopupAnimalUpgrade(drawn, cell->mapPos);
        cell->fnPetRebuild();
        if (cell->petSkeleton) {
            // The new pet stays hidden behind the upgrade pop-up; fnUpgradePet shows it when
            // called without an upgrade.
            cell->petSkeleton->setVisible(false);
        }
        fnAchievementCountUpdateAtPet(drawn);
        GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
        fnAddCashExpress(cell);
        fnDailyMissionConditionCountUpdata(kMissionKindBoxOpened, 1);
        fnAchievementCountUpdate(kAchievementKindBoxOpened, 1);
        fnMergeBoardSave();
        // Only the cell pointer is cleared here. boxOpening_ stays set until fnBoxPetActionEnd, so
        // fnTouchEnd starts no second box while the pop-up and the jump are still to come.
        openingBoxCell_ = nullptr;
        return;
    }
    // An empty draw, or a reward naming a pet the table does not have: the box is gone, and with it
    // the cell's busy mark (the tick clears marks only on cells with a pet, so it would stay and
    // refuse every drop there).
    cell->fnPetClear();
    cell->busy = false;
    fnMergeBoardSave();
    openingBoxCell_ = nullptr;
    boxOpening_ = false;
}

// Settles the pet at the given map position and sends it jumping onto its tile. Without an upgrade
// the existing pet is shown as it is; with one it is first replaced by the pet two numbers higher,
// so pet 3 becomes pet 5.
void GamePlayMerge::fnUpgradePet(qm::Vec2 mapPos, int /*unused*/, bool upgrade) {
    tagMERGETILEINFO* cell = fnFindTileInfoAtMapPos(mapPos);
    if (!cell) {
        return;
    }
    if (!upgrade) {
        if (cell->petSkeleton) {
            cell->petSkeleton->setVisible(true);
        }
        fnBoxPetAction(mapPos);
        return;
    }
    if (!cell->pet) {
        return;
    }
    tagPETDATA* better =
        GameData::getShareGameData()->fnFindPetDataAtIndex(static_cast<ePET_NUMBER>(cell->fnPetNumber() + 2));
    if (!better) {
        return;
    }
    cell->pet = better;
    cell->fnPetRebuild();
    fnAchievementCountUpdateAtPet(better);
    fnAddCashExpress(cell);
    GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
    fnBoxPetAction(mapPos);
    fnMergeBoardSave();
}

// Makes the pet fly from the frame node to its place on the tile. The jump takes 0.8 s and the
// squash 0.4 s, so fnBoxPetActionEnd runs after 1.2 s.
void GamePlayMerge::fnBoxPetAction(qm::Vec2 mapPos) {
    tagMERGETILEINFO* cell = fnFindTileInfoAtMapPos(mapPos);
    if (!cell || !cell->petSkeleton || !cell->tileNode || !frameNode_) {
        return;
    }
    qm::SkeletonAnimation* skeleton = cell->petSkeleton.get();
    // The landing scale and position are read before the skeleton is stopped, resized and moved to
    // the frame, since both are needed again as the end of the flight.
    const float s = skeleton->getScale();
    const qm::Vec2 target = skeleton->getPosition();
    skeleton->stopAllActions();
    skeleton->setScale(1.0f);
    // The frame's position is given in its parent's space, so it goes through world space into the
    // tile's space, where the pet is positioned. A frame without a parent is taken to be in world
    // space already.
    const qm::Vec2 frameWorld = frameNode_->getParent()
                                    ? frameNode_->getParent()->convertToWorldSpace(frameNode_->getPosition())
                                    : frameNode_->getPosition();
    skeleton->setPosition(cell->tileNode->convertToNodeSpace(frameWorld));
    skeleton->setGlobalZOrder(1.0f);

    // The growth and shrinking (0.3 s and 0.5 s) last exactly as long as the jump beside them. The
    // squash then settles on the saved scale: with s at 0.5 it goes through (0.525, 0.35), (0.5,
    // 0.55) and (0.5, 0.475) to 0.5.
    skeleton->runAction(
        qm::Sequence::create(
            {
                qm::Spawn::create({
                                      qm::Sequence::create({
                                                               qm::ScaleTo::create(0.3f, 1.15f).get(),
                                                               qm::ScaleTo::create(0.5f, 0.5f).get(),
                                                           })
                                          .get(),
                                      qm::JumpTo::create(0.8f, target, kJumpHeight, 1).get(),
                                  })
                    .get(),
                qm::ScaleTo::create(0.1f, s * 1.05f, s * 0.7f).get(),
                qm::ScaleTo::create(0.1f, s, s * 1.1f).get(),
                qm::ScaleTo::create(0.1f, s, s * 0.95f).get(),
                qm::ScaleTo::create(0.1f, s).get(),
                qm::CallFunc::create([this, skeleton]() { fnBoxPetActionEnd(skeleton); }).get(),
            })
            .get());
    // This has to follow stopAllActions above, which would otherwise cancel the pulse.
    fnAddPetEffect(cell, true, kJumpEffectDelay);
}

// Ends the jump: the pet returns to the normal draw order and the next gift box may be opened.
// During the tutorial the landing also moves step 11 to 12, or step 6 to 7.
void GamePlayMerge::fnBoxPetActionEnd(qm::Node* skeleton) {
    if (skeleton) {
        skeleton->setGlobalZOrder(0.0f);
    }
    boxOpening_ = false;
    if (fnTutorialFinished()) {
        return;
    }
    GameTutorialMgr* tutorial = GameTutorialMgr::getShareGameTutorialMgr();
    if (tutorial->getTutorialNum() == TUTORIAL_STEP_11) {
        tutorial->fnTutorialSetting(TUTORIAL_STEP_12);
    } else if (tutorial->getTutorialNum() == TUTORIAL_STEP_6) {
        tutorial->fnTutorialSetting(TUTORIAL_STEP_7);
    }
}

// Raises pets below the player's basic number to that number. With a basic number of 4, a cell
// with pet 2 changes to 4, while pets 4 and 7 stay. Gift boxes are left as they are, whatever
// their number.
void GamePlayMerge::fnBasicPetChange() {
    const ePET_NUMBER number = GameUserData::getShareGameUserData()->getPetNumber();
    tagPETDATA* basic = GameData::getShareGameData()->fnFindPetDataAtIndex(number);
    if (!basic) {
        return;
    }
    for (const auto& owned : tileInfoList_) {
        tagMERGETILEINFO* cell = owned.get();
        if (!cell->pet || cell->pet->number == PET_NUMBER_SPECIAL_BOX || cell->pet->number >= number) {
            continue;
        }
        cell->pet = basic;
        cell->fnPetRebuild();
        fnAchievementCountUpdateAtPet(basic);
        GameUIMgr::getShareGameUIMgr()->setUpdateCashPerSecond(true);
        fnAddCashExpress(cell);
    }
}
