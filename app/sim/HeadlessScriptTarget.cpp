/*
 * Refuses each screenshot a script asks for, giving the reason as the error.
 */
#include "app/sim/HeadlessScriptTarget.h"

bool HeadlessScriptTarget::screenshot(const std::string& file, std::string& error) {
    error = "no screenshot of " + file + " without the window (play the script with quillmarsh play)";
    return false;
}
