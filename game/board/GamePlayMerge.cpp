/*
 * Builds the merge board, lays it out and answers which cell lies where. fnInit shows the title;
 * fnGameMapCreate later makes the cell records, has fnOpenTileLoading give the opened ones their
 * nodes, and then restores the saved pets. tileInfoList_ owns the records, and the lookups hand
 * out plain pointers into it that end when the list is cleared. The list does not count its own
 * changes, so code that fills or empties a live board bumps version_ itself. The short methods at
 * the end pass counters and popups on to their managers.
 */
#include "game/board/GamePlayMerge.h"

#include <cstdio>
#include <limits>
#include <utility>

#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "game/board/BoardTileLayout.h"
#include "game/core/GameBase.h"
#include "game/hud/GameUIMgr.h"
#include "game/platform/GameNativeBridge.h"
#include "game/player/GameUserData.h"
#include "game/popups/GamePopupAnimalShopItem.h"
#include "game/popups/GamePopupLevelUp.h"
#include "game/popups/GamePopupMgr.h"
#include "game/tables/GameData.h"
#include "game/toolkit/GameButtonMgr.h"
#include "game/toolkit/GameImageMgr.h"
#include "game/toolkit/GameLabelMgr.h"
#include "game/toolkit/GameMath.h"
#include "game/tutorial/GameTutorialMgr.h"

namespace {

constexpr int kHintHandZOrder = 300;
constexpr float kCoinPopupScale = 1.75f;

}  // namespace

// The pointers are borrowed: they hold no reference, so they must not be kept after the record
// lets its nodes go.
std::vector<qm::Node*> GamePlayMerge::TitleRecord::fnNodes() const {
    std::vector<qm::Node*> nodes;
    const auto add = [&nodes](const qm::RefPtr<qm::Node>& node) {
        if (node) {
            nodes.push_back(node.get());
        }
    };
    add(background);
    for (const auto& foot : footprints) {
        add(foot);
    }
    add(circleLight);
    add(backLight);
    add(logo);
    add(tile);
    add(startButton);
    add(petSkeleton);
    return nodes;
}

qm::RefPtr<GamePlayMerge> GamePlayMerge::create() {
    return qm::make<GamePlayMerge>();
}

GamePlayMerge::GamePlayMerge() {
    fnCreateParent(fnDesignPos(kFrameDesignX, kFrameDesignY), qm::Size(kFrameSide, kFrameSide), "",
                   qm::Rect());
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();
    images->fnImageFileReadPlist("img/game/merge/merge.plist", "img/game/merge/merge.png");
    images->fnImageFileReadPlist("img/bg/bg_01.plist", "img/bg/bg_01.png");
    images->fnImageFileReadPlist("img/bg/bg_02.plist", "img/bg/bg_02.png");
}

GamePlayMerge::~GamePlayMerge() {
    // The cells' nodes go with the scene graph; the records are the board's own.
    draggedCell_ = nullptr;
    // Like draggedCell_, a plain pointer into tileInfoList_, so it is cleared before the records
    // are freed.
    openingBoxCell_ = nullptr;
    tileInfoList_.clear();
}

void GamePlayMerge::fnInit() {
    fnTitle();
    fnCoinPopupsSchedule();
    fnWarmPopupFonts();
}

void GamePlayMerge::fnWarmPopupFonts() {
    // Laying the popups' texts out once renders their glyphs into the font pages now, not in the
    // frame of the first level-up or the first opening of the pet shop; the labels themselves are
    // thrown away.
    GameLabelMgr* labels = GameLabelMgr::getShareGameLabelMgr();
    GameData* data = GameData::getShareGameData();
    // Index and size come from the popups' own constants, so the glyphs rendered here are the ones
    // the popups ask for. A text added to the level-up popup needs its line here too.
    const std::pair<int, float> texts[] = {
        {GamePopupLevelUp::kTitleTextIndex, GamePopupBase::kTitleFontSize},
        {GamePopupLevelUp::kBodyTextIndex, GamePopupLevelUp::kBodyTextSize},
    };
    for (const auto& [index, size] : texts) {
        labels->fnLabelCreate(data->fnFindLanguageByIndex(index), "", size, qm::Size(),
                              qm::TextHAlignment::CENTER, qm::TextVAlignment::CENTER, false);
    }
    labels->fnBMFontLabelCreate("0123456789", GamePopupLevelUp::kLevelFont, qm::TextHAlignment::CENTER, 0.0f,
                                qm::Vec2());
    // One label is enough for the whole shop: the button texts and every pet's shop name are
    // joined, since only the characters matter and not how they read.
    std::string shopTexts = data->fnFindLanguageByIndex(GamePopupAnimalShopItem::kBuyTextIndex) +
                            data->fnFindLanguageByIndex(GamePopupAnimalShopItem::kLockedTextIndex);
    for (const tagPETDATA* pet : data->fnGetPetData()) {
        shopTexts += data->fnFindLanguageByIndex(pet->shopNameText);
    }
    labels->fnLabelCreate(shopTexts, "", GamePopupAnimalShopItem::kTextSize, qm::Size(),
                          qm::TextHAlignment::LEFT, qm::TextVAlignment::CENTER, false);
}

