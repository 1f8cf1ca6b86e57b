/*
 * Passes a script's steps straight on to a game session, turning design points into world points
 * on the way. No event queue is involved: each step is a direct call on the session. The session
 * is held by reference and must outlive the target.
 */
#pragma once

#include "app/script/ScriptPlayer.h"
#include "drive/GameSession.h"

// A script's steps on the headless game.
class HeadlessScriptTarget : public ScriptTarget {
public:
    explicit HeadlessScriptTarget(qm::drive::GameSession& session) : session_(session) {}

    void touch(qm::Vec2 design) override { session_.tap(qm::drive::GameSession::designToWorld(design)); }
    void drag(qm::Vec2 from, qm::Vec2 to) override {
        session_.drag(qm::drive::GameSession::designToWorld(from), qm::drive::GameSession::designToWorld(to));
    }
    void back() override { session_.backKey(); }
    void background() override { session_.background(); }
    void foreground(long long secondsAway) override { session_.foreground(secondsAway); }
    bool screenshot(const std::string& file, std::string& error) override;

private:
    qm::drive::GameSession& session_;
};
