/*
 * Feeds made-up touches, keys and custom events to the director's dispatcher and checks which
 * listeners answer and in what order. The listeners built by the fixture append to one shared
 * journal, touch() sends a single phase, and take() hands the journal over and empties it, so each
 * comparison covers only what happened since the last take(). Key and custom event tests keep
 * their own local lists instead. Nodes must hang in the running scene to hear touches and keys,
 * while custom events also reach detached ones.
 */
#include "engine/input/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/engine/scene/SceneTestSupport.h"

namespace qm::test {
namespace {

class EventDispatcherTest : public SceneTest {
protected:
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    // A listener that journals "<label> <phase>" and claims began touches when `claims` is set.
    std::shared_ptr<EventListenerTouchOneByOne> listener(const std::string& label, bool claims = true,
                                                         bool swallows = false) {
        // The callbacks write to the fixture's journal through `this`, while label and claims are
        // captured by value because they are needed long after this call returns. A test may
        // replace a callback afterwards, and then that phase is journaled only if the replacement
        // does it.
        auto l = std::make_shared<EventListenerTouchOneByOne>();
        // Swallowing counts only together with a claim: a listener that swallows but returns false
        // from began still lets the touch through to those below.
        l->setSwallowTouches(swallows);
        // The returned value is the claim. A listener that returns false hears no moved, ended or
        // cancelled for that touch.
        l->onTouchBegan = [this, label, claims](Touch*, Event*) {
            journal.push_back(label + " began");
            return claims;
        };
        l->onTouchMoved = [this, label](Touch*, Event*) { journal.push_back(label + " moved"); };
        l->onTouchEnded = [this, label](Touch*, Event*) { journal.push_back(label + " ended"); };
        l->onTouchCancelled = [this, label](Touch*, Event*) { journal.push_back(label + " cancelled"); };
        return l;
    }

    // The default position suits tests that look only at order, since these listeners do no hit
    // testing of their own. Tests that hold several touches at once must pass distinct ids.
    void touch(TouchPhase phase, int id = 0, Vec2 at = Vec2(100, 100)) {
        dispatcher().dispatchTouch(phase, id, at);
    }
    // The exchange leaves an empty journal behind, so a call whose result is dropped serves to
    // discard entries a test does not care about.
    std::vector<std::string> take() { return std::exchange(journal, {}); }

