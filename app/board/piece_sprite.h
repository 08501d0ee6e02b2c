#pragma once
#include <array>
#include <string>

#include "app/board/perspective_scale.h"
#include "app/board/scaled_copy.h"
#include "app/board/skin_pictures.h"
#include "app/board/skin_text.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/region.h"
#include "platform/resources/resource_pack.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace app {

inline constexpr int kDisplayRows = 8;
// Row argument of the 3-D drawing calls for a piece scaled on the fly.
inline constexpr int kScaleOnTheFly = -1;

// Interpolation modes of the sprite scaling.
inline constexpr int kStretchLinear = 1;
inline constexpr int kStretchSuper = 3;

// One piece's pictures: flat piece and shadow for the flat board; piece,
// shadow and reflection, each with the point that stands on the square's
// centre and eight copies pre-scaled per display row, for the perspective
// board.
class CPieceSprite {
public:
    CPieceSprite() = default;
    virtual ~CPieceSprite() = default;

    // Replace the flat or the perspective pictures and points; 0 when a
    // picture is missing or damaged (the loader tells which).
    int LoadPlain(const PlainLine& line, SkinPictures& pictures);
    int LoadVolume(const VolumeLine& line, SkinPictures& pictures);
    // Sets the scales of the 24 row copies (row i at far + (near - far) *
    // (i + 0.5) / 8) and forgets those made, and the lifted piece's: each
    // row's copies are made when first drawn, as most rows of a game are
    // never drawn on.
    int PrescaleRows(const CPerspectiveScale& scale, double far_scale, double near_scale);
    // Makes row `row`'s three copies now unless they are made.
    void MakeRow(int row) const;

    // p in the canvas's coordinates; row 0..7 draws that row's copy, row -1
    // the full picture scaled, kept for the next drawing at the same size.
    // Scales that are not finite and positive
    // draw nothing.
    void DrawPiece3D(plat::Canvas& dc, tk::Point p, double sx, double sy, const tk::Rect& clip, int row) const;
    void DrawShadow(plat::Canvas& dc, tk::Point p, double sx, double sy, const tk::Rect& clip,
                    const plat::Region& region, int row) const;
    void DrawReflection(plat::Canvas& dc, tk::Point p, double sx, double sy, const tk::Rect& clip,
                        const plat::Region& region, int row) const;
    // The flat piece stretched into rect; lifted adds its shadow at (+2, +2).
    void Draw2D(plat::Canvas& dc, const tk::Rect& rect, bool lifted) const;
    // The box the 3-D drawing covers at p (empty when the scales are unusable).
    void GetBounds3D(tk::Rect& out, tk::Point p, double sx, double sy, bool reflection_flag, bool shadow_flag) const;

    tk::CSkinImage reflection;
    tk::CSkinImage flat_piece;
    tk::CSkinImage piece;
    tk::CSkinImage shadow;
    tk::CSkinImage flat_shadow;
    tk::Point anchor;
    tk::Point reflection_offset;
    tk::Point shadow_offset;
    // Made on first use by MakeRow, hence mutable.
    mutable std::array<tk::CSkinImage, kDisplayRows> rows;
    mutable std::array<tk::CSkinImage, kDisplayRows> shadow_rows;
    mutable std::array<tk::CSkinImage, kDisplayRows> reflection_rows;
    int stretch_quality = kStretchLinear;
    std::string name;

private:
    double far_scale_ = 0;
    double near_scale_ = 0;
    mutable std::array<bool, kDisplayRows> row_made_{};
    // The lifted piece's parts at the size last drawn.
    mutable CScaledCopy lifted_piece_;
    mutable CScaledCopy lifted_shadow_;
    mutable CScaledCopy lifted_reflection_;

    void ForgetLifted();

    void DrawPart(plat::Canvas& dc, const tk::CSkinImage& whole, const std::array<tk::CSkinImage, kDisplayRows>& copies,
                  CScaledCopy& lifted, tk::Point point, tk::Point p, double sx, double sy, const tk::Rect& clip,
                  const plat::Region* region, int row) const;
};

// Where a picture of `size` with `point` on p lands when scaled by (sx, sy).
tk::Rect ScaledPlacement(tk::Size size, tk::Point point, tk::Point p, double sx, double sy);

}  // namespace app
