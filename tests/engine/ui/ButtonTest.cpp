/*
 * Drives a button with touches sent through the director's event dispatcher, then reads back which
 * image it shows, how its parts are scaled and which events its listener heard. The fixture swaps
 * in an image loader that builds bare nodes from the file name, so no asset is read and a load can
 * be made to fail on purpose. That loader has to be in place before a button is created, because
 * creating one already asks for its images. Callbacks gather in the journal inherited from UiTest,
 * and take() empties it, so each expectation covers just the events since the last one.
 */
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "engine/draw/Label.h"
#include "engine/render/Renderer.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace qm::test {
namespace {

using Journal = std::vector<std::string>;

// Button images are plain nodes here: "<w>x<h>.png" makes an image of that size, anything else
// fails. Requests are remembered.
class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The loader holds this fixture's pointer, and SetUp installs it anew for each test, so
        // requests land in the list of the test that is running.
        Button::setImageLoader([this](const Button::ImageRequest& r) -> RefPtr<Node> {
            requests.push_back(r);
            int w = 0;
            int h = 0;
            // Both numbers must be read: "100x40.png" converts two and gives 100 by 40, while
            // "missing.png" stops at the first letter, converts none and counts as a failed load.
            if (std::sscanf(r.name.c_str(), "%dx%d.png", &w, &h) != 2) {
                return nullptr;
            }
            RefPtr<Node> image = Node::create();
            image->setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
            image->setName(r.name);
            return image;
        });
    }
    // A button at (200, 400) in the scene: world content (150..250, 380..420) for 100 x 40 images.
    RefPtr<Button> button(const std::string& normal = "100x40.png", const std::string& pressed = "100x40.png",
                          const std::string& disabled = "100x40.png") {
        RefPtr<Button> b = Button::create(normal, pressed, disabled, TextureResType::PLIST);
        // Creation gives null when the normal image fails to load; nothing joins the scene then
        // and the caller receives the null.
        if (b) {
            b->setPosition(Vec2(200, 400));
            scene->addChild(b.get());
        }
        return b;
    }
    // Names the state by comparing the drawn node with the button's own images. Null has to be
    // ruled out first: a button without images has a null normal image too, and the two nulls
    // would compare equal and read as "normal". A node that is neither normal nor pressed is taken
    // for the disabled one.
    static std::string shown(const Button& b) {
        const Node* n = b.getVirtualRenderer();
        if (n == nullptr) {
            return "none";
        }
        return n == b.getRendererNormal() ? "normal" : n == b.getRendererClicked() ? "pressed" : "disabled";
    }

    std::vector<Button::ImageRequest> requests;
};

TEST_F(ButtonTest, TouchInsideClicksAndEverythingElseCancelsOrIsIgnored) {
    RefPtr<Button> b = button();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getContentSize(), Size(100, 40));
    Ref* sender = nullptr;
    b->addTouchEventListener([&](Ref* s, TouchEventType type) {
        sender = s;
        journal.push_back(eventName(type));
    });
    tap({240, 415});
    EXPECT_EQ(take(), (Journal{"began", "ended"}));
    EXPECT_EQ(sender, b.get());
    // The finger ends at y 430, 10 above the button's top edge at 420, so the release cancels
    // instead of clicking.
    tap({200, 400}, {{200, 430}});
    EXPECT_EQ(take(), (Journal{"began", "moved", "canceled"}));
    b->setEnabled(false);
    tap({200, 400});
    // Enabled again before it is hidden, so that the second tap is refused for being invisible
    // alone. The journal is read once for both taps.
    b->setEnabled(true);
    b->setVisible(false);
    tap({200, 400});
    EXPECT_TRUE(take().empty());
}

TEST_F(ButtonTest, ShownImageFollowsTheState) {
    struct Case {
        const char* name;
        std::string pressed;
        std::string disabled;
        const char* normalState;
        const char* heldInside;
        const char* heldOutside;
        const char* disabledState;
    };
    const Case cases[] = {
        {"three images", "100x40.png", "100x40.png", "normal", "pressed", "normal", "disabled"},
        {"normal image only", "", "", "normal", "normal", "normal", "normal"},
    };
    // With no pressed or disabled image, the normal one has to stand in for those states, which is
    // what the second case expects throughout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Button> b = button("100x40.png", c.pressed, c.disabled);
        EXPECT_EQ(shown(*b), c.normalState);
        touch(TouchPhase::BEGAN, {200, 400});
        EXPECT_EQ(shown(*b), c.heldInside);
        touch(TouchPhase::MOVED, {400, 400});
        EXPECT_EQ(shown(*b), c.heldOutside);
        touch(TouchPhase::ENDED, {400, 400});
        EXPECT_EQ(shown(*b), c.normalState);
        b->setEnabled(false);
        EXPECT_EQ(shown(*b), c.disabledState);
        // Only the shown image is visible.
        for (Node* image : {b->getRendererNormal(), b->getRendererClicked(), b->getRendererDisabled()}) {
            if (image != nullptr) {
                EXPECT_EQ(image->isVisible(), image == b->getVirtualRenderer());
            }
        }
        // Each round puts its button at the same point, so the old one must go before the next
        // touch is sent there.
        b->removeFromParent();
    }
}

