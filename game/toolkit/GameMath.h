#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

enum eTEXT_CALCULATOR {
    CALC_ADD = 0,
    CALC_SUBTRACT = 1,
    CALC_MULTIPLY = 2,
    CALC_DIVIDE = 3,
};

// Decimal-string arithmetic, layout mapping onto the visible screen and the game's random numbers.
// Decimal strings are non-negative integers in decimal digits; any other character reads as 0.
class GameMath {
public:
    static GameMath* getShareGameMath();
    static void destroyShareGameMath();

    GameMath() = default;
    GameMath(const GameMath&) = delete;
    GameMath& operator=(const GameMath&) = delete;

    virtual int getPhoneDPI() const { return phoneDPI_; }
    virtual void setPhoneDPI(int dpi) { phoneDPI_ = dpi; }
    virtual qm::Size getPhoneSize() const { return phoneSize_; }
    virtual void setPhoneSize(qm::Size size) { phoneSize_ = size; }
    virtual ~GameMath() = default;

    // A empty gives "0"; B empty gives A. Multiplication accepts a decimal point in either operand
    // and truncates; division truncates and gives "0" for a zero divisor; subtraction leaves A
    // unchanged when B is larger. Any op outside 0..3 subtracts. Operands are read in place, and
    // coin-sized numbers need no memory beyond the result's own.
    static std::string fnTextNumberCalculator(std::string_view A, std::string_view B, eTEXT_CALCULATOR op);
    // 1 when A > B, 2 when A < B, 3 when equal; an empty operand reads as "0". Lengths decide first,
    // so operands with leading zeros compare by length.
    static int fnTextNumberNegativeCheck(std::string_view A, std::string_view B);

    // pos in a frame of size frame, mapped proportionally into area; on the design frame the visible
    // origin is added.
    static qm::Vec2 fnDisPlaySizeToPos(qm::Size area, qm::Vec2 pos, qm::Size frame);
    // Uniform shrink factor for screens smaller than the design frame; 1 otherwise.
    static float fnScreenViewSizeScale();
    // The same for a given visible size.
    static float fnScreenViewSizeScale(qm::Size visible);
    // Uniform in [a, max(a, b)].
    static int fnRandom(int a, int b);
    // a..b each once in random order; empty when b < a.
    static std::vector<int> fnRandomNumber(int a, int b);
    // Rotation in degrees that turns a node from q towards p.
    static float fnDegreeOfPointInPoint(qm::Vec2 p, qm::Vec2 q);

private:
    int phoneDPI_ = 0;
    qm::Size phoneSize_{720, 1280};
};