    std::vector<std::string> journal;
};

// Negative fixed priorities come first, then scene graph listeners from the topmost node down,
// then positive fixed priorities. All the listeners decline, so the touch travels the whole list
// and the journal shows the full order.
TEST_F(EventDispatcherTest, TopMostNodeIsOfferedFirstAndHiddenOrDetachedNodesNever) {
    RefPtr<Node> back = attached(0);
    RefPtr<Node> front = attached(1);
    RefPtr<Node> lifted = attached(-1);
    // Global z outranks local z: this node has local z -1, below both others, yet is offered the
    // touch before front with its local z of 1.
    lifted->setGlobalZOrder(10);
    // With local z 2 this branch would come ahead of front if it were shown. The listener sits on
    // the child, whose own visible flag is untouched, so the test proves that a hidden ancestor is
    // enough to shut it out.
    RefPtr<Node> hiddenParent = attached(2);
    RefPtr<Node> hiddenChild = Node::create();
    hiddenParent->addChild(hiddenChild.get());
    hiddenParent->setVisible(false);
    RefPtr<Node> detached = Node::create();

    dispatcher().addListenerWithSceneGraphPriority(listener("back", false), back.get());
    dispatcher().addListenerWithSceneGraphPriority(listener("front", false), front.get());
    // Two listeners on one node are asked in reverse order of adding, so "front later" is expected
    // before "front".
    dispatcher().addListenerWithSceneGraphPriority(listener("front later", false), front.get());
    dispatcher().addListenerWithSceneGraphPriority(listener("lifted", false), lifted.get());
    dispatcher().addListenerWithSceneGraphPriority(listener("hidden", false), hiddenChild.get());
    dispatcher().addListenerWithSceneGraphPriority(listener("detached", false), detached.get());
    dispatcher().addListenerWithFixedPriority(listener("fixed after", false), 1);
    dispatcher().addListenerWithFixedPriority(listener("fixed before", false), -1);

    touch(TouchPhase::BEGAN);
    EXPECT_EQ(take(), (std::vector<std::string>{"fixed before began", "lifted began", "front later began",
                                                "front began", "back began", "fixed after began"}));
    // Nobody claimed it: the rest of the touch goes nowhere.
    touch(TouchPhase::MOVED);
    touch(TouchPhase::ENDED);
    EXPECT_TRUE(take().empty());
}

// Only the top listener varies. The bottom one always claims without swallowing, so its entries
// show whether the touch got past the top.
TEST_F(EventDispatcherTest, ClaimingAndSwallowingDecideWhoFollowsTheTouch) {
    struct Case {
        const char* name;
        bool topClaims;
        bool topSwallows;
        std::vector<std::string> expected;
    };
    // In the last case the top listener swallows but does not claim: bottom is still offered the
    // touch and alone receives the move and the end.
    const Case cases[] = {
        {"top claims and swallows", true, true, {"top began", "top moved", "top ended"}},
        {"top claims without swallowing",
         true,
         false,
         {"top began", "bottom began", "top moved", "bottom moved", "top ended", "bottom ended"}},
        {"top passes", false, true, {"top began", "bottom began", "bottom moved", "bottom ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all the rounds, and nodes from earlier ones stay in the scene.
        // Dropping their listeners keeps them out of the next journal.
        dispatcher().removeAllListeners();
        RefPtr<Node> bottom = attached(0);
        RefPtr<Node> top = attached(1);
        dispatcher().addListenerWithSceneGraphPriority(listener("bottom"), bottom.get());
        dispatcher().addListenerWithSceneGraphPriority(listener("top", c.topClaims, c.topSwallows),
                                                       top.get());
        touch(TouchPhase::BEGAN);
        touch(TouchPhase::MOVED);
        touch(TouchPhase::ENDED);
        touch(TouchPhase::ENDED);  // already over
        // Each claimer has a single "ended" entry although ENDED was sent twice, because the first
        // one closes the touch and the second finds nothing active.
        EXPECT_EQ(take(), c.expected);
    }
}

TEST_F(EventDispatcherTest, TouchCarriesWorldLocationsAndIdsStayApart) {
    RefPtr<Node> node = attached();
    auto l = listener("node");
    std::vector<Vec2> seen;
    // This replaces the journaling callback, so moves land in `seen` as start, previous and
    // current location, and the journal holds only the other phases.
    l->onTouchMoved = [&seen](Touch* t, Event*) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
    };
    dispatcher().addListenerWithSceneGraphPriority(l, node.get());
    touch(TouchPhase::BEGAN, 1, Vec2(10, 20));
    touch(TouchPhase::BEGAN, 2, Vec2(500, 600));
    touch(TouchPhase::MOVED, 1, Vec2(30, 40));
    // Three entries mean one move was delivered. Start and previous are both (10, 20) because it
    // is the first move of touch 1, and nothing of touch 2 at (500, 600) leaks in.
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 20}, {10, 20}, {30, 40}}));

    // A began with an id still active cancels the old touch first.
    take();
    // Touch 2 has been held since its first began, so the listener must be told that the old one
    // is over before it is offered the new one.
    touch(TouchPhase::BEGAN, 2, Vec2(1, 1));
    EXPECT_EQ(take(), (std::vector<std::string>{"node cancelled", "node began"}));
    // Touch 1 was untouched by the restart and cancelling of touch 2, so its end still reaches the
    // listener.
    touch(TouchPhase::CANCELLED, 2);
    touch(TouchPhase::ENDED, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"node cancelled", "node ended"}));
}

