#pragma once
#include <array>
#include <cstdint>

#include "engine/side.h"

namespace engine {

namespace detail {
template <typename F>
constexpr std::array<int32_t, 64> SquareTable(F f) {
    std::array<int32_t, 64> t{};
    for (int sq = 0; sq < 64; ++sq) t[sq] = f(sq % 8 + 1, sq / 8 + 1);
    return t;
}
}  // namespace detail

// Property tables indexed by square number 0..63 (a8 = 0, h1 = 63), read
// without a range check.
inline constexpr auto kSquareFile = detail::SquareTable([](int file, int) { return file; });
// 1 on rank 8 .. 8 on rank 1.
inline constexpr auto kSquareRowFromTop = detail::SquareTable([](int, int row) { return row; });
// 1 on the 28 border squares.
inline constexpr auto kSquareEdge =
    detail::SquareTable([](int file, int row) { return (file == 1 || file == 8 || row == 1 || row == 8) ? 1 : 0; });
// 1 light, 0 dark; a8 is light.
inline constexpr auto kSquareColour =
    detail::SquareTable([](int file, int row) { return (file + row) % 2 == 0 ? 1 : 0; });

// One board square as a byte: a8 = 0 ... h1 = 63, 127 = no square.
class Square {
public:
    static const Square None;

    constexpr Square() = default;
    constexpr explicit Square(int value) : value_(static_cast<uint8_t>(value)) {}

    constexpr int Value() const { return value_; }
    constexpr void Set(int value) { value_ = static_cast<uint8_t>(value); }
    constexpr bool IsValid() const { return value_ < 64; }
    constexpr bool IsNone() const { return value_ == 127; }

    int File() const { return kSquareFile[value_]; }
    int RelativeRank(Side side) const {
        return side == kWhite ? 9 - kSquareRowFromTop[value_] : kSquareRowFromTop[value_];
    }
    bool IsEdge() const { return kSquareEdge[value_] != 0; }
    int Colour() const { return kSquareColour[value_]; }
    // Eight-bit arithmetic, as the byte it is; the caller keeps it on the board.
    constexpr void Step(int delta) { value_ = static_cast<uint8_t>(value_ + delta); }
    char FileLetter() const { return static_cast<char>('a' + File() - 1); }
    char RankDigit() const { return static_cast<char>('0' + RelativeRank(kWhite)); }
    // a1 = 0 ... h8 = 63: the numbering used by sounds and highlights.
    int StandardIndex() const { return File() + 8 * RelativeRank(kWhite) - 9; }

    // white_view: (file, rank); otherwise rows are counted from the top.
    static constexpr Square FromFileRow(int file, int row, bool white_view) {
        return Square(white_view ? file - 8 * row + 63 : file + 8 * row - 9);
    }

    constexpr bool operator==(const Square&) const = default;

private:
    uint8_t value_ = 127;
};

inline constexpr Square Square::None = Square(127);

// Reads the first two characters ("e4"); 127 when they name no square.
Square SquareFromText(const char* text);

}  // namespace engine