TEST_F(ButtonTest, PressZoomGrowsImageAndTitleWhileHeldAndReturns) {
    for (bool zoomOn : {true, false}) {
        SCOPED_TRACE(zoomOn ? "zoom on" : "zoom off");
        // With just a normal image, that same image is drawn while held, so its scale can be
        // followed through the whole press.
        RefPtr<Button> b = button("100x40.png", "", "");
        b->setPressedActionEnabled(zoomOn);
        b->setTitleText("Buy");
        ASSERT_NE(b->getTitleRenderer(), nullptr);
        // A title scale other than 1 shows that the zoom multiplies the title's own scale and
        // later restores it, rather than setting it to 1.
        b->getTitleRenderer()->setScale(0.5f);
        const float grown = zoomOn ? 1.0f + Button::kDefaultZoomScale : 1.0f;

        touch(TouchPhase::BEGAN, {200, 400});
        EXPECT_FLOAT_EQ(b->getVirtualRenderer()->getScaleX(), grown);
        EXPECT_FLOAT_EQ(b->getTitleRenderer()->getScaleX(), 0.5f * grown);
        touch(TouchPhase::MOVED, {400, 400});  // out: back to size while still held
        EXPECT_FLOAT_EQ(b->getVirtualRenderer()->getScaleX(), 1.0f);
        // Back inside before letting go, so the return to size is checked for a click as well as
        // for leaving.
        touch(TouchPhase::MOVED, {200, 400});
        touch(TouchPhase::ENDED, {200, 400});
        EXPECT_FLOAT_EQ(b->getVirtualRenderer()->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(b->getVirtualRenderer()->getScaleY(), 1.0f);
        EXPECT_FLOAT_EQ(b->getTitleRenderer()->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f);  // the button node itself never scales
        b->removeFromParent();
    }
}

// However a held press is cancelled, the button looks as before the press and hears it cancelled.
TEST_F(ButtonTest, ACancelledPressTakesBackThePressedLookAndTheZoom) {
    struct Case {
        const char* name;
        std::function<void(Node& other)> cancel;
    };
    EventDispatcher& dispatcher = director().getEventDispatcher();
    const Case cases[] = {
        {"cancelled by the system",
         [this](Node&) {
             touch(TouchPhase::CANCELLED, {200, 400});
         }},
        {"released outside",
         [this](Node&) {
             touch(TouchPhase::ENDED, {400, 400});
         }},
        {"taken by a scope that shuts the button out",
         [&](Node& other) {
             dispatcher.setTouchScope([&other] { return &other; });
             // The finger moves by one point and stays well inside the button, so the cancel can
             // come only from the scope, which now admits the other node.
             touch(TouchPhase::MOVED, {200, 401});
             // The scope is lifted before the release, which must not bring the button a second
             // event: the journal below allows exactly one "canceled".
             dispatcher.setTouchScope(nullptr);
             touch(TouchPhase::ENDED, {200, 401});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Button> b = button("100x40.png", "100x40.png", "");
        RefPtr<Node> other = attached();
        b->setPressedActionEnabled(true);
        b->setTitleText("Buy");
        ASSERT_NE(b->getTitleRenderer(), nullptr);
        b->addTouchEventListener([this](Ref*, TouchEventType type) { journal.push_back(eventName(type)); });

        touch(TouchPhase::BEGAN, {200, 400});
        // Without a press that really took hold, the checks after the cancel would pass without
        // proving anything.
        ASSERT_EQ(shown(*b), "pressed");
        c.cancel(*other);
        EXPECT_EQ(take(), (Journal{"began", "canceled"}));
        EXPECT_FALSE(b->isHighlighted());
        EXPECT_EQ(shown(*b), "normal");
        EXPECT_FLOAT_EQ(b->getVirtualRenderer()->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(b->getTitleRenderer()->getScaleX(), 1.0f);
        b->removeFromParent();
        other->removeFromParent();
    }
}

// An empty normal name is allowed and gives a button without a normal image, unlike a name that
// fails to load, which gives no button.
TEST_F(ButtonTest, EmptyButtonHasNoImagesAndZeroNormalSize) {
    RefPtr<Button> b = Button::create("", "100x40.png", "100x40.png", TextureResType::PLIST);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getNormalTextureSize(), Size());
    EXPECT_EQ(b->getVirtualRenderer(), nullptr);
    EXPECT_EQ(b->getRendererNormal(), nullptr);
    // Its size is the caller's, and it still takes touches there.
    b->setContentSize(Size(80, 80));
    b->setPosition(Vec2(200, 400));
    scene->addChild(b.get());
    listen(b.get(), "empty");
    // The 80 x 80 area around (200, 400) spans 160..240 by 360..440, so this point hits it, though
    // it would miss a button 40 high.
    tap({230, 430});
    EXPECT_EQ(take(), (Journal{"empty began", "empty ended"}));
}

TEST_F(ButtonTest, MissingNormalImageMakesNoButton) {
    EXPECT_FALSE(Button::create("missing.png", "", "", TextureResType::LOCAL));
    RefPtr<Button> b = button();
    // button() had already loaded a pressed image; the failed load leaves none, not the earlier
    // one.
    EXPECT_FALSE(b->loadTexturePressed("missing.png", TextureResType::PLIST));
    EXPECT_EQ(b->getRendererClicked(), nullptr);
    EXPECT_EQ(requests.back().type, TextureResType::PLIST);
}

TEST_F(ButtonTest, ImagesStretchToTheSizeWhenNotAdaptingAndScale9SizesThem) {
    RefPtr<Button> b = button("1x1.png", "1x1.png", "1x1.png");
    // Adapting is turned off first so that the size set next is the caller's and not the image's.
    // A 1 x 1 image then needs scales of 462 and 74 to fill it, centred at half of each.
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(Size(462, 74));
    EXPECT_EQ(b->getNormalTextureSize(), Size(1, 1));
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 462);
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleY(), 74);
    EXPECT_EQ(b->getRendererNormal()->getPosition(), Vec2(231, 37));

    // Cleared so that the count below covers only what switching to scale-9 asks for: all three
    // images again, now flagged as scale-9.
    requests.clear();
    b->setScale9Enabled(true);
    ASSERT_EQ(requests.size(), 3u);
    for (const Button::ImageRequest& r : requests) {
        EXPECT_TRUE(r.scale9);
        EXPECT_EQ(r.type, TextureResType::PLIST);
    }
    EXPECT_EQ(b->getContentSize(), Size(462, 74));
    EXPECT_EQ(b->getRendererNormal()->getContentSize(), Size(462, 74));
    // A scale-9 image takes the button's size as its own content size, so the stretching scale of
    // 462 has to be back at 1.
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScaleX(), 1);
    // Scale-9 images cannot go back to adapting.
    b->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(b->isIgnoreContentAdaptWithSize());
}

