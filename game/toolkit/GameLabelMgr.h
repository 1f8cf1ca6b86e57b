#pragma once

#include <string>
#include <utility>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/draw/Label.h"

namespace qm {
class Button;
}

// Makes the game's labels and button titles in the font that suits the current language.
class GameLabelMgr {
public:
    static constexpr const char* kEnglishFont = "fonts/RifficFree-Bold.ttf";

    static GameLabelMgr* getShareGameLabelMgr();
    static void destroyShareGameLabelMgr();

    GameLabelMgr() = default;
    GameLabelMgr(const GameLabelMgr&) = delete;
    GameLabelMgr& operator=(const GameLabelMgr&) = delete;
    virtual ~GameLabelMgr() = default;

    virtual std::string getCurrentLanguage() const { return CurrentLanguage_; }
    virtual void setCurrentLanguage(std::string code) { CurrentLanguage_ = std::move(code); }

    // An empty code stores "en". The engine's system font follows the language.
    void fnSetCurrentLanguage(const std::string& code);

    // A text label, logged as "### text ###": the English TrueType font for English, else (or with
    // systemFont) the system font; dark grey text. `font` is not used.
    qm::RefPtr<qm::Label> fnLabelCreate(const std::string& text, const std::string& font, float size,
                                        qm::Size dimensions, qm::TextHAlignment hAlignment,
                                        qm::TextVAlignment vAlignment, bool systemFont);
    // An outline and an unblurred shadow on the label; nothing for none.
    void fnCreateOutLine(qm::Label* label, qm::Color4B outline, int outlineSize, qm::Color4B shadow,
                         qm::Size shadowOffset);
    // The button's title in the language's font, shrunk to 80 % of the button's width when wider,
    // centred 3 points above the middle; nothing for none.
    void fnFontName(qm::Button* button, const std::string& text, float size, qm::Color3B colour);
    // A bitmap-font label (the numbers' fonts, whatever the language).
    qm::RefPtr<qm::Label> fnBMFontLabelCreate(const std::string& text, const std::string& fontFile,
                                              qm::TextHAlignment alignment, float maxLineWidth,
                                              qm::Vec2 imageOffset);
    // The TrueType font for English text; "" (the device's system font, or a button's own title
    // font) for every other language or when the system font is asked for.
    std::string fnFontFile(bool systemFont) const;

private:
    std::string CurrentLanguage_ = "en";
};
