/*
 * Builds text labels and button titles whose font depends on the stored language code. For labels,
 * fnFontFile makes the choice: a TrueType path for "en", otherwise an empty string that selects
 * the system font. The language is read at each call, so it has to be set before text is created;
 * existing labels are not restyled here.
 */
#include "game/toolkit/GameLabelMgr.h"

#include <algorithm>
#include <memory>

#include "engine/base/Log.h"
#include "engine/ui/Button.h"

namespace {

constexpr qm::Color4B kTextColour{51, 51, 51, 255};
// A title wider than this share of its button is scaled down to it.
constexpr float kTitleWidthShare = 0.8f;
constexpr float kTitleRaise = 3.0f;

std::unique_ptr<GameLabelMgr>& instance() {
    static std::unique_ptr<GameLabelMgr> shared;
    return shared;
}

}  // namespace

GameLabelMgr* GameLabelMgr::getShareGameLabelMgr() {
    if (!instance()) {
        instance() = std::make_unique<GameLabelMgr>();
    }
    return instance().get();
}

// Pointers fetched earlier dangle after this; the next request builds a new object whose language
// is "en" again.
void GameLabelMgr::destroyShareGameLabelMgr() {
    instance().reset();
}

void GameLabelMgr::fnSetCurrentLanguage(const std::string& code) {
    setCurrentLanguage(code.empty() ? "en" : code);
    // Read back through the getter, so the engine receives "en" rather than an empty code.
    qm::Label::setSystemFontLanguage(getCurrentLanguage());
}

qm::RefPtr<qm::Label> GameLabelMgr::fnLabelCreate(const std::string& text, const std::string& /*font*/,
                                                  float size, qm::Size dimensions,
                                                  qm::TextHAlignment hAlignment,
                                                  qm::TextVAlignment vAlignment, bool systemFont) {
    qm::log("### %s ###", text.c_str());
    const std::string fontFile = fnFontFile(systemFont);
    qm::RefPtr<qm::Label> label =
        fontFile.empty() ? qm::Label::createWithSystemFont(text, "", size, dimensions, hAlignment, vAlignment)
                         : qm::Label::createWithTTF(text, fontFile, size, dimensions, hAlignment, vAlignment);
    // A failed creation passes through as null, so callers must check the result.
    if (label) {
        label->setTextColor(kTextColour);
    }
    return label;
}

void GameLabelMgr::fnCreateOutLine(qm::Label* label, qm::Color4B outline, int outlineSize, qm::Color4B shadow,
                                   qm::Size shadowOffset) {
    if (label == nullptr) {
        return;
    }
    label->enableOutline(outline, outlineSize);
    label->enableShadow(shadow, shadowOffset, 0);
}

void GameLabelMgr::fnFontName(qm::Button* button, const std::string& text, float size, qm::Color3B colour) {
    if (button == nullptr) {
        return;
    }
    if (getCurrentLanguage() == "en") {
        button->setTitleFontName(kEnglishFont);
    }
    button->setTitleFontSize(size);
    button->setTitleText(text);
    button->setTitleColor(colour);
    qm::Label* title = button->getTitleRenderer();
    if (title == nullptr) {
        return;
    }
    const qm::Size buttonSize = button->getContentSize();
    // Measured only after font, size and text are set, since the width depends on them.
    const float titleWidth = title->getContentSize().width;
    // A 200-wide button allows 160, so a 250-wide title gets scale 0.64; a 100-wide one would get
    // 1.6 and is held at 1. A title of zero width skips the division.
    title->setScale(titleWidth > 0.0f ? std::min(kTitleWidthShare * buttonSize.width / titleWidth, 1.0f)
                                      : 1.0f);
    title->setPosition(buttonSize.width / 2.0f, buttonSize.height / 2.0f + kTitleRaise);
}

qm::RefPtr<qm::Label> GameLabelMgr::fnBMFontLabelCreate(const std::string& text, const std::string& fontFile,
                                                        qm::TextHAlignment alignment, float maxLineWidth,
                                                        qm::Vec2 imageOffset) {
    // The engine call takes the font file before the text, the reverse of this method's order.
    return qm::Label::createWithBMFont(fontFile, text, alignment, maxLineWidth, imageOffset);
}

std::string GameLabelMgr::fnFontFile(bool systemFont) const {
    return !systemFont && getCurrentLanguage() == "en" ? kEnglishFont : "";
}