TEST_F(ButtonTest, PartsAreDrawnByTheButtonNotListedAsChildren) {
    RefPtr<Button> b = button();
    b->setTitleText("OK");
    RefPtr<Node> icon = Node::create();
    b->addChild(icon.get());
    EXPECT_EQ(b->getChildren(), (std::vector<Node*>{icon.get()}));

    b->getRendererNormal()->setOpacity(102);
    b->setOpacity(128);
    // The image's own opacity is combined with the button's in whole numbers: 102 * 128 / 255 is
    // 51.
    EXPECT_EQ(b->getRendererNormal()->getDisplayedOpacity(), 102 * 128 / 255);

    RecordingRenderer renderer;
    director().setRenderer(&renderer);
    frames(1);
    const std::vector<const Node*> drawn = renderer.lastFrame();
    // Drawing order, back to front: the button's image, then its title, then added children, so an
    // icon lies over both.
    const std::vector<const Node*> expected{scene.get(), b.get(), b->getRendererNormal(),
                                            b->getTitleRenderer(), icon.get()};
    EXPECT_EQ(drawn, expected);
    // The renderer is a local and the director was given its address, so it is detached before it
    // goes out of scope.
    director().setRenderer(nullptr);
}

TEST_F(ButtonTest, TitleSettingsReachTheLabel) {
    RefPtr<Button> b = button();
    EXPECT_EQ(b->getTitleRenderer(), nullptr);
    // Size and colour are set while there is no label yet; the button has to remember them and
    // apply them when the first text makes one.
    b->setTitleFontSize(32);
    b->setTitleColor(Color3B{10, 20, 30});
    b->setTitleText("Shop");
    Label* title = b->getTitleRenderer();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(b->getTitleText(), "Shop");
    EXPECT_FLOAT_EQ(title->getFontSize(), 32);
    EXPECT_EQ(title->getTextColor(), (Color4B{10, 20, 30, 255}));
    // The title sits at the centre of the 100 x 40 button.
    EXPECT_EQ(title->getPosition(), Vec2(50, 20));
    b->setTitleFontSize(20);
    EXPECT_FLOAT_EQ(title->getFontSize(), 20);
}

}  // namespace
}  // namespace qm::test
