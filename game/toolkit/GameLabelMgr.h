#pragma once

#include <string>
#include <utility>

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

    // An empty code stores "en".
    void fnSetCurrentLanguage(const std::string& code);
    // The TrueType font for English text; "" (the device's system font, or a button's own title
    // font) for every other language or when the system font is asked for.
    std::string fnFontFile(bool systemFont) const;

private:
    std::string CurrentLanguage_ = "en";
};
