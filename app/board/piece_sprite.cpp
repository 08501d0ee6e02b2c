/*
 * Holds one piece's pictures, flat and in perspective, and draws its body, shadow and reflection.
 * The perspective parts go through DrawPart, which takes a copy scaled once for a display row or,
 * when the row is out of range, one scaled to the exact size. Load the pictures first, then call
 * PrescaleRows: it stores the scales and empties the row copies, and MakeRow rebuilds a row on
 * first use.
 */
#include "app/board/piece_sprite.h"

#include <cmath>

namespace app {
namespace {

constexpr int kPieceAlpha = 255;
// This strength and the shadow's are given once, at loading; DrawPart then draws these parts with
// kPieceAlpha.
constexpr int kReflectionAlpha = 100;
constexpr int kShadowAlpha = 110;
constexpr int kLiftedShadowShift = 2;

// Also turns away NaN, which CPerspectiveScale::Inverse can return; converting it to int in Scaled
// would be undefined.
bool ScalesUsable(double sx, double sy) {
    return std::isfinite(sx) && std::isfinite(sy) && sx > 0.0 && sy > 0.0 && sx <= kMaxSpriteScale &&
           sy <= kMaxSpriteScale;
}

int Scaled(int v, double s) { return static_cast<int>(std::trunc(v * s)); }

}  // namespace

// The pixel at point in the unscaled picture has to land on p. A picture of 80 by 120 with point
// (40, 110), p (300, 200) and both scales 0.5 starts at (280, 145) and measures 40 by 60.
tk::Rect ScaledPlacement(tk::Size size, tk::Point point, tk::Point p, double sx, double sy) {
    if (size.width <= 0 || size.height <= 0 || !ScalesUsable(sx, sy)) return {};
    const tk::Point origin{p.x - Scaled(point.x, sx), p.y - Scaled(point.y, sy)};
    return tk::Rect::FromSize(origin, {Scaled(size.width, sx), Scaled(size.height, sy)});
}

int CPieceSprite::LoadPlain(const PlainLine& line, SkinPictures& pictures) {
    name = line.name;
    pictures.Masked(flat_piece, line.picture, line.mask, kPieceAlpha);
    pictures.Mask(flat_shadow, line.mask, kPieceAlpha, false);
    return pictures.ok() ? 1 : 0;
}

int CPieceSprite::LoadVolume(const VolumeLine& line, SkinPictures& pictures) {
    name = line.name;
    pictures.Masked(piece, line.piece, line.piece_mask, kPieceAlpha);
    pictures.Masked(reflection, line.reflection, line.reflection_mask, kReflectionAlpha);
    pictures.Mask(shadow, line.shadow_mask, kShadowAlpha, true);
    anchor = line.anchor;
    reflection_offset = line.reflection_offset;
    shadow_offset = line.shadow_offset;
    // The lifted copies were scaled from the previous pictures. Row copies are dropped by
    // PrescaleRows, not here.
    ForgetLifted();
    return pictures.ok() ? 1 : 0;
}

int CPieceSprite::PrescaleRows(const CPerspectiveScale& /*scale*/, double far_scale, double near_scale) {
    far_scale_ = far_scale;
    near_scale_ = near_scale;
    for (size_t r = 0; r < static_cast<size_t>(kDisplayRows); ++r) {
        rows[r].Clear();
        shadow_rows[r].Clear();
        reflection_rows[r].Clear();
        row_made_[r] = false;
    }
    ForgetLifted();
    return 1;
}

void CPieceSprite::ForgetLifted() {
    lifted_piece_.Forget();
    lifted_shadow_.Forget();
    lifted_reflection_.Forget();
}

void CPieceSprite::MakeRow(int row) const {
    if (row < 0 || row >= kDisplayRows || row_made_[static_cast<size_t>(row)]) return;
    // The scale at the middle of the row: with eight rows, far 0.6 and near 1.0, row 0 gets 0.6 +
    // 0.4 * 0.5 / 8 = 0.625.
    const double s = far_scale_ + (near_scale_ - far_scale_) * (row + 0.5) / kDisplayRows;
    const auto fit = [&](tk::CSkinImage& out, const tk::CSkinImage& in) {
        out.Clear();
        const int w = Scaled(in.GetWidth(), s);
        const int h = Scaled(in.GetHeight(), s);
        if (!in.empty() && ScalesUsable(s, s) && w > 0 && h > 0) out.ResizeFrom(in, w, h, stretch_quality);
    };
    const size_t r = static_cast<size_t>(row);
    fit(rows[r], piece);
    fit(shadow_rows[r], shadow);
    fit(reflection_rows[r], reflection);
    // Set even when a copy stayed empty, so a row that can't be scaled isn't tried again at each
    // draw.
    row_made_[r] = true;
}

void CPieceSprite::DrawPart(plat::Canvas& dc, const tk::CSkinImage& whole,
                            const std::array<tk::CSkinImage, kDisplayRows>& copies, CScaledCopy& lifted,
                            tk::Point point, tk::Point p, double sx, double sy, const tk::Rect& clip,
                            const plat::Region* region, int row) const {
    const tk::Rect target = ScaledPlacement(whole.GetSize(), point, p, sx, sy);
    // Here clip only decides whether to draw; the part isn't cut to it. Returning before the
    // region is set keeps the set and reset below paired.
    if (target.Empty() || target.Intersect(clip).Empty()) return;
    if (region) dc.SetClipRegion(region);
    if (row >= 0 && row < kDisplayRows) {
        MakeRow(row);
        copies[static_cast<size_t>(row)].DrawAlpha(dc, target, kPieceAlpha);
    } else if (const tk::CSkinImage* scaled = lifted.Of(whole, target.GetSize(), stretch_quality))
        scaled->DrawAlpha(dc, target, kPieceAlpha);
    if (region) dc.SetClipRegion(nullptr);
}

void CPieceSprite::DrawPiece3D(plat::Canvas& dc, tk::Point p, double sx, double sy, const tk::Rect& clip,
                               int row) const {
    DrawPart(dc, piece, rows, lifted_piece_, anchor, p, sx, sy, clip, nullptr, row);
}

void CPieceSprite::DrawShadow(plat::Canvas& dc, tk::Point p, double sx, double sy, const tk::Rect& clip,
                              const plat::Region& region, int row) const {
    DrawPart(dc, shadow, shadow_rows, lifted_shadow_, shadow_offset, p, sx, sy, clip, &region, row);
}

void CPieceSprite::DrawReflection(plat::Canvas& dc, tk::Point p, double sx, double sy, const tk::Rect& clip,
                                  const plat::Region& region, int row) const {
    DrawPart(dc, reflection, reflection_rows, lifted_reflection_, reflection_offset, p, sx, sy, clip, &region, row);
}

void CPieceSprite::Draw2D(plat::Canvas& dc, const tk::Rect& rect, bool lifted) const {
    if (lifted) flat_shadow.DrawAlpha(dc, rect.Offset({kLiftedShadowShift, kLiftedShadowShift}), kPieceAlpha);
    flat_piece.DrawAlpha(dc, rect, kPieceAlpha);
}

// Uses the same placement as DrawPart, so the bounds agree with the target rectangles there, and
// unusable scales give an empty result.
void CPieceSprite::GetBounds3D(tk::Rect& out, tk::Point p, double sx, double sy, bool reflection_flag,
                               bool shadow_flag) const {
    out = ScaledPlacement(piece.GetSize(), anchor, p, sx, sy);
    if (reflection_flag) out = out.Union(ScaledPlacement(reflection.GetSize(), reflection_offset, p, sx, sy));
    if (shadow_flag) out = out.Union(ScaledPlacement(shadow.GetSize(), shadow_offset, p, sx, sy));
}

}  // namespace app
