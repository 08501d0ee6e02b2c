/*
 * Builds the board window from a layout line, converts between squares and window points in the
 * flat and perspective views, and paints any rectangle of the board. Skins load before the window
 * is made, since the flat picture gives its size. board_rect, trapezoid and drag_pos are in window
 * pixels, while pictures, marks and sprites use picture pixels, factor times finer. PaintRect
 * composes board, marks and pieces on an off-screen surface, with DrawPiece sizing each piece by
 * its depth; the fade timer repaints through the same path.
 */
#include "app/board/display.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/document/chess_display_document.h"
#include "engine/scores.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/surface.h"

namespace app {
namespace {

// Pictures this many times the window's size are the most any face needs.
constexpr int kMaxFactor = 8;

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

// Display row and column (1 at the top left) of a square.
void CellOf(engine::Square square, bool turned, int& row, int& column) {
    // Values run along the rows from the top left of an unturned board: 12 is row 2, column 5, and
    // on a turned board row 7, column 4.
    row = square.Value() / 8 + 1;
    column = square.Value() % 8 + 1;
    if (turned) {
        row = 9 - row;
        column = 9 - column;
    }
}

// The inverse of CellOf: row 7, column 4 on a turned board gives 72 - 56 - 4 = 12 again. Cells
// outside 1 to 8 give None, so callers may pass a cell just off the board.
engine::Square SquareOfCell(int row, int column, bool turned) {
    if (row < 1 || row > 8 || column < 1 || column > 8) return engine::Square::None;
    return engine::Square(turned ? 72 - 8 * row - column : (row - 1) * 8 + (column - 1));
}

// Words for the states of an engine move; an unknown state gets blanks.
constexpr const char* kStateWords[engine::kGameStateCount] = {
    "         ", "         ", "Check!   ", "Mate!    ", "Mate!    ", "Stalemate", "Draw!    ", "I resign!", "         ",
};

}  // namespace

Display::Display(plat::SettingsStore* store) : highlights(store), settings(store) {
    if (settings) {
        turned = settings->ReadInt("turned", 0) != 0 ? 1 : 0;
        d2view = settings->ReadInt("d2view", 0) != 0 ? 1 : 0;
    }
    ReadVisualEffects(0);
    highlights.owner = this;
    drag_bounds = {};
}

// A view kept by an owner may go while its window lives.
Display::~Display() { Destroy(); }

Display* Display::CreateForFrame(plat::SettingsStore* store, plat::Window& frame, Chess& chess, std::string_view text,
                                 tk::Point origin) {
    auto* view = plat::CreateOwnedWindow<Display>(
        [&](Display& made) { return made.CreateFromLayout(&frame, chess, text, origin); }, store);
    if (view) view->OnInitialUpdate();
    return view;
}

// Makes the ChessDisplayDocument first, because the other overload keeps only a raw pointer to it;
// owned_document_ keeps it alive. AttachDocument follows only when the window was made.
bool Display::CreateFromLayout(plat::Window* parent, Chess& chess, std::string_view text, tk::Point origin) {
    owned_document_ = std::make_unique<ChessDisplayDocument>(chess);
    chess_ = &chess;
    if (!CreateFromLayout(parent, owned_document_.get(), text, origin)) return false;
    AttachDocument(&chess);
    return true;
}

bool Display::CreateFromLayout(plat::Window* parent, DisplayDocument* doc, std::string_view text, tk::Point origin) {
    std::istringstream in{std::string(text)};
    int x = 0, y = 0, f = 0;
    std::string name;
    // factor divides sizes here and coordinates later, so zero must not get through; a line that
    // does not start with three numbers is refused too.
    if (!(in >> x >> y >> f) || f < 1 || f > kMaxFactor) return false;
    factor = f;
    document = doc;
    face_origin = origin;
    auto read = [&](const char* key) {
        return settings ? settings->ReadString(key, kDefaultSkin) : std::string(kDefaultSkin);
    };
    LoadSkinModules(read(kSkinSettings[kBoardSkin]), read(kSkinSettings[kPlainSkin]), read(kSkinSettings[kVolumeSkin]));
    const BoardSkinPicture& flat = pictures[kFlatPicture];
    // A flat picture that is not loaded reports -1 by -1 and counts as 0 here. An 800 by 600
    // picture with factor 2 makes a 400 by 300 window.
    const tk::Size size{std::max(0, flat.GetWidth()) / factor, std::max(0, flat.GetHeight()) / factor};
    const tk::Rect rect = tk::Rect::FromSize({x + origin.x, y + origin.y}, size);
    return Create({parent, rect, kBoardWindowId, "board", plat::kStyleVisible});
}

void Display::OnInitialUpdate() {
    if (chess_) chess_->AttachView(this);
    picked = engine::Square::None;
    drag_bounds = {};
}

void Display::OnDestroy() {
    if (chess_) chess_->DetachView(this);
    if (settings) {
        settings->WriteInt("turned", turned);
        settings->WriteInt("d2view", d2view);
    }
    plat::ViewWindow::OnDestroy();
}

// With rescale nonzero, a changed stretch mode goes to each sprite and its row copies are made
// again, as they were scaled in the old mode. With 0 the mode is only remembered until
// LoadVolumePart hands it to the sprites. Null settings leave shadow and reflect as they are.
void Display::ReadVisualEffects(int rescale) {
    int mode = kStretchSuper;
    if (settings) {
        shadow = settings->ReadInt("visualfx/shadow", 1);
        reflect = settings->ReadInt("visualfx/reflect", 1);
        mode = settings->ReadInt("visualfx/stretch", 1) != 0 ? kStretchSuper : kStretchLinear;
    }
    if (rescale && mode != stretch_quality)
        for (CPieceSprite& sprite : sprites) {
            sprite.stretch_quality = mode;
            sprite.PrescaleRows(scale, piece_scale_far, piece_scale_near);
        }
    stretch_quality = mode;
}

const CPieceSprite* Display::GetPlainSprite(engine::Piece piece) const {
    if (piece.IsEmpty() || piece.IsInvalid()) return nullptr;
    // Types count from 1 within a side's block of six: side 1, type 3 is sprite 6 + 3 - 1 = 8.
    return &sprites[static_cast<size_t>(piece.Side() * 6 + piece.Type() - 1)];
}

std::string Display::ShowStatus(const engine::SearchResult& result) {
    std::string text;
    if ((result.state == engine::kNormal || result.state == engine::kInCheck) &&
        result.value > engine::kMateThreshold) {
        if (result.value == engine::kBestScore) {
            text = "Checkmate!";
        } else {
            char buffer[32];
            // Half the distance to kBestScore, rounded down: a value 6 below it reads "Mate in
            // 3!".
            std::snprintf(buffer, sizeof buffer, "Mate in %d!", (engine::kBestScore - result.value) / 2);
            text = buffer;
        }
    } else {
        const int state = static_cast<int>(result.state);
        text = state >= 0 && state < engine::kGameStateCount ? kStateWords[state] : kStateWords[0];
    }
    if (status_sink) status_sink(text);
    return text;
}

void Display::HighlightMove(const engine::Move& move) {
    highlights.Clear();
    highlights.AddHighlight(move.From(), kHighlightMove);
    highlights.AddHighlight(move.To(), kHighlightMove);
    if (Alive()) Redraw();
}

// Adds the hint to the marks already shown instead of clearing them.
void Display::ShowHint() {
    if (!highlights.hint || !document) return;
    const engine::Move move = document->GetHintMove();
    if (move.IsNull()) return;
    highlights.AddHighlight(move.To(), kHighlightHint);
    highlights.AddHighlight(move.From(), kHighlightHint);
    if (Alive()) Redraw();
    StartFadeTimer();
}

// The timer runs only while a mark fades: steady marks need no repainting,
// and an idle game takes no CPU.
void Display::StartFadeTimer() {
    if (Alive() && d2view && highlights.AnyFading()) StartTimer(kFadeTimer, kFadeTimerPeriodMs);
}

tk::Rect Display::FlatPlayingArea() const {
    return {board_rect.left * factor, board_rect.top * factor, board_rect.right * factor, board_rect.bottom * factor};
}

// ---- geometry

double Display::DepthAt(double y) const {
    // Corners 0 and 1 are the left and right ends of the far edge, 2 and 3 those of the near edge.
    // The height fraction on screen becomes a fraction of board depth; a trapezoid without height
    // gives NaN, so callers must test the result with isfinite.
    const double top = trapezoid[0].y;
    const double height = trapezoid[2].y - top;
    if (height <= 0) return std::nan("");
    return scale.Inverse((y - top) / height);
}

void Display::SquareToPoint(engine::Square square, tk::Point& out) const {
    out = {};
    if (!square.IsValid()) return;
    int row = 0, column = 0;
    CellOf(square, turned != 0, row, column);
    if (d2view) {
        const double w = board_rect.Width();
        const double h = board_rect.Height();
        // The centre of the cell: with left 20, width 400 and column 3, x is 20 + 400 * 2.5 / 8 =
        // 145.
        out = {Trunc(board_rect.left + w * (column - 0.5) / 8), Trunc(board_rect.top + h * (row - 0.5) / 8)};
        return;
    }
    const tk::Point* p = trapezoid.data();
    // Rows are even in board depth but not on screen, so the row's centre (0.0625 for row 1) goes
    // through Forward to a fraction of the trapezoid's height. The side edges are interpolated at
    // that height and the columns divided evenly between them.
    const double s = scale.Forward((row - 0.5) / 8);
    const double left = p[0].x * (1 - s) + p[2].x * s;
    const double right = p[1].x * (1 - s) + p[3].x * s;
    out = {Trunc(left + (column - 0.5) * (right - left) / 8), Trunc(p[0].y + (p[2].y - p[0].y) * s)};
}

engine::Square Display::PointToSquare(tk::Point point) const {
    int row = 0, column = 0;
    if (d2view) {
        const double w = board_rect.Width();
        const double h = board_rect.Height();
        if (w <= 0 || h <= 0) return engine::Square::None;
        // Floor, not truncation: one pixel left of a board 400 wide gives -0.02, which must become
        // -1 and be refused; truncation would make it column 1.
        const double c = std::floor(8.0 * (double(point.x) - board_rect.left) / w);
        const double r = std::floor(8.0 * (double(point.y) - board_rect.top) / h);
        if (!(c >= 0 && c < 8 && r >= 0 && r < 8)) return engine::Square::None;
        column = 1 + static_cast<int>(c);
        row = 1 + static_cast<int>(r);
    } else {
        const tk::Point* p = trapezoid.data();
        const double height = p[2].y - p[0].y;
        if (height <= 0) return engine::Square::None;
        const double s = (double(point.y) - p[0].y) / height;
        const double u = scale.Inverse(s);
        // Above the far edge there is no depth at all.
        if (!std::isfinite(u) || u < -1.0 || u > 2.0) return engine::Square::None;
        const double left = p[0].x * (1 - s) + p[2].x * s;
        const double right = p[1].x * (1 - s) + p[3].x * s;
        if (!(right > left)) return engine::Square::None;
        // The 1 is added before truncating, so a depth of -0.01 gives 0.92 and then row 0, which
        // SquareOfCell refuses. The limits on u and c keep the values small enough to convert to
        // int.
        row = Trunc(8 * u + 1);
        const double c = 8 * (double(point.x) - left) / (right - left) + 1;
        if (!(c > -1.0 && c < 10.0)) return engine::Square::None;
        column = Trunc(c);
    }
    return SquareOfCell(row, column, turned != 0);
}

// ---- painting

bool Display::OnEraseBackground(plat::Canvas& /*canvas*/) { return true; }

void Display::OnPaint(plat::Canvas& canvas) {
    const tk::Rect area = canvas.ClipBox().Intersect(ClientRect());
    if (!area.Empty()) PaintRect(canvas, area);
    drag_bounds = {};
    highlights.ResetRects();
}

int Display::PaintRect(plat::Canvas& dc, const tk::Rect& rect) {
    if (rect.Empty()) return 1;
    // The same area in picture pixels: with factor 2, a 100 by 50 rectangle is composed at 200 by
    // 100 and shrunk at the end. The surface covers only this part, so all drawing below is
    // shifted by its top left corner.
    const tk::Rect source{rect.left * factor, rect.top * factor, rect.right * factor, rect.bottom * factor};
    plat::Surface memory(source.GetSize());
    plat::Canvas mc(memory);
    const tk::Rect whole = memory.Bounds();

    // Each turned picture follows its upright one in BoardPicture, so adding 1 selects it. The
    // other pictures drop their pixels here, and Shown decodes the chosen one again if it was
    // hidden.
    const size_t which = static_cast<size_t>((d2view ? kFlatPicture : kPerspectivePicture) + (turned ? 1 : 0));
    for (size_t i = 0; i < pictures.size(); ++i)
        if (i != which) pictures[i].Hide();
    pictures[which].Shown().Draw(mc, whole, source);
    highlights.DrawAll(mc, source.TopLeft());

    // DrawPiece passes the member outline to the sprites, so it is moved to surface coordinates
    // for the length of this paint. It must be put back before returning, or the next paint would
    // shift it again.
    const plat::Region saved = outline;
    outline = outline.Offset({-source.left, -source.top});
    const engine::Board* board = document ? &document->GetBoard() : nullptr;
    bool dragged_drawn = !picked.IsValid();
    const auto draw_dragged = [&] {
        const tk::Point at{(drag_pos.x - rect.left) * factor, (drag_pos.y - rect.top) * factor};
        DrawPiece(mc, at, drag_piece, drag_pos.y, whole, kScaleOnTheFly);
        dragged_drawn = true;
    };
    for (int row = 1; row <= 8; ++row) {
        for (int file = 1; file <= 8; ++file) {
            // Files a to h; on a turned board they run right to left.
            const engine::Square square = turned ? SquareOfCell(row, 9 - file, true) : SquareOfCell(row, file, false);
            if (square == picked) continue;
            tk::Point p;
            SquareToPoint(square, p);
            // Rows are drawn from the far edge to the near one so that nearer pieces overlap
            // farther ones. The lifted piece goes in before the first square centred below
            // drag_pos.y; if there is none, it is drawn after the loop.
            if (!dragged_drawn && p.y > drag_pos.y) draw_dragged();
            if (!board) continue;
            const tk::Point at{(p.x - rect.left) * factor, (p.y - rect.top) * factor};
            DrawPiece(mc, at, board->PieceAt(square), p.y, whole, row - 1);
        }
    }
    if (!dragged_drawn) draw_dragged();
    outline = saved;

    if (factor == 1)
        plat::Copy(dc, rect.TopLeft(), memory.View(), whole);
    else
        plat::StretchCopy(dc, rect, memory.View(), whole);
    return 1;
}

void Display::DrawPiece(plat::Canvas& dc, tk::Point position, engine::Piece piece, int y, const tk::Rect& clip,
                        int row) {
    // Must come before the dereference below: GetPlainSprite returns null for just these pieces.
    if (piece.IsEmpty() || piece.IsInvalid()) return;
    const CPieceSprite& sprite = *GetPlainSprite(piece);
    const bool lifted = row == kScaleOnTheFly;
    if (d2view) {
        const int half_w = board_rect.Width() * factor / 16;
        const int half_h = board_rect.Height() * factor / 16;
        const tk::Rect box{position.x - half_w, position.y - half_h, position.x + half_w, position.y + half_h};
        if (!box.Intersect(clip).Empty()) sprite.Draw2D(dc, box, lifted);
        return;
    }
    double u = DepthAt(y);
    // A lifted piece may be dragged above the far edge, where no depth
    // exists: it keeps the scale of the nearest edge.
    if (!std::isfinite(u)) u = 0.0;
    u = std::clamp(u, 0.0, 1.0);
    // Straight interpolation between the two scales: 0.6 far and 1.0 near give 0.8 at half depth.
    // DraggedPieceBox repeats this rule, so change both together.
    const double s = piece_scale_far + (piece_scale_near - piece_scale_far) * u;
    const int lift = lifted ? kLiftPixels : 0;
    if (reflect) sprite.DrawReflection(dc, position + tk::Point{0, lift}, s, s, clip, outline, row);
    if (shadow) sprite.DrawShadow(dc, position + tk::Point{-lift, -lift}, s, s, clip, outline, row);
    sprite.DrawPiece3D(dc, position + tk::Point{0, -lift}, s, s, clip, row);
}

void Display::OnTimer(int timer_id) {
    if (timer_id != kFadeTimer) return;
    tk::Rect area;
    highlights.TimerRect(area);
    // The marks' area is in picture pixels; right and bottom round up so that a partly covered
    // window pixel is repainted: 101 with factor 2 becomes 51.
    const tk::Rect window{area.left / factor, area.top / factor, (area.right + factor - 1) / factor,
                          (area.bottom + factor - 1) / factor};
    const tk::Rect r = window.Intersect(ClientRect());
    if (!r.Empty()) {
        plat::WindowCanvas canvas = GetCanvas();
        PaintRect(canvas, r);
    }
    // The last faded mark went with this repaint.
    if (!highlights.AnyFading()) StopTimer(kFadeTimer);
}

bool Display::OnCommand(int id, int /*notification*/, plat::WindowId /*sender*/) {
    if (id == kHighlightSettingsCommand) {
        highlights.ShowSettings(Parent(), face_origin);
        Redraw();
        return true;
    }
    return id == kIdleBoardCommand;
}

}  // namespace app
