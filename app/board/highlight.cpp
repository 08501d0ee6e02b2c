/*
 * Keeps the list of square marks on the board, draws them in looks cut from the skin and lets them
 * fade on the flat board. AddHighlight decides from the settings and the mark's kind whether to
 * append a mark, reuse one or start a fade. DrawAll then draws the list in order, and drawing is
 * also what advances a fade and drops a finished mark. A mark points back to its layer for its
 * cell, the fading mode and its own removal.
 */
#include "app/board/highlight.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/time/clock.h"

namespace app {
namespace {

constexpr int kFullStrength = 255;
// The strength falls evenly from 255 towards 0 over this time, but the mark goes earlier: at 964
// ms it is 255 - 245 = 10 and stays, at 965 ms it is 9 and is removed.
constexpr int kFadeMs = 1000;
// A fading mark below this strength is gone.
constexpr int kFadedOut = 10;

constexpr HighlightStyle kStyles[kHighlightKinds] = {
    {3, 255},  // picked
    {2, 255},  // legal drop
    {1, 255},  // illegal drop
    {2, 128},  // legal target
    {2, 255},  // a move
    {2, 128},  // hint
};

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// The flat board's square at display row r, column c (1-based).
tk::Rect FlatSquareRect(const tk::Rect& area, int r, int c) {
    // Neighbours compute their common edge with the same formula, so there is no gap or overlap
    // when the size doesn't divide by 8: with left 0 and width 403 the columns run 0 to 50, 50 to
    // 100, 100 to 151.
    const double w = area.Width();
    const double h = area.Height();
    return {Trunc(area.left + (c - 1) * w / 8), Trunc(area.top + (r - 1) * h / 8), Trunc(area.left + c * w / 8),
            Trunc(area.top + r * h / 8)};
}

}  // namespace

HighlightStyle StyleOf(int kind) { return kind >= 0 && kind < kHighlightKinds ? kStyles[kind] : HighlightStyle{2, 0}; }

// ---- CHighlightCell

void CHighlightCell::Cut(tk::CSkinImage& picture1, tk::CSkinImage& picture2, tk::CSkinImage& picture3,
                         const tk::CSkinImage& mask, int cell_x, int cell_y) {
    tk::CSkinImage* pictures[kHighlightLooks] = {&picture1, &picture2, &picture3};
    for (int i = 0; i < kHighlightLooks; ++i) {
        tk::CSkinImage& look = looks[static_cast<size_t>(i)];
        look.Clear();
        if (!look.CutSprite(*pictures[i], mask, cell_x, cell_y) || !look.pixels()) continue;
        // The part of the cut lying outside the picture has no colour: make
        // it transparent rather than a black smear.
        const tk::Rect inside =
            tk::Rect{0, 0, pictures[i]->GetWidth(), pictures[i]->GetHeight()}.Offset({-cell_x, -cell_y});
        // The rectangle above is the picture in the cut's own coordinates: for a picture 100 wide
        // and cell_x 90 it runs from -90 to 10, so the right part of a wider mask is cleared.
        tk::PixelImage& p = *look.pixels();
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (!inside.Contains({x, y}))
                    for (int c = 1; c <= 4; ++c) p.at(x, y, c) = 0;
    }
    SetPos(cell_x, cell_y);
}

void CHighlightCell::GetRect(tk::Rect& out) const {
    const tk::Size size = looks[0].GetSize();
    out = size.width > 0 && size.height > 0 ? tk::Rect::FromSize({x, y}, size) : tk::Rect{};
}

// The area in out is set before look is checked, so it is filled even when nothing is drawn. It
// stays in picture coordinates; only the drawing is shifted by the origin.
void CHighlightCell::Draw(plat::Canvas& dc, int origin_x, int origin_y, tk::Rect& out, int look, int alpha) const {
    GetRect(out);
    if (look < 1 || look > kHighlightLooks || out.Empty()) return;
    looks[static_cast<size_t>(look - 1)].DrawAlpha(dc, out.Offset({-origin_x, -origin_y}), alpha);
}

// ---- CHighlight

void CHighlight::Init(engine::Square on, int highlight_kind, CHighlightLayer* layer) {
    owner = layer;
    square = on;
    kind = highlight_kind;
    alpha = kFullStrength;
    fade_start = 0;
    rect = {};
}

// Works from the board's present state, not from rect, so it follows a turn or a change of view.
// On the flat board it gives the whole square, while Draw reports the look's size.
void CHighlight::GetRect(tk::Rect& out) const {
    out = {};
    if (!owner || !square.IsValid()) return;
    if (owner->owner && owner->owner->FlatBoard()) {
        int r = 0, c = 0;
        owner->DisplayCell(square, r, c);
        out = FlatSquareRect(owner->owner->FlatPlayingArea(), r, c);
    } else {
        owner->cells[static_cast<size_t>(owner->CellIndex(square))].GetRect(out);
    }
}

int CHighlight::Draw(plat::Canvas& dc, tk::Point origin, tk::Rect& out) {
    out = {};
    if (!owner || !square.IsValid()) return 0;
    const HighlightStyle style = StyleOf(kind);
    // Style and fade multiply: a hint of 128 whose alpha has sunk to 127 is drawn at 128 * 127 /
    // 255 = 63.
    const int strength = style.alpha * alpha / kFullStrength;
    if (owner->owner && owner->owner->FlatBoard()) {
        int r = 0, c = 0;
        owner->DisplayCell(square, r, c);
        const tk::Rect box = FlatSquareRect(owner->owner->FlatPlayingArea(), r, c);
        owner->flat_cell.SetPos(box.left, box.top);
        owner->flat_cell.Draw(dc, origin.x, origin.y, out, style.look, strength);
    } else {
        owner->cells[static_cast<size_t>(owner->CellIndex(square))].Draw(dc, origin.x, origin.y, out, style.look,
                                                                         strength);
    }
    rect = out;
    if (owner->Fading() && fade_start != 0) {
        // Unsigned difference, read as signed: a tick count that wrapped
        // still gives the age, and a start nudged off 0 never looks ancient.
        const int32_t age = std::max(0, static_cast<int32_t>(plat::TickCount() - fade_start));
        // The 64-bit product can't overflow after a long pause between draws. The result serves
        // the next draw, since this one has already used the old alpha.
        const int64_t faded = kFullStrength - static_cast<int64_t>(age) * kFullStrength / kFadeMs;
        if (faded < kFadedOut) {
            // This erases the object itself from the vector, so no member may be touched
            // afterwards. The 1 tells DrawAll to keep its index.
            owner->Remove(this);
            return 1;
        }
        alpha = static_cast<int>(faded);
    }
    return 0;
}

// With fading on, a mark on another square starts to fade, but one already fading keeps its clock;
// a mark on the same square returns to full strength and is reused. With fading off, only a drop
// mark is reused, whatever its square. A picked mark is refused in both modes.
bool CHighlight::Retarget(engine::Square on) {
    if (kind == kHighlightPicked) return false;
    if (owner && owner->Fading()) {
        if (on != square) {
            if (fade_start == 0) StartFade();
            return false;
        }
        fade_start = 0;
        alpha = kFullStrength;
        return true;
    }
    return kind == kHighlightLegalDrop || kind == kHighlightIllegalDrop;
}

void CHighlight::StartFade() {
    const uint32_t now = plat::TickCount();
    fade_start = now != 0 ? now : 1;  // 0 means steady
}

// ---- CHighlightLayer

CHighlightLayer::CHighlightLayer(plat::SettingsStore* store) : settings(store) { ReadOptions(); }

// Draw and AnyFading ask this as well as fade_start, so a start time left over from the flat board
// has no effect once the board is shown in perspective.
bool CHighlightLayer::Fading() const { return fade != 0 && owner && owner->FlatBoard(); }

bool CHighlightLayer::AnyFading() const {
    return Fading() && std::any_of(items.begin(), items.end(), [](const CHighlight& h) { return h.fade_start != 0; });
}

// Value 10 gives row 2, column 3, and on a turned board row 7, column 6. An invalid square counts
// as value 0.
void CHighlightLayer::DisplayCell(engine::Square square, int& row, int& column) const {
    const int v = square.IsValid() ? square.Value() : 0;
    row = v / 8 + 1;
    column = v % 8 + 1;
    if (owner && owner->Turned()) {
        row = 9 - row;
        column = 9 - column;
    }
}

// Cells are stored from the bottom display row up: row 8 has 0 to 7, row 1 has 56 to 63, and row
// 2, column 3 is 6 * 8 + 2 = 50.
int CHighlightLayer::CellIndex(engine::Square square) const {
    int r = 0, c = 0;
    DisplayCell(square, r, c);
    return (8 - r) * 8 + c - 1;
}

void CHighlightLayer::AddHighlight(engine::Square square, int kind) {
    if (!square.IsValid()) return;
    CHighlight fresh;
    fresh.Init(square, kind, this);
    switch (kind) {
    case kHighlightPicked:
    case kHighlightLegalDrop:
    case kHighlightIllegalDrop: {
        if (!status) return;
        const bool fading = Fading();
        bool reused = false;
        for (CHighlight& h : items) {
            if (!h.Retarget(square)) continue;
            reused = true;
            // The loop goes on here so that marks on other squares also get their Retarget call
            // and begin to fade. With fading off, the first reusable mark is moved and the search
            // ends.
            if (fading) {
                h.kind = kind;
                continue;
            }
            h.Init(square, kind, this);
            break;
        }
        if (!reused) items.push_back(fresh);
        return;
    }
    case kHighlightTarget:
        if (!allmoves) return;
        if (Fading()) fresh.StartFade();
        items.push_back(fresh);
        return;
    case kHighlightMove: items.push_back(fresh); return;
    case kHighlightHint:
        if (hint) items.push_back(fresh);
        return;
    default: return;
    }
}

void CHighlightLayer::DrawAll(plat::Canvas& dc, tk::Point origin) {
    drawn_area = {};
    size_t i = 0;
    while (i < items.size()) {
        tk::Rect drawn;
        // After a removal the next mark has slid into slot i, so the index must not advance. The
        // removed mark's last area still counts, so that it can be repainted.
        const bool gone = items[i].Draw(dc, origin, drawn) != 0;
        drawn_area = drawn_area.Union(drawn);
        if (!gone) ++i;
    }
}

void CHighlightLayer::ResetRects() {
    drawn_area = {};
    for (CHighlight& h : items) h.ResetRect();
}

void CHighlightLayer::AddDirty(tk::Rect& rect) const {
    for (size_t i = 1; i < items.size(); ++i) {
        tk::Rect r;
        items[i].GetRect(r);
        rect = rect.Union(r);
    }
    rect = rect.Union(drawn_area);
}

void CHighlightLayer::TimerRect(tk::Rect& out) const {
    out = {};
    for (const CHighlight& h : items) {
        if (h.kind == kHighlightPicked) continue;
        tk::Rect r;
        h.GetRect(r);
        out = out.Union(r);
    }
    out = out.Union(drawn_area);
}

void CHighlightLayer::DropTarget(engine::Square& out) const {
    out = items.size() <= 2 ? engine::Square::None : items.back().square;
}

void CHighlightLayer::Remove(const CHighlight* highlight) {
    auto it = std::find_if(items.begin(), items.end(), [&](const CHighlight& h) { return &h == highlight; });
    if (it != items.end()) items.erase(it);
}

bool CHighlightLayer::LoadSkin(const BoardText& text, SkinPictures& pictures) {
    tk::CSkinImage flat[kHighlightLooks], flat_mask, perspective[kHighlightLooks];
    for (int i = 0; i < kHighlightLooks; ++i) {
        pictures.Colour(flat[i], text.flat_looks[static_cast<size_t>(i)]);
        pictures.Colour(perspective[i], text.perspective_looks[static_cast<size_t>(i)]);
    }
    pictures.Colour(flat_mask, text.flat_mask);
    if (!pictures.ok()) return false;
    CHighlightCell new_flat;
    new_flat.Cut(flat[0], flat[1], flat[2], flat_mask, 0, 0);
    auto new_cells = std::make_unique<std::array<CHighlightCell, kHighlightCells>>();
    // A cell is one square of the board: a mask larger than a quarter of the
    // board picture each way describes none, and its cut-outs would be huge.
    const int max_cell_width = perspective[0].GetWidth() / 4;
    const int max_cell_height = perspective[0].GetHeight() / 4;
    if (flat_mask.GetWidth() > flat[0].GetWidth() || flat_mask.GetHeight() > flat[0].GetHeight())
        return pictures.Fail(text.flat_mask, "is larger than its pictures");
    // Entry i belongs to CellIndex i, so the text has to list the bottom display row first.
    for (size_t i = 0; i < text.cells.size(); ++i) {
        tk::CSkinImage mask;
        if (!pictures.Colour(mask, text.cells[i].mask)) return false;
        if (mask.GetWidth() > max_cell_width || mask.GetHeight() > max_cell_height)
            return pictures.Fail(text.cells[i].mask, "is too large for a cell");
        (*new_cells)[i].Cut(perspective[0], perspective[1], perspective[2], mask, text.cells[i].x, text.cells[i].y);
    }
    // Until here only local objects were filled, so each early return above leaves the layer's old
    // looks untouched.
    flat_cell = std::move(new_flat);
    cells = std::move(*new_cells);
    return true;
}

void CHighlightLayer::ReadOptions() {
    if (!settings) return;
    status = settings->ReadInt("highl_status", 0);
    allmoves = settings->ReadInt("highl_allmoves", 0);
    statistic = settings->ReadInt("highl_statistic", 0);
    hint = settings->ReadInt("highl_hint", 0);
    fade = settings->ReadInt("highl_fade", 1);
}

void CHighlightLayer::SaveOptions() {
    if (!settings) return;
    settings->WriteInt("highl_status", status);
    settings->WriteInt("highl_allmoves", allmoves);
    settings->WriteInt("highl_statistic", statistic);
    settings->WriteInt("highl_hint", hint);
    settings->WriteInt("highl_fade", fade);
}

}  // namespace app