qm::Vec2 GamePlayMerge::fnDesignPos(float x, float y) const {
    return GameMath::fnDisPlaySizeToPos(getContentSize(), qm::Vec2(x, y),
                                        qm::Size(kDesignWidth, kDesignHeight));
}

bool GamePlayMerge::fnTutorialFinished() const {
    return GameTutorialMgr::getShareGameTutorialMgr()->fnTutorialProgressCheck(TUTORIAL_CHECK_FINISH);
}

bool GamePlayMerge::fnPopupOpen() const {
    return GamePopupMgr::getShareGamePopupMgr()->fnIsPopupOpen();
}

// Builds the board once; later calls return at the flag, which fnDestroy does not reset. The order
// of the steps matters: records first, then tiles, then the saved pets that need open cells, and
// last the check for a full board that looks at those pets.
void GamePlayMerge::fnGameMapCreate() {
    if (mapCreated_) {
        return;
    }
    mapCreated_ = true;
    fnBGCreate();

    GameData* data = GameData::getShareGameData();
    // Rows are the outer loop, so the list runs in cellIndex order: map position (3, 2) becomes
    // index 23. The searches below return the first match in this order.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const qm::Vec2 mapPos(static_cast<float>(x), static_cast<float>(y));
            const int openNumber = data->fnGetTileOpenNumberAtMapPos(mapPos);
            // Positions outside the board get no record at all. A cell numbered kOpenNumberNever
            // does get one, but fnOpenTileLoading passes it over, so it has no node from there.
            if (openNumber == kOpenNumberMissing) {
                continue;
            }
            auto cell = std::make_unique<tagMERGETILEINFO>(mapPos, version_);
            cell->openNumber = openNumber;
            cell->cellIndex = y * 10 + x;
            tileInfoList_.push_back(std::move(cell));
        }
    }
    // tileInfoList_ is a plain vector, so its growth is counted by hand; one bump covers all the
    // cells added.
    version_.bump();
    fnOpenTileLoading();
    // The cells carry their open numbers from here on. The table must not be dropped before the
    // loop above has asked for each position.
    data->fnTileOpenNumberDestroy();
    fnMergeBoardLoad();
    fnFullSlotCheck();

    hintHand_ = GameImageMgr::getShareGameImageMgr()->fnCreateImgAtCash("hand.png", false);
    if (hintHand_ && frameNode_) {
        // Anchored at its top left corner, so the position given to the hand is where that corner
        // lies. It stays hidden until a hint is shown, and its z-order of 300 puts it above the
        // tiles, which are added at 0.
        hintHand_->setAnchorPoint(qm::Vec2(0.0f, 1.0f));
        hintHand_->setScale(GameMath::fnScreenViewSizeScale());
        hintHand_->setVisible(false);
        frameNode_->addChild(hintHand_.get(), kHintHandZOrder);
    }

    GameUserData* user = GameUserData::getShareGameUserData();
    if (user->getAttence()) {
        char value[64];
        // The value joins the number with the attendance count: pet 12 at count 3 is sent as
        // "12_3". The level below is sent the same way, and either is left out when the table has
        // no entry for it.
        if (const tagPETDATA* highest = data->fnMaximumOpenPetData()) {
            std::snprintf(value, sizeof value, "%d_%d", static_cast<int>(highest->number),
                          user->getAttenceCount());
            GameNativeBridge::getShareGameNativeBridge()->FirebaseAnalytics_SendLog("High_step",
                                                                                    "high_day_step", value);
        }
        if (const tagLEVELDATA* level = data->fnCurrentLevel()) {
            std::snprintf(value, sizeof value, "%d_%d", level->level, user->getAttenceCount());
            GameNativeBridge::getShareGameNativeBridge()->FirebaseAnalytics_SendLog("Level", "day_level",
                                                                                    value);
        }
    }
}

