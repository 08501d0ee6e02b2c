/*
 * Feeds synthetic and altered BOARD, PLAIN and VOLUME texts to their parsers and checks the values
 * read or the exact error. The parsers return an optional result and, when given a string for it,
 * an error that names the part and the line. Refusal tests start from a good text and change one
 * line with WithLine, so that the reported line can only be the changed one.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/board/skin_text.h"
#include "board_fixture.h"

namespace app {
namespace {

// Replaces line n (1-based) of a CR LF text.
std::string WithLine(const std::string& text, size_t n, const std::string& line) {
    size_t start = 0;
    for (size_t i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
    const size_t end = text.find("\r\n", start);
    return text.substr(0, start) + line + text.substr(end);
}

TEST(SkinText, SyntheticTextsReadBack) {
    std::string error;
    const auto board = ParseBoardText(test::SyntheticBoardText(), &error);
    ASSERT_TRUE(board) << error;
    EXPECT_EQ(board->perspective_picture, "B3");
    EXPECT_EQ(board->trapezoid[2], (tk::Point{20, 450}));
    EXPECT_DOUBLE_EQ(board->near_speed, 1.0);
    EXPECT_DOUBLE_EQ(board->far_speed, 0.6);
    EXPECT_EQ(board->flat_rect, (tk::Rect{20, 20, 420, 420}));
    EXPECT_EQ(board->flat_mask, "LM");
    EXPECT_EQ(board->cells[63].mask, "CM");

    const auto volume = ParseVolumeText(test::SyntheticVolumeText(), &error);
    ASSERT_TRUE(volume) << error;
    EXPECT_DOUBLE_EQ(volume->near_scale, 1.0);
    EXPECT_DOUBLE_EQ(volume->far_scale, 0.75);
    EXPECT_EQ(volume->lines[10].anchor, (tk::Point{10, 38}));
    EXPECT_EQ(volume->lines[11].anchor, (tk::Point{15, 68}));
    ASSERT_TRUE(ParsePlainText(test::SyntheticPlainText(), &error)) << error;
}

TEST(SkinText, BareLineFeedsReadLikeCarriageReturns) {
    std::string text = test::SyntheticPlainText();
    // Removes one carriage return at a time until none is found, which leaves bare line feeds. The
    // null passed below shows that a caller may go without the error text.
    for (size_t at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
    const auto plain = ParsePlainText(text, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->lines[0].mask, "FM");
}

TEST(SkinText, HostileBoardTextsAreRefusedWithTheirLine) {
    const std::string good = test::SyntheticBoardText();
    const std::string name80(80, 'N');
    const std::string word20(20, 'W');
    struct Case {
        size_t line;
        std::string text;
        const char* expected;
    };
    // The area cases are corners at one height, a top edge of no length, a flat width of 0, and a
    // flat width of 27 - 20 = 7, less than a pixel for each of eight columns. A speed of 0 or
    // below is read and then refused as bad, while nan, an overlong word and a number beyond 32
    // bits are already malformed.
    const Case cases[] = {
        {1, "perspective B3 100 50 500 50 20 450 580 450 1.0", "BOARD line 1 has too few fields"},
        {1, "perspective B3 100 50 500 50 20 50 580 50 1.0 0.6", "BOARD line 1 gives no playing area"},
        {1, "perspective B3 100 50 100 50 20 450 580 450 1.0 0.6", "BOARD line 1 gives no playing area"},
        {1, "perspective B3 100 50 500 50 20 450 580 450 0 0.6", "BOARD line 1 gives bad row speeds"},
        {1, "perspective B3 100 50 500 50 20 450 580 450 1.0 -0.6", "BOARD line 1 gives bad row speeds"},
        {1, "perspective B3 100 50 500 50 20 450 580 450 nan 0.6", "BOARD line 1 is malformed"},
        {1, "perspective " + name80 + " 100 50 500 50 20 450 580 450 1.0 0.6", "BOARD line 1 is malformed"},
        {1, "perspective B3 100 50 500 50 20 450 580 99999999999 1.0 0.6", "BOARD line 1 is malformed"},
        {2, "flat B2 20 20 20 420", "BOARD line 2 gives no playing area"},
        {2, "flat B2 20 20 27 420", "BOARD line 2 gives no playing area"},
        {2, "flat B2 20 20 420 4x0", "BOARD line 2 is malformed"},
        {3, "outline 100 50 500 50 580 450 20", "BOARD line 3 has too few fields"},
        {4, "flatlooks L1 " + word20 + " L3 LM", "BOARD line 4 is malformed"},
        {5, "looks P1 P2", "BOARD line 5 has too few fields"},
        {40, "CM 10", "BOARD line 40 has too few fields"},
        {69, word20 + " 0 0", "BOARD line 69 is malformed"},
        {7, "CM " + std::string(600, '1'), "BOARD line 7 too long"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseBoardText(WithLine(good, c.line, c.text), &error)) << c.text;
        EXPECT_EQ(error, c.expected) << c.text;
    }
    // A text that ends after thirty whole lines.
    size_t cut = 0;
    for (int i = 0; i < 30; ++i) cut = good.find("\r\n", cut) + 2;
    std::string error;
    EXPECT_FALSE(ParseBoardText(good.substr(0, cut), &error));
    EXPECT_EQ(error, "BOARD line 31 missing");
}

TEST(SkinText, SpriteScalesAndWordsAreBounded) {
    // Both ends are tried: 4 and 0.1 are accepted, while 4.5, zero, negative, infinite and huge
    // values are refused.
    const struct {
        std::string scales;
        bool ok;
    } cases[] = {{"1.0 0.75", true}, {"4 0.1", true},    {"0 0.75", false}, {"1.0 4.5", false},
                 {"inf 1", false},   {"1e308 1", false}, {"-1 1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseVolumeText(test::SyntheticVolumeText(c.scales), nullptr).has_value(), c.ok) << c.scales;

    std::string error;
    const std::string long_mask = WithLine(test::SyntheticPlainText(), 12, "p11 F11 " + std::string(20, 'M'));
    EXPECT_FALSE(ParsePlainText(long_mask, &error));
    EXPECT_EQ(error, "PLAIN line 12 is malformed");
    const std::string bad_anchor = WithLine(test::SyntheticVolumeText(), 3, "v1 V1 VM R1 VM SM 10 x 10 2 15 5");
    EXPECT_FALSE(ParseVolumeText(bad_anchor, &error));
    EXPECT_EQ(error, "VOLUME line 3 is malformed");
}

}  // namespace
}  // namespace app
