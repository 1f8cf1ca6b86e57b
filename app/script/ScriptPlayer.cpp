/*
 * Runs a script's steps against a target as the game clock reaches them. Each call to playDue
 * works through the steps whose time has come, in script order, and hands them one at a time to
 * play. That turns the verb into a call on the target, or checks a value in the shared settings
 * store. The first step that fails ends the call with its message in the error string.
 */
#include "app/script/ScriptPlayer.h"

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

// Steps are due at the frame that reaches their time; the slack absorbs the float frame length.
constexpr double kTimeSlack = 1e-6;

}  // namespace

bool ScriptPlayer::playDue(double now, ScriptTarget& target, std::string& error) {
    // Stops at the first step not yet due. With the slack, a step at 0.5 still plays when the
    // clock has only summed to 0.4999999.
    while (!finished() && script_.steps()[next_].time <= now + kTimeSlack) {
        // The index moves on before the step plays, so a step that fails is not tried again by a
        // later call.
        const ScriptStep& step = script_.steps()[next_++];
        if (!play(step, target, error)) {
            return false;
        }
    }
    return true;
}

bool ScriptPlayer::play(const ScriptStep& step, ScriptTarget& target, std::string& error) {
    switch (step.verb) {
        case ScriptStep::Verb::Touch:
            target.touch(step.at);
            return true;
        case ScriptStep::Verb::Drag:
            target.drag(step.at, step.to);
            return true;
        case ScriptStep::Verb::Back:
            target.back();
            return true;
        case ScriptStep::Verb::Background:
            target.background();
            return true;
        case ScriptStep::Verb::Foreground:
            target.foreground(step.secondsAway);
            return true;
        case ScriptStep::Verb::Screenshot: {
            std::string why;
            if (!target.screenshot(step.file, why)) {
                error = qm::format("line %d: %s", step.line, why.c_str());
                return false;
            }
            return true;
        }
        case ScriptStep::Verb::Assert: {
            qm::SettingsStore& store = qm::SettingsStore::shared();
            if (!store.hasKey(step.key)) {
                error = qm::format("line %d: the store has no key %s", step.line, step.key.c_str());
                return false;
            }
            const std::string held = store.getStringForKey(step.key);
            // The comparison is between texts, so a stored "5" does not match an expected "05".
            if (held != step.value) {
                error = qm::format("line %d: %s is \"%s\", not \"%s\"", step.line, step.key.c_str(),
                                   held.c_str(), step.value.c_str());
                return false;
            }
            return true;
        }
    }
    return true;
}