// Brings the nodes in line with the opened-tile count n and can be run again after n grows,
// because nodes that already exist are kept. With n = 4, cells numbered up to 4 show a tile, the
// cell numbered 5 shows the plus button, and higher ones show nothing. At n = 5 that cell swaps
// its button for a tile and number 6 gets the button.
void GamePlayMerge::fnOpenTileLoading() {
    if (!frameNode_) {
        return;
    }
    const int n = GameUserData::getShareGameUserData()->getOpenTileNumber();
    // Back to the design position before anything is measured. The shift at the end is added to
    // the current position, so without this reset each further call would add its shift on top of
    // the last.
    frameNode_->setPosition(fnDesignPos(kFrameDesignX, kFrameDesignY));
    GameImageMgr* images = GameImageMgr::getShareGameImageMgr();

    // The "_up" face and its shadow, shared by open tiles and the plus button.
    const auto decorate = [images](qm::Node* base, const std::string& checker) {
        qm::RefPtr<qm::Sprite> up = images->fnCreateImgAtCash(checker + "_up.png", false);
        if (!up) {
            return;
        }
        const qm::Size baseSize = base->getContentSize();
        up->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
        up->setPosition(qm::Vec2(baseSize.width / 2.0f, baseSize.height / 2.0f - 30.0f));
        base->addChild(up.get(), 1);
        // The shadow is a child of the face at z-order -1, so it is drawn behind the face and
        // moves with it. Its offsets are shares of the face's size: 10% from the left and 60% of
        // the height up.
        if (qm::RefPtr<qm::Sprite> shadow = images->fnCreateImgAtCash("block_01_shadow.png", false)) {
            const qm::Size upSize = up->getContentSize();
            shadow->setAnchorPoint(qm::Vec2(0.0f, 1.0f));
            shadow->setPosition(qm::Vec2(upSize.width * 0.1f, upSize.height * 0.6f));
            shadow->setColor(qm::Color3B{0, 155, 244});
            up->addChild(shadow.get(), -1);
        }
    };

    // The cells that really have a node, in board order. A cell whose picture could not be created
    // is left out, so the layout neither measures nor positions it.
    std::vector<tagMERGETILEINFO*> placed;
    for (const auto& owned : tileInfoList_) {
        tagMERGETILEINFO* cell = owned.get();
        const int k = cell->openNumber;
        if (k == kOpenNumberNever) {
            continue;
        }
        const std::string checker = cell->fnCheckerImage();
        if (k <= n) {
            if (!cell->tileNode) {
                cell->tileNode = images->fnCreateImgAtCash(checker + ".png", false);
                if (cell->tileNode) {
                    decorate(cell->tileNode.get(), checker);
                    frameNode_->addChild(cell->tileNode.get(), 0);
                }
            }
            // The cell was the plus tile until now; its button leaves the scene before the
            // reference is dropped.
            if (cell->plusButton) {
                cell->plusButton->removeFromParentAndCleanup(true);
                cell->plusButton.reset();
            }
            if (cell->tileNode) {
                placed.push_back(cell);
            }
        } else if (k == n + 1) {
            if (!cell->plusButton) {
                const std::string image = checker + ".png";
                cell->plusButton = GameButtonMgr::getShareGameButtonMgr()->fnCreateBtn(
                    image, image, image, qm::TextureResType::PLIST, false);
                if (cell->plusButton) {
                    decorate(cell->plusButton.get(), checker);
                    if (qm::RefPtr<qm::Sprite> plus = images->fnCreateImgAtCash("block_plus.png", false)) {
                        const qm::Size size = cell->plusButton->getContentSize();
                        plus->setAnchorPoint(qm::Vec2(0.5f, 0.5f));
                        plus->setPosition(qm::Vec2(size.width / 2.0f, size.height / 2.0f));
                        cell->plusButton->addChild(plus.get(), 2);
                    }
                    cell->plusButton->setPressedActionEnabled(false);
                    // The listener captures the board itself without holding a reference, so the
                    // button must not deliver touches after the board is gone.
                    cell->plusButton->addTouchEventListener(
                        [this](qm::Ref* sender, qm::TouchEventType type) { CBPlusTileBtn(sender, type); });
                    frameNode_->addChild(cell->plusButton.get(), 0);
                }
            }
            if (cell->plusButton) {
                placed.push_back(cell);
            }
        }
    }
    BoardTileLayout::Input layoutInput;
    layoutInput.cells.reserve(placed.size());
    for (const tagMERGETILEINFO* cell : placed) {
        // fnPlacedNode can return null, but not for these cells: each was added only after its
        // tile or button was found to exist.
        layoutInput.cells.push_back({cell->mapPos, fnPlacedNode(cell)->getContentSize()});
    }
    layoutInput.frameSide = kFrameSide;
    layoutInput.screen = getContentSize();
    layoutInput.viewScale = GameMath::fnScreenViewSizeScale();
    // Measured after the reset above, so it is the frame's origin before the shift, as the layout
    // expects.
    layoutInput.frameWorldOrigin = frameNode_->convertToWorldSpace(qm::Vec2());
    layoutInput.screenLeft = convertToWorldSpace(fnDesignPos(0.0f, 0.0f)).x;
    layoutInput.screenRight = convertToWorldSpace(fnDesignPos(kDesignWidth, 0.0f)).x;
    GameUIMgr* hud = GameUIMgr::getShareGameUIMgr();
    // The HUD returns each edge in the x member of its value, though the layout uses it as a world
    // y.
    layoutInput.hudTop = hud->fnTopValue().x;
    layoutInput.hudBottom = hud->fnBottomValue().x;
    const BoardTileLayout layout = BoardTileLayout::fnLayOut(layoutInput);

    // Placements come back in input order, so index i means the same cell in both lists.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        qm::Node* node = fnPlacedNode(placed[i]);
        node->setPosition(layout.placements[i].position);
        node->setScale(layout.placements[i].scale);
        // The pop-up is set to the fixed 1.75, not to the scale the layout chose for the tile.
        if (placed[i]->coinPopup) {
            placed[i]->coinPopup->setScale(kCoinPopupScale);
        }
    }
    // The shift is a world length; the board node is unscaled, so it applies to the frame as it is.
    frameNode_->setPosition(frameNode_->getPosition() + layout.frameShift);
    boardOffset_ = frameNode_->getPosition();
}