TEST_F(EventDispatcherTest, ListenersChangedDuringDispatchAreHandledSafely) {
    RefPtr<Node> bottom = attached(0);
    RefPtr<Node> top = attached(1);
    auto below = listener("below", true);
    auto added = listener("added");
    // The claim flag given here has no effect once onTouchBegan is replaced below; the replacement
    // returns false itself, so the touch would go on to the lower node.
    auto above = listener("above", false);
    // The top listener removes the one below and adds another; neither hears this touch.
    above->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("above began");
        dispatcher().removeListener(below);
        // This runs again on the second began, when `added` is already registered. The listener is
        // still expected to hear that touch just once.
        dispatcher().addListenerWithSceneGraphPriority(added, bottom.get());
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(below, bottom.get());
    dispatcher().addListenerWithSceneGraphPriority(above, top.get());
    touch(TouchPhase::BEGAN);
    // The dispatcher must honour the removal although `below` was due later in the same round, and
    // must leave `added` out until the next touch.
    EXPECT_EQ(take(), (std::vector<std::string>{"above began"}));

    // A claiming listener whose node is destroyed mid-touch hears nothing more.
    touch(TouchPhase::BEGAN, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"above began", "added began"}));
    // The scene and this test both hold the node, so it has to be detached and the local pointer
    // cleared before it can be destroyed.
    bottom->removeFromParent();
    bottom.reset();
    touch(TouchPhase::ENDED, 1);
    EXPECT_TRUE(take().empty());

    // A listener may remove its own node in the middle of a touch.
    auto selfRemoving = listener("self");
    // Captures by reference, so that clearing `top` here clears the test's own pointer while the
    // dispatcher is still inside a callback for that node.
    selfRemoving->onTouchEnded = [&](Touch*, Event*) {
        journal.push_back("self ended");
        top->removeFromParent();
        top.reset();
    };
    // The replaced began of `above` would run on the next touch and register a listener for
    // `bottom`, which is null by now, so it has to go before touch 2.
    dispatcher().removeListener(above);
    dispatcher().addListenerWithSceneGraphPriority(selfRemoving, top.get());
    touch(TouchPhase::BEGAN, 2);
    touch(TouchPhase::ENDED, 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"self began", "self ended"}));
    // A null pointer here shows that the callback ran through to its last statement.
    EXPECT_EQ(top, nullptr);
}

// Stopping the event ends the offer even though the stopper returns false and claims nothing,
// which sets it apart from swallowing, where a claim is needed.
TEST_F(EventDispatcherTest, DisabledListenersAndStoppedEventsReachNoOneElse) {
    RefPtr<Node> bottom = attached(0);
    RefPtr<Node> top = attached(1);
    auto below = listener("below", false);
    auto stopper = listener("stopper", false);
    stopper->onTouchBegan = [this](Touch*, Event* event) {
        journal.push_back("stopper began");
        event->stopPropagation();
        return false;
    };
    dispatcher().addListenerWithSceneGraphPriority(below, bottom.get());
    dispatcher().addListenerWithSceneGraphPriority(stopper, top.get());
    touch(TouchPhase::BEGAN, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"stopper began"}));
    // Disabling leaves the listener registered but passes it over, so touch 2 reaches the node
    // below, which touch 1 never did.
    stopper->setEnabled(false);
    touch(TouchPhase::BEGAN, 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"below began"}));
}

