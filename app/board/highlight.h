#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "app/board/skin_pictures.h"
#include "app/board/skin_text.h"
#include "engine/square.h"
#include "platform/gfx/canvas.h"
#include "platform/settings_store.h"
#include "platform/ui/window.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace app {

enum HighlightKind : int {
    kHighlightPicked = 0,
    kHighlightLegalDrop = 1,
    kHighlightIllegalDrop = 2,
    kHighlightTarget = 3,
    kHighlightMove = 4,
    kHighlightHint = 5,
};
inline constexpr int kHighlightKinds = 6;
inline constexpr int kHighlightLooks = 3;
inline constexpr int kHighlightCells = 64;

// Look (1..3) and strength of each kind.
struct HighlightStyle {
    int look;
    int alpha;
};
HighlightStyle StyleOf(int kind);

// What the highlights need to know of the board they lie on.
class HighlightHost {
public:
    virtual ~HighlightHost() = default;
    virtual bool FlatBoard() const = 0;
    virtual bool Turned() const = 0;
    // The flat playing area in picture coordinates.
    virtual tk::Rect FlatPlayingArea() const = 0;
};

class CHighlightLayer;

// One highlight look per kind of mark, cut from the board skin.
class CHighlightCell {
public:
    virtual ~CHighlightCell() = default;
    // Each look is the mask-sized part of its picture at (x, y) with the mask
    // as alpha; what lies outside the picture stays transparent.
    void Cut(tk::CSkinImage& picture1, tk::CSkinImage& picture2, tk::CSkinImage& picture3, const tk::CSkinImage& mask,
             int cell_x, int cell_y);
    void Draw(plat::Canvas& dc, int origin_x, int origin_y, tk::Rect& out, int look, int alpha) const;
    void SetPos(int cell_x, int cell_y) {
        x = cell_x;
        y = cell_y;
    }
    void GetRect(tk::Rect& out) const;

    std::array<tk::CSkinImage, kHighlightLooks> looks;
    int x = 0;
    int y = 0;
};

class CHighlight {
public:
    virtual ~CHighlight() = default;
    void Init(engine::Square on, int highlight_kind, CHighlightLayer* layer);
    void GetRect(tk::Rect& out) const;
    // Draws at the picture point origin's offset; 1 when it faded out and
    // removed itself from the layer (this object is then gone).
    int Draw(plat::Canvas& dc, tk::Point origin, tk::Rect& out);
    // May this highlight be reused for a mark on `on`? Starts or stops its
    // fading as the adding rules say.
    bool Retarget(engine::Square on);
    void StartFade();
    void ResetRect() { rect = {}; }

    CHighlightLayer* owner = nullptr;
    uint32_t fade_start = 0;  // tick count; 0 = steady
    int alpha = 255;
    int kind = kHighlightPicked;
    engine::Square square;
    tk::Rect rect;  // picture coordinates, where it was drawn last
};

// The square marks of the board view: drawn over the board, under the
// pieces; on the flat board they may fade out over about a second.
class CHighlightLayer {
public:
    explicit CHighlightLayer(plat::SettingsStore* settings = nullptr);
    virtual ~CHighlightLayer() = default;

    void AddHighlight(engine::Square square, int kind);
    void Clear() { items.clear(); }
    void DrawAll(plat::Canvas& dc, tk::Point origin);
    void ResetRects();
    void AddDirty(tk::Rect& rect) const;
    void TimerRect(tk::Rect& out) const;
    void DropTarget(engine::Square& out) const;
    void Remove(const CHighlight* highlight);
    // Cuts the looks named by lines 4 onward of the board text; false (the
    // looks unchanged) when a picture is missing or damaged.
    bool LoadSkin(const BoardText& text, SkinPictures& pictures);
    // The settings dialog; on OK the five settings are stored.
    void ShowSettings(plat::Window* parent, tk::Point origin);
    void ReadOptions();
    void SaveOptions();

    bool Fading() const;
    // Whether a mark is fading now: only then does anything change over time.
    bool AnyFading() const;
    // The cell of a square: display row r and column c (1 at the top left).
    int CellIndex(engine::Square square) const;
    void DisplayCell(engine::Square square, int& row, int& column) const;

    std::vector<CHighlight> items;
    tk::Rect drawn_area;
    int status = 0;
    int allmoves = 0;
    int statistic = 0;
    int hint = 0;
    int fade = 1;
    std::array<CHighlightCell, kHighlightCells> cells;
    CHighlightCell flat_cell;
    HighlightHost* owner = nullptr;
    plat::SettingsStore* settings = nullptr;
};

}  // namespace app