qm::Node* GamePlayMerge::fnPlacedNode(const tagMERGETILEINFO* cell) {
    return cell->tileNode ? static_cast<qm::Node*>(cell->tileNode.get()) : cell->plusButton.get();
}

// Comparing floats exactly works here because the cells' coordinates are whole numbers from 0 to
// 9; a position with a fraction finds nothing.
tagMERGETILEINFO* GamePlayMerge::fnFindTileInfoAtMapPos(qm::Vec2 mapPos) const {
    for (const auto& cell : tileInfoList_) {
        if (cell->mapPos == mapPos) {
            return cell.get();
        }
    }
    return nullptr;
}

tagMERGETILEINFO* GamePlayMerge::fnFindTileInfoAtTouch(qm::Touch* touch) const {
    return touch ? fnFindTileInfoAtWorld(touch->getLocation()) : nullptr;
}

// Cells with only a plus button are skipped, and so is the dragged cell, so that a drop finds the
// cell under the pet and not the one it came from. Where two bounding boxes overlap, the earlier
// cell in board order wins.
tagMERGETILEINFO* GamePlayMerge::fnFindTileInfoAtWorld(qm::Vec2 world) const {
    for (const auto& cell : tileInfoList_) {
        if (!cell->tileNode || cell.get() == draggedCell_ || !cell->tileNode->getParent()) {
            continue;
        }
        // A bounding box is given in the parent's coordinates, so the world point is converted
        // into the parent's space and not the tile's own.
        const qm::Vec2 local = cell->tileNode->getParent()->convertToNodeSpace(world);
        if (cell->tileNode->getBoundingBox().containsPoint(local)) {
            return cell.get();
        }
    }
    return nullptr;
}

