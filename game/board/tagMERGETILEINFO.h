#pragma once

#include <string>

#include "game/board/BoardVersion.h"

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include "engine/draw/Label.h"
#include "engine/draw/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

struct tagPETDATA;

// One cell of the board's map: where it is, whether it is open, the pet on it and the nodes that
// show that pet. The tile node exists exactly while the cell is open; the pet's nodes hang under it.
struct tagMERGETILEINFO {
    // A new cell starts with this many seconds to its first payout.
    static constexpr float kCoinTimerStart = 5.0f;

    // Changes of its pet and busy flag bump the board's version.
    tagMERGETILEINFO(qm::Vec2 position, BoardVersion& boardVersion);
    // Removes the tile node, the pet skeleton and the plus button from their parents with cleanup.
    ~tagMERGETILEINFO();
    tagMERGETILEINFO(const tagMERGETILEINFO&) = delete;
    tagMERGETILEINFO& operator=(const tagMERGETILEINFO&) = delete;

    qm::Vec2 mapPos;
    qm::RefPtr<qm::Sprite> tileNode;
    qm::RefPtr<qm::Node> numberBadge;
    qm::RefPtr<qm::Node> shadow;
    qm::RefPtr<qm::Node> petLight;
    qm::RefPtr<qm::SkeletonAnimation> petSkeleton;
    qm::RefPtr<qm::SkeletonAnimation> mergeEffect;
    qm::RefPtr<qm::Node> coinPopup;
    qm::RefPtr<qm::Label> coinLabel;
    qm::RefPtr<qm::Button> plusButton;
    BoardTracked<tagPETDATA*> pet;
    qm::Rect petRect;
    int openNumber = 0;
    int cellIndex = 0;
    float coinTimer = kCoinTimerStart;
    // The scheduler's elapsed time of the payout whose pop-up is rising; negative when none is.
    double coinPopupPaidAt = -1.0;
    float baseScale = 1.0f;
    BoardTracked<bool> busy;

    bool fnIsOpen() const { return tileNode != nullptr; }
    // The cell's pet number, or -1 without a pet.
    int fnPetNumber() const;
    // "block_01" where column and row are both even or both odd, else "block_02".
    std::string fnCheckerImage() const;

    // Shows the cell's pet on its tile: skeleton, number badge, shadow and pet light.
    void fnSpineCreate();
    // Removes the pet's nodes (the merge effect stays) and shows the pet again when there is one.
    void fnPetRebuild();
    // Removes the pet's nodes and empties the cell.
    void fnPetClear();
    // Removes the pet skeleton with its children and forgets the nodes under it.
    void fnPetNodesRemove();
    // The pet light's endless pulse, the merge hint of a drag.
    void fnBackLightAction();
    // Stops the pulse; the light is hidden at full opacity.
    void fnBackLightStop();
    // The merge effect over the tile.
    void fnTileEffect();
};