// A modal layer over a page, a bar beside the page drawn above it, and the root that holds both.
TEST_F(EventDispatcherTest, AScopeOwnsEveryTouchAndTakesHeldOnesFromWhatItShutsOut) {
    // All listeners here claim without swallowing, so a missing entry can only come from the
    // scope. The bar has local z 1 against the page's 0 and therefore comes first whenever it
    // takes part.
    RefPtr<Node> root = attached(0);
    RefPtr<Node> page = Node::create();
    RefPtr<Node> modal = Node::create();
    RefPtr<Node> button = Node::create();
    RefPtr<Node> bar = Node::create();
    root->addChild(page.get(), 0);
    page->addChild(modal.get());
    modal->addChild(button.get());
    root->addChild(bar.get(), 1);
    Node* scope = nullptr;
    // The dispatcher keeps the function and not its result, so assigning `scope` is enough to
    // change the scope, even in the middle of a touch. A null result means no scope. The variable
    // is captured by reference and has to outlive its use.
    dispatcher().setTouchScope([&scope] { return scope; });
    dispatcher().addListenerWithSceneGraphPriority(listener("root"), root.get());
    dispatcher().addListenerWithSceneGraphPriority(listener("page"), page.get());
    dispatcher().addListenerWithSceneGraphPriority(listener("modal"), modal.get());
    dispatcher().addListenerWithSceneGraphPriority(listener("button"), button.get());
    dispatcher().addListenerWithSceneGraphPriority(listener("bar"), bar.get());
    dispatcher().addListenerWithFixedPriority(listener("fixed"), 1);

    // No scope: the bar on top is offered the touch first.
    touch(TouchPhase::BEGAN, 1);
    touch(TouchPhase::CANCELLED, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"bar began", "button began", "modal began", "page began",
                                                "root began", "fixed began", "bar cancelled",
                                                "button cancelled", "modal cancelled", "page cancelled",
                                                "root cancelled", "fixed cancelled"}));

    // A press held on the bar and the button when the modal layer takes over.
    touch(TouchPhase::BEGAN, 2);
    take();
    // The bar is neither inside the modal layer nor an ancestor of it, so it falls outside the new
    // scope. Page and root stay in as ancestors, the button as a descendant.
    scope = modal.get();
    touch(TouchPhase::MOVED, 2);
    // The change shows at the next event of the held touch: the bar gets a cancel in place of the
    // move, and the other claimers go on as before.
    EXPECT_EQ(take(), (std::vector<std::string>{"bar cancelled", "button moved", "modal moved", "page moved",
                                                "root moved", "fixed moved"}));
    touch(TouchPhase::ENDED, 2);
    EXPECT_EQ(take(), (std::vector<std::string>{"button ended", "modal ended", "page ended", "root ended",
                                                "fixed ended"}));

    // The bar, though drawn on top, is never offered a touch while the scope stands; the page is
    // not under the modal layer but holds it.
    touch(TouchPhase::BEGAN, 3);
    touch(TouchPhase::ENDED, 3);
    EXPECT_EQ(take(), (std::vector<std::string>{"button began", "modal began", "page began", "root began",
                                                "fixed began", "button ended", "modal ended", "page ended",
                                                "root ended", "fixed ended"}));

    // A scope on a node beside the page leaves the page's layers out; an ancestor of the scope stays in.
    scope = bar.get();
    touch(TouchPhase::BEGAN, 4);
    touch(TouchPhase::ENDED, 4);
    // Root remains because it holds the bar, while page, modal and button drop out. The fixed
    // listener belongs to no node and takes part under either scope.
    EXPECT_EQ(take(), (std::vector<std::string>{"bar began", "root began", "fixed began", "bar ended",
                                                "root ended", "fixed ended"}));

    // A claimer shut out at the touch's end hears it cancelled even when the one that keeps it
    // stops the event.
    scope = nullptr;
    auto stopper = listener("stopper");
    stopper->onTouchEnded = [this](Touch*, Event* event) {
        journal.push_back("stopper ended");
        event->stopPropagation();
    };
    // Clears the six listeners from above so that only the stopper and the bar are left in the
    // journal. The scope function is unaffected by this and still applies.
    dispatcher().removeAllListeners();
    dispatcher().addListenerWithSceneGraphPriority(stopper, modal.get());
    dispatcher().addListenerWithSceneGraphPriority(listener("bar"), bar.get());
    touch(TouchPhase::BEGAN, 5);
    take();
    scope = modal.get();
    touch(TouchPhase::ENDED, 5);
    // The cancel for the bar comes before the end is delivered, so stopPropagation in the stopper
    // cannot hold it back.
    EXPECT_EQ(take(), (std::vector<std::string>{"bar cancelled", "stopper ended"}));

    // Without a scope every listener takes part again.
    dispatcher().setTouchScope(nullptr);
    touch(TouchPhase::BEGAN, 6);
    EXPECT_EQ(take(), (std::vector<std::string>{"bar began", "stopper began"}));
}

