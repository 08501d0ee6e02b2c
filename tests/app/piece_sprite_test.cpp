/*
 * Checks by pixel colour how a piece sprite lands on a canvas, both flat on the board and as the
 * perspective piece with its reflection and shadow. The fixture loads one sprite from a synthetic
 * pack and whitens a 120 by 120 surface; the tests draw through the canvas on that surface and
 * read the colours back from it. At scale 1 the perspective piece is 20 by 40 and its foot point
 * lies 10 from its left edge and 38 below its top. Scaling happens either during the drawing or
 * beforehand, into one copy per row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/board/piece_sprite.h"
#include "board_fixture.h"
#include "platform/gfx/blit.h"
#include "platform/resources/resource_pack.h"
#include "screen_probe.h"

namespace app {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kSprite = 6;  // White pawn

class PieceSpriteTest : public ::testing::Test {
protected:
    PieceSpriteTest() : pack(plat::ResourcePack::FromBytes(plat::WritePack(test::SyntheticPackInputs()), "synthetic")) {
        SkinPictures pictures(pack, kMaxSpritePictureSide);
        const auto plain = ParsePlainText(test::SyntheticPlainText(), nullptr);
        const auto volume = ParseVolumeText(test::SyntheticVolumeText(), nullptr);
        sprite.LoadPlain(plain->lines[kSprite], pictures);
        sprite.LoadVolume(volume->lines[kSprite], pictures);
        EXPECT_TRUE(pictures.ok()) << pictures.error();
        plat::Canvas c(target);
        plat::Fill(c, target.Bounds(), plat::Rgb(255, 255, 255));
    }

    plat::ResourcePack pack;
    CPieceSprite sprite;
    plat::Surface target{{120, 120}};
    // The canvas draws into target, so target has to be declared, and thereby constructed, before
    // it.
    plat::Canvas canvas{target};
};

// The piece fills (20,20)-(70,70) with the right and bottom edges excluded, so (69,69) is still
// piece while (71,71) can only be shadow. At y 71 the lifted piece's shadow is black at x 23 but
// absent at x 21: it is shifted right as well as down.
TEST_F(PieceSpriteTest, FlatPieceShowsItsShadowOnlyWhenLifted) {
    for (bool lifted : {false, true}) {
        plat::Fill(canvas, target.Bounds(), plat::Rgb(255, 255, 255));
        sprite.Draw2D(canvas, {20, 20, 70, 70}, lifted);
        EXPECT_TRUE(probe::Near(target.At(21, 21), test::SpriteColour(kSprite)));
        EXPECT_TRUE(probe::Near(target.At(69, 69), test::SpriteColour(kSprite)));
        EXPECT_TRUE(probe::Near(target.At(71, 71), lifted ? 0 : kWhite)) << probe::Hex(target.At(71, 71));
        EXPECT_TRUE(probe::Near(target.At(23, 71), lifted ? 0 : kWhite)) << probe::Hex(target.At(23, 71));
        EXPECT_TRUE(probe::Near(target.At(21, 71), kWhite));
        EXPECT_TRUE(probe::Near(target.At(21, 19), kWhite));
    }
}

TEST_F(PieceSpriteTest, ReflectionAndShadowStayInsideTheOutlineButThePieceDoesNot) {
    // Outline: the top half only; the piece stands on its bottom edge at y 50.
    const plat::Region outline = plat::Region::FromRect({0, 0, 120, 50});
    const tk::Rect clip = target.Bounds();
    sprite.DrawReflection(canvas, {50, 50}, 1.0, 1.0, clip, outline, kScaleOnTheFly);
    sprite.DrawShadow(canvas, {50, 50}, 1.0, 1.0, clip, outline, kScaleOnTheFly);
    // The piece takes no outline, which is why (50,51), below the cut, still shows its colour.
    sprite.DrawPiece3D(canvas, {50, 50}, 1.0, 1.0, clip, kScaleOnTheFly);
    // Piece (40,12)-(60,52), not clipped.
    EXPECT_TRUE(probe::Near(target.At(50, 51), test::SpriteColour(kSprite))) << probe::Hex(target.At(50, 51));
    EXPECT_TRUE(probe::Near(target.At(50, 20), test::SpriteColour(kSprite)));
    // Reflection (40,48)-(60,88) and shadow (35,45)-(65,55) cut at y 50.
    EXPECT_TRUE(probe::Near(target.At(50, 60), kWhite)) << probe::Hex(target.At(50, 60));
    EXPECT_TRUE(probe::Near(target.At(36, 52), kWhite)) << probe::Hex(target.At(36, 52));
    // Above the cut the shadow darkens at 110/255.
    const int shade = 255 - 255 * 110 / 255;
    EXPECT_NEAR(plat::RedOf(target.At(36, 47)), shade, 3);
    // Clipping is removed afterwards.
    EXPECT_EQ(canvas.Clip().Bounds(), target.Bounds());
}

// At scale 0.5 the piece covers (45,31)-(55,51) and the shadow (43,48)-(58,53), which join to
// (43,31)-(58,53). A scale that is NaN, negative or too large for int coordinates must give an
// empty rectangle.
TEST_F(PieceSpriteTest, BoundsJoinTheDrawnParts) {
    struct Case {
        double s;
        bool reflection, shadow;
        tk::Rect expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {1.0, false, false, {40, 12, 60, 52}},
        {1.0, true, false, {40, 12, 60, 88}},
        {1.0, true, true, {35, 12, 65, 88}},
        {0.5, false, true, {43, 31, 58, 53}},
        {nan, true, true, {}},
        {-1.0, true, true, {}},
        {1e9, false, false, {}},
    };
    for (const Case& c : cases) {
        tk::Rect r;
        sprite.GetBounds3D(r, {50, 50}, c.s, c.s, c.reflection, c.shadow);
        EXPECT_EQ(r, c.expected) << c.s << " " << c.reflection << c.shadow;
    }
}

TEST_F(PieceSpriteTest, UnusableScalesDrawNothing) {
    const plat::Region outline = plat::Region::FromRect(target.Bounds());
    for (double s : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0.0, -2.0}) {
        sprite.DrawReflection(canvas, {50, 50}, s, s, target.Bounds(), outline, kScaleOnTheFly);
        sprite.DrawPiece3D(canvas, {50, 50}, s, s, target.Bounds(), kScaleOnTheFly);
    }
    // All four scales were drawn onto the same white surface, so one pass at the end covers them;
    // tolerance 0 lets no pixel differ at all.
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x) ASSERT_TRUE(probe::Near(target.At(x, y), kWhite, 0));
}

// The range 0.75 to 1.0 is split into eight equal bands, and each copy takes the scale at the
// middle of its band: row 0 gets 0.75 + 0.25 * 0.5 / 8 = 0.7656. Its piece is then trunc(15.3) =
// 15 wide and its shadow trunc(22.97) = 22.
TEST_F(PieceSpriteTest, RowCopiesFollowTheScalesOfTheirRowCentres) {
    sprite.PrescaleRows(CPerspectiveScale{}, 0.75, 1.0);
    const double expected[8] = {0.7656, 0.7969, 0.8281, 0.8594, 0.8906, 0.9219, 0.9531, 0.9844};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_TRUE(sprite.rows[i].empty()) << "made before it is drawn: " << i;
        sprite.MakeRow(static_cast<int>(i));
        EXPECT_EQ(sprite.rows[i].GetWidth(), static_cast<int>(std::trunc(20 * (0.75 + 0.25 * (i + 0.5) / 8))));
        // One pixel of height is 1/40 = 0.025, so the tolerance allows for rounding by a single
        // pixel.
        EXPECT_NEAR(sprite.rows[i].GetHeight() / 40.0, expected[i], 0.026) << i;
        EXPECT_EQ(sprite.reflection_rows[i].GetSize(), sprite.rows[i].GetSize());
        EXPECT_EQ(sprite.shadow_rows[i].GetWidth(), static_cast<int>(std::trunc(30 * (0.75 + 0.25 * (i + 0.5) / 8))));
    }
    // A row copy lands where the on-the-fly drawing does.
    sprite.DrawPiece3D(canvas, {50, 100}, 0.7656, 0.7656, target.Bounds(), 0);
    EXPECT_TRUE(probe::Near(target.At(50, 99), test::SpriteColour(kSprite)));
    EXPECT_TRUE(probe::Near(target.At(50, 100 - 29), test::SpriteColour(kSprite)));
    EXPECT_TRUE(probe::Near(target.At(50, 100 - 31), kWhite));
}

// The lifted piece keeps its scaled parts between drawings; each drawing must
// still match the full pictures scaled for it, after a change of size, a
// return to an earlier size and new pictures at an unchanged size.
TEST_F(PieceSpriteTest, LiftedPieceMatchesItsPicturesScaledAfresh) {
    struct Step {
        double s;
        int line;
    };
    // In turn: a first size, a smaller one, the first again, other pictures at the same size, a
    // larger size, and the first pictures back at that size.
    const Step steps[] = {{1.0, kSprite}, {0.5, kSprite}, {1.0, kSprite}, {1.0, 0}, {1.3, 0}, {1.3, kSprite}};
    const auto volume = ParseVolumeText(test::SyntheticVolumeText(), nullptr);
    const plat::Region outline = plat::Region::FromRect(target.Bounds());
    const tk::Point at{50, 60};
    plat::Surface expected{target.GetSize()};
    plat::Canvas reference{expected};
    // Draws a full picture afresh with the sprite's own stretch quality; another quality would
    // break the exact comparison of pixels.
    const auto draw_scaled = [&](const tk::CSkinImage& whole, tk::Point point, double s) {
        whole.DrawScaledAlpha(reference, ScaledPlacement(whole.GetSize(), point, at, s, s), 255,
                              sprite.stretch_quality);
    };
    int loaded = kSprite;
    for (const Step& step : steps) {
        // Loading only on a change of line leaves the kept parts in place between the other steps,
        // which is what the test is after.
        if (step.line != loaded) {
            SkinPictures pictures(pack, kMaxSpritePictureSide);
            ASSERT_TRUE(sprite.LoadVolume(volume->lines[static_cast<size_t>(step.line)], pictures));
            loaded = step.line;
        }
        plat::Fill(canvas, target.Bounds(), plat::Rgb(255, 255, 255));
        plat::Fill(reference, expected.Bounds(), plat::Rgb(255, 255, 255));
        sprite.DrawReflection(canvas, at, step.s, step.s, target.Bounds(), outline, kScaleOnTheFly);
        sprite.DrawShadow(canvas, at, step.s, step.s, target.Bounds(), outline, kScaleOnTheFly);
        sprite.DrawPiece3D(canvas, at, step.s, step.s, target.Bounds(), kScaleOnTheFly);
        // Same order as the sprite's drawings above, because blended parts that overlap give other
        // colours in another order.
        draw_scaled(sprite.reflection, sprite.reflection_offset, step.s);
        draw_scaled(sprite.shadow, sprite.shadow_offset, step.s);
        draw_scaled(sprite.piece, sprite.anchor, step.s);
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x)
                ASSERT_EQ(target.At(x, y), expected.At(x, y))
                    << "scale " << step.s << " line " << step.line << " at " << x << "," << y;
    }
}

}  // namespace
}  // namespace app
