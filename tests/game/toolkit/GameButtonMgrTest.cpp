/*
 * Checks how GameButtonMgr builds buttons and how it scales a button's parts during a press. The
 * fixture swaps in its own image loader, so no image files are needed: fnCreateBtn leads to the
 * loader, the loader records each request, and the tests compare those records with the names and
 * types they expect. A derived fixture dresses a button with parts, sends touch events through
 * fnChildrenScale, and reads back the scales and the idle timer held by GameBase.
 */
#include "game/toolkit/GameButtonMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/EngineReset.h"
#include "engine/draw/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "game/core/GameBase.h"
#include "game/core/GameTeardown.h"

namespace {

using qm::Button;
using qm::TextureResType;
using qm::TouchEventType;

// Buttons get their images from a stand-in maker that records what was asked for: images of
// 50 x 30, none for "missing.png".
class GameButtonMgrTest : public ::testing::Test {
protected:
    // A request is recorded before its name is judged, so refused images show up in requests_ too.
    // Both spellings of the missing image are needed because a LOCAL name arrives with "img/" in
    // front and a PLIST name arrives as given. The lambda captures this, so it must not be called
    // once the fixture is gone.
    void SetUp() override {
        Button::setImageLoader([this](const Button::ImageRequest& request) -> qm::RefPtr<qm::Node> {
            requests_.push_back(request);
            if (request.name == "missing.png" || request.name == "img/missing.png") {
                return nullptr;
            }
            qm::RefPtr<qm::Node> image = qm::Node::create();
            image->setContentSize({50, 30});
            return image;
        });
    }
    void TearDown() override {
        destroyGameSingletons();
        qm::resetEngine();
    }

    static GameButtonMgr& buttons() { return *GameButtonMgr::getShareGameButtonMgr(); }
    std::vector<std::string> requestedNames() const {
        std::vector<std::string> names;
        for (const auto& r : requests_) {
            names.push_back(r.name);
        }
        return names;
    }

    std::vector<Button::ImageRequest> requests_;
};

// An empty disabled name leads to no request of its own: "close.png" is asked for twice,
// "btn_tube3.png" three times. The LOCAL row shows the folder being added, from
// "title/btn_start.png" to "img/title/btn_start.png".
TEST_F(GameButtonMgrTest, NamesAreFramesOrFilesUnderImgAndTheOptionsSetZoomAndScale9) {
    struct Case {
        const char* normal;
        const char* pressed;
        const char* disabled;
        TextureResType type;
        bool scale9;
        std::vector<std::string> requested;
    };
    const Case cases[] = {
        {"btn_tube3.png",
         "btn_tube3.png",
         "btn_tube3.png",
         TextureResType::PLIST,
         false,
         {"btn_tube3.png", "btn_tube3.png", "btn_tube3.png"}},
        {"close.png", "close.png", "", TextureResType::PLIST, false, {"close.png", "close.png"}},
        {"title/btn_start.png",
         "title/btn_start.png",
         "",
         TextureResType::LOCAL,
         false,
         {"img/title/btn_start.png", "img/title/btn_start.png"}},
        {"popup_btn.png",
         "popup_btn.png",
         "popup_btn.png",
         TextureResType::PLIST,
         true,
         {"popup_btn.png", "popup_btn.png", "popup_btn.png"}},
    };
    for (const Case& c : cases) {
        // One test shares one list across its cases, so it is emptied to leave just the requests
        // of the button made next.
        requests_.clear();
        auto button = buttons().fnCreateBtn(c.normal, c.pressed, c.disabled, c.type, c.scale9);
        ASSERT_TRUE(button) << c.normal;
        const auto names = requestedNames();
        // Scale-9 mode remakes the images, so only the first requests are the button's loads.
        ASSERT_GE(names.size(), c.requested.size()) << c.normal;
        EXPECT_EQ(
            std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(c.requested.size())),
            c.requested)
            << c.normal;
        for (const auto& r : requests_) {
            EXPECT_EQ(r.type, c.type) << c.normal;
        }
        EXPECT_EQ(button->getNormalTextureSize(), qm::Size(50, 30)) << c.normal;
        EXPECT_EQ(button->isScale9Enabled(), c.scale9) << c.normal;
        EXPECT_EQ(button->isPressedActionEnabled(), !c.scale9) << c.normal;
    }
}

// The normal name decides alone: with it empty, the loader is not called even for the pressed and
// disabled names given here, and the button still exists, with no renderers and a zero size.
TEST_F(GameButtonMgrTest, AnEmptyNormalNameMakesAnEmptyButtonWhateverTheOtherNames) {
    for (TextureResType type : {TextureResType::PLIST, TextureResType::LOCAL}) {
        requests_.clear();
        auto button = buttons().fnCreateBtn("", "pressed.png", "disabled.png", type, false);
        ASSERT_TRUE(button);
        EXPECT_TRUE(requests_.empty());
        EXPECT_EQ(button->getRendererNormal(), nullptr);
        EXPECT_EQ(button->getRendererClicked(), nullptr);
        EXPECT_EQ(button->getRendererDisabled(), nullptr);
        EXPECT_EQ(button->getNormalTextureSize(), qm::Size());
        EXPECT_TRUE(button->isPressedActionEnabled());
    }
}