// Unlike touches, keys are not claimed: every enabled listener on a running node hears both
// presses and releases, and on a shared node the one added last comes first.
TEST_F(EventDispatcherTest, KeysGoToEnabledListenersOfRunningNodes) {
    RefPtr<Node> node = attached();
    RefPtr<Node> detached = Node::create();
    std::vector<std::string> keys;
    auto keyListener = [&keys](const std::string& label) {
        auto l = std::make_shared<EventListenerKeyboard>();
        l->onKeyPressed = [&keys, label](KeyCode code, Event*) {
            keys.push_back(label + (code == KeyCode::KEY_BACK ? " pressed back" : " pressed other"));
        };
        l->onKeyReleased = [&keys, label](KeyCode code, Event*) {
            keys.push_back(label + (code == KeyCode::KEY_BACK ? " released back" : " released other"));
        };
        return l;
    };
    auto first = keyListener("first");
    auto second = keyListener("second");
    auto off = keyListener("off");
    off->setEnabled(false);
    dispatcher().addListenerWithSceneGraphPriority(first, node.get());
    dispatcher().addListenerWithSceneGraphPriority(second, node.get());
    dispatcher().addListenerWithSceneGraphPriority(off, node.get());
    dispatcher().addListenerWithSceneGraphPriority(keyListener("detached"), detached.get());

    // The second argument is true for a press and false for a release. Escape is expected to
    // arrive as KEY_BACK, and a release is delivered even though no press came before it.
    dispatcher().dispatchKey(KeyCode::KEY_ESCAPE, false);
    dispatcher().dispatchKey(KeyCode::KEY_SPACE, true);
    EXPECT_EQ(keys, (std::vector<std::string>{"second released back", "first released back",
                                              "second pressed other", "first pressed other"}));
    keys.clear();
    dispatcher().removeListener(second);
    dispatcher().removeListenersForNode(detached.get());
    dispatcher().dispatchKey(KeyCode::KEY_BACK, false);
    // Removing one listener and clearing the detached node must leave `first` registered on the
    // shared node.
    EXPECT_EQ(keys, (std::vector<std::string>{"first released back"}));
}

// Custom events are matched by name and ignore whether the node is in the scene, but a disabled
// listener is still passed over.
TEST_F(EventDispatcherTest, CustomEventsReachListenersOfTheirNameOnOrOffTheScene) {
    RefPtr<Node> onScene = attached();
    RefPtr<Node> offScene = Node::create();
    std::vector<std::string> heard;
    auto customListener = [&heard](const std::string& event, const std::string& label) {
        // The optional " data" suffix records whether a user pointer came through, so one string
        // checks the label, the event name and the data.
        return std::make_shared<EventListenerCustom>(event, [&heard, label](EventCustom* e) {
            heard.push_back(label + " " + e->getEventName() + (e->getUserData() != nullptr ? " data" : ""));
        });
    };
    auto first = customListener("renewed", "first");
    auto off = customListener("renewed", "off");
    off->setEnabled(false);
    dispatcher().addListenerWithSceneGraphPriority(first, onScene.get());
    dispatcher().addListenerWithSceneGraphPriority(customListener("renewed", "offscreen"), offScene.get());
    dispatcher().addListenerWithSceneGraphPriority(customListener("other", "other"), onScene.get());
    dispatcher().addListenerWithSceneGraphPriority(off, onScene.get());

    int data = 0;
    dispatcher().dispatchCustomEvent("renewed", &data);
    EXPECT_EQ(heard, (std::vector<std::string>{"first renewed data", "offscreen renewed data"}));

    heard.clear();
    dispatcher().removeListener(first);
    dispatcher().removeListenersForNode(offScene.get());
    dispatcher().dispatchCustomEvent("renewed");
    dispatcher().dispatchCustomEvent("other");
    // The only "renewed" listener left is the disabled one, so that event yields nothing. The
    // "other" entry shows that dispatch still works, and without a pointer it carries no data
    // suffix.
    EXPECT_EQ(heard, (std::vector<std::string>{"other other"}));
}

}  // namespace
}  // namespace qm::test