qm::Vec2 GamePlayMerge::fnCellWorldPosition(const tagMERGETILEINFO* cell) const {
    if (!cell) {
        // The origin stands for "no position" here and below, and a caller cannot tell it from a
        // tile that really lies at (0, 0).
        return qm::Vec2();
    }
    qm::Node* node = cell->tileNode ? static_cast<qm::Node*>(cell->tileNode.get()) : cell->plusButton.get();
    if (!node || !node->getParent()) {
        return qm::Vec2();
    }
    // A node's position is relative to its parent, so it is the parent that converts it.
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

std::vector<tagMERGETILEINFO*> GamePlayMerge::fnOpenCells() const {
    std::vector<tagMERGETILEINFO*> cells;
    for (const auto& cell : tileInfoList_) {
        if (cell->fnIsOpen()) {
            cells.push_back(cell.get());
        }
    }
    return cells;
}

// Takes the board apart: the background first, then the pointers into the records, then the
// records, and last the frame through the base class.
void GamePlayMerge::fnDestroy() {
    if (background_) {
        background_->removeFromParentAndCleanup(true);
        background_.reset();
    }
    draggedCell_ = nullptr;
    openingBoxCell_ = nullptr;
    tileInfoList_.clear();
    // Clearing draggedCell_ bumps the version only if a cell was being dragged, so the emptied
    // list needs its own bump. Groups built from the old cells then count as out of date.
    version_.bump();
    GamePlayBase::fnDestroy();
}

void GamePlayMerge::CBPlusTileBtn(qm::Ref* /*sender*/, qm::TouchEventType type) {
    if (type != qm::TouchEventType::ENDED) {
        return;
    }
    // The button is ignored until the tutorial is finished and while a popup is open, so a second
    // popup is not opened from here on top of the first.
    if (fnTutorialFinished() && !fnPopupOpen()) {
        fnGamePopupAddField();
    }
}

void GamePlayMerge::fnFullSlotCheck() {
    bool full = true;
    for (const auto& cell : tileInfoList_) {
        // Only open tiles count; the plus tile and closed cells have no tileNode. One open tile
        // without a skeleton settles the answer, and a board with no open tiles is reported as
        // full.
        if (cell->tileNode && !cell->petSkeleton) {
            full = false;
            break;
        }
    }
    GameBase::getShareGameBase()->setFullSlotCheck(full);
}

void GamePlayMerge::fnDiscoverPet(tagPETDATA* pet) {
    if (!pet) {
        return;
    }
    // The flag is tested before it is set below; the other way round, the popup would not open at
    // all. A pet already discovered passes through unchanged.
    if (!pet->discovered) {
        fnGamePopupNewPetOpen(pet);
    }
    pet->discovered = true;
}

void GamePlayMerge::fnAchievementCountUpdateAtPet(tagPETDATA* pet) {
    GameData::getShareGameData()->fnAchievementCountUpdateAtPet(pet);
}

// kind must be the number of an eACHIEVEMENT_KIND value: the cast does not check it. The
// daily-mission counter below converts its kind to its own enum in the same way, so the two
// numberings must not be mixed.
void GamePlayMerge::fnAchievementCountUpdate(int kind, int count) {
    GameData::getShareGameData()->fnAchievementCountUpdate(static_cast<eACHIEVEMENT_KIND>(kind), count);
}

void GamePlayMerge::fnDailyMissionConditionCountUpdata(int kind, int count) {
    GameData::getShareGameData()->fnDailyMissionConditionCountUpdata(static_cast<eDAILY_MISSION_KIND>(kind),
                                                                     count);
}

void GamePlayMerge::fnGamePopupNewPetOpen(tagPETDATA* pet) {
    GamePopupMgr::getShareGamePopupMgr()->fnGamePopupNewPetOpen(pet);
}

void GamePlayMerge::fnGamePopupFieldFull() {
    GamePopupMgr::getShareGamePopupMgr()->fnGamePopupFieldFull();
}

void GamePlayMerge::fnGamePopupAnimalUpgrade(tagPETDATA* pet, qm::Vec2 mapPos) {
    GamePopupMgr::getShareGamePopupMgr()->fnGamePopupAnimalUpgrade(pet, mapPos);
}

void GamePlayMerge::fnGamePopupAddField() {
    GamePopupMgr::getShareGamePopupMgr()->fnGamePopupAddField();
}