// The loader makes an image for every name except the two missing ones, so the refusal of the
// 517-letter name cannot come from the loader itself.
TEST_F(GameButtonMgrTest, ANormalImageThatCannotBeMadeGivesNoButton) {
    EXPECT_FALSE(buttons().fnCreateBtn("missing.png", "missing.png", "", TextureResType::PLIST, false));
    EXPECT_FALSE(buttons().fnCreateBtn("missing.png", "", "", TextureResType::LOCAL, false));
    // Too long for an image path: names no file.
    EXPECT_FALSE(buttons().fnCreateBtn(std::string(517, 'a'), "", "", TextureResType::LOCAL, false));
}

// An image-less (or scale-9) button with a child, a title and an extra node, all at scale 1.
class ChildrenScaleTest : public GameButtonMgrTest {
protected:
    // Each call replaces child_ and extra_, so expectScales speaks for the button dressed last.
    // The extra node is not added to the button; it reaches fnChildrenScale as a separate
    // argument.
    qm::RefPtr<Button> dressed(qm::RefPtr<Button> button) {
        child_ = qm::Node::create();
        button->addChild(child_.get());
        button->setTitleText("OK");
        extra_ = qm::Node::create();
        return button;
    }
    void expectScales(float scale, Button& button, const char* what) {
        EXPECT_FLOAT_EQ(child_->getScaleX(), scale) << what;
        EXPECT_FLOAT_EQ(child_->getScaleY(), scale) << what;
        EXPECT_FLOAT_EQ(extra_->getScale(), scale) << what;
        ASSERT_NE(button.getTitleRenderer(), nullptr);
        EXPECT_FLOAT_EQ(button.getTitleRenderer()->getScale(), scale) << what;
    }
    // Any value other than 0 would do: it makes a later reading of 0 proof that the call under
    // test reset the timer.
    static void dirtyIdleTimer() { GameBase::getShareGameBase()->setNotActionTimer(3.5f); }
    static float idleTimer() { return GameBase::getShareGameBase()->getNotActionTimer(); }

    qm::RefPtr<qm::Node> child_;
    qm::RefPtr<qm::Node> extra_;
};

TEST_F(ChildrenScaleTest, ImagelessAndScale9ButtonsScaleTheirPartsWithThePress) {
    const qm::RefPtr<Button> subjects[] = {
        dressed(buttons().fnCreateBtn("", "", "", TextureResType::PLIST, false)),
        dressed(buttons().fnCreateBtn("panel.png", "panel.png", "", TextureResType::PLIST, true)),
    };
    struct Step {
        TouchEventType type;
        float scale;
    };
    // The steps run in order on the same parts, so each starts from the scale the last one left.
    // MOVED after BEGAN must stay at 1.1, not grow to 1.21, and both ENDED and CANCELED must bring
    // the parts back to 1.
    const Step steps[] = {{TouchEventType::BEGAN, 1.1f},
                          {TouchEventType::MOVED, 1.1f},
                          {TouchEventType::ENDED, 1.0f},
                          {TouchEventType::BEGAN, 1.1f},
                          {TouchEventType::CANCELED, 1.0f}};
    for (const auto& button : subjects) {
        ASSERT_TRUE(button);
        // Building the array dressed both buttons, which left child_ and extra_ belonging to the
        // second. Dressing again ties them to the button of this pass.
        dressed(button);
        for (const Step& s : steps) {
            dirtyIdleTimer();
            buttons().fnChildrenScale(button.get(), s.type, false, extra_.get());
            EXPECT_EQ(idleTimer(), 0.0f);
            expectScales(s.scale, *button, button->isScale9Enabled() ? "scale-9" : "empty");
        }
    }
}

// Three ways to leave the scales alone: a button with images and no scale-9, the skip flag set to
// true, and no button at all. The timer is dirtied before each call so that every reset is seen
// separately.
TEST_F(ChildrenScaleTest, OnlyTheIdleTimerIsResetForImageButtonsSkipsAndNone) {
    auto imageButton =
        dressed(buttons().fnCreateBtn("btn.png", "btn.png", "btn.png", TextureResType::PLIST, false));
    dirtyIdleTimer();
    buttons().fnChildrenScale(imageButton.get(), TouchEventType::BEGAN, false, extra_.get());
    EXPECT_EQ(idleTimer(), 0.0f);
    expectScales(1.0f, *imageButton, "image button");

    auto emptyButton = dressed(buttons().fnCreateBtn("", "", "", TextureResType::PLIST, false));
    dirtyIdleTimer();
    buttons().fnChildrenScale(emptyButton.get(), TouchEventType::BEGAN, true, extra_.get());
    EXPECT_EQ(idleTimer(), 0.0f);
    expectScales(1.0f, *emptyButton, "skipped");

    dirtyIdleTimer();
    buttons().fnChildrenScale(nullptr, TouchEventType::BEGAN, false, extra_.get());
    EXPECT_EQ(idleTimer(), 0.0f);
    EXPECT_FLOAT_EQ(extra_->getScale(), 1.0f);
}

}  // namespace
