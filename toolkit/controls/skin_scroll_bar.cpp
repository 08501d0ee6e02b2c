/*
 * Implements two vertical bars whose thumbs are dragged with the mouse. In both, a press on the
 * thumb starts the drag and captures the mouse, moves shift the thumb by the distance from
 * last_point, and button up or a lost capture ends it. One bar sends its owner a whole-number
 * position during the drag; the other only asks its owner to redraw. Owners are held as window ids
 * and looked up at each use, so neither bar keeps a pointer to its owner.
 */
#include "toolkit/controls/skin_scroll_bar.h"

#include "platform/ui/input_state.h"
#include "toolkit/controls/control_math.h"
#include "toolkit/dialog/skin_dialog.h"

namespace tk {

bool CSkinScrollBar::Create(const CSkinImage* face_picture, const Rect& bar_rect, const plat::ResourceId& thumb_name,
                            plat::Window* parent, plat::Window* owner_window) {
    face = face_picture;
    thumb_picture.LoadJpegResource(thumb_name);
    rect = bar_rect;
    const Size thumb{std::max(0, thumb_picture.GetWidth()), std::max(0, thumb_picture.GetHeight())};
    // Centres the thumb across the bar: a bar 20 wide and a thumb 12 wide give a left edge of 4.
    thumb_rect = Rect::FromSize(Point{(rect.Width() - thumb.width) / 2, 0}, thumb);
    owner = owner_window ? owner_window->Handle() : plat::kNoWindow;
    plat::WindowParams params;
    params.parent = parent;
    params.rect = rect;
    params.control_id = 100;
    params.style = plat::kStyleVisible;
    return Window::Create(params);
}

double CSkinScrollBar::GetPosition() const {
    // The free travel is the height the thumb leaves uncovered: top 90, bar 200 and thumb 20 give
    // 90 / 180, or 0.5.
    return TravelFraction(thumb_rect.top, rect.Height() - thumb_rect.Height());
}

void CSkinScrollBar::OnPaint(plat::Canvas& canvas) {
    const Rect client = ClientRect();
    // The source area is the bar's rectangle in its parent, which selects the part of the face
    // lying under the bar.
    if (face) face->Draw(canvas, client, rect);
    thumb_picture.Draw(canvas, thumb_rect, Rect{0, 0, thumb_picture.GetWidth(), thumb_picture.GetHeight()});
}

void CSkinScrollBar::OnButtonDown(Point p, unsigned /*state*/) {
    if (!thumb_rect.Contains(p)) return;
    dragging = true;
    plat::CaptureMouse(this);
    last_point = p;
}

void CSkinScrollBar::OnMouseMove(Point p, unsigned /*state*/) {
    if (!dragging) return;
    // Uses the pointer's y, not the thumb's top: for 0 to 9, a bar of 200 and a thumb of 20, y 100
    // gives 100 * 9 / 180, or 5.
    position = BarPosition(p.y, minimum, maximum, rect.Height(), thumb_rect.Height());
    if (plat::Window* target = plat::WindowFromId(owner))
        target->Send(WM_VSCROLL, (static_cast<uintptr_t>(static_cast<uint16_t>(position)) << 16) | SB_THUMBTRACK,
                     static_cast<intptr_t>(Handle()));
    // The owner's handler may have destroyed this window during the Send, in which case the thumb
    // must not be moved or repainted.
    if (!Alive()) return;
    // Near an end the shift is cut short: a thumb from 170 to 190 in a bar of 200, asked to move
    // 25, moves 10.
    const int dy = ClampedThumbShift(thumb_rect.top, thumb_rect.bottom, p.y - last_point.y, rect.Height());
    thumb_rect = thumb_rect.Offset({0, dy});
    last_point = p;
    Invalidate(true);
}

void CSkinScrollBar::OnButtonUp(Point /*p*/, unsigned /*state*/) {
    dragging = false;
    // The check leaves alone a capture that another window has taken meanwhile.
    if (plat::MouseCaptor() == this) plat::ReleaseMouse();
}

CScrollThumb::CScrollThumb() { thumb_bitmap.LoadBitmapResource(kThumbBitmap); }

bool CScrollThumb::Create(const Rect& track, plat::Window* parent_dialog, const CSkinImage* face_picture) {
    face = face_picture;
    // The parent's face is borrowed by pointer, so the dialog must keep its face_image alive as
    // long as this window draws.
    if (const auto* dialog = dynamic_cast<const CSkinDialog*>(parent_dialog); !face && dialog)
        face = &dialog->face_image;
    thumb_rect = Rect::FromSize(Size{std::max(0, thumb_bitmap.GetWidth()), std::max(0, thumb_bitmap.GetHeight())});
    track_top = 0;
    track_bottom = track.Height();
    plat::WindowParams params;
    params.parent = parent_dialog;
    params.rect = track;
    params.control_id = 100;
    params.style = plat::kStyleVisible;
    return Window::Create(params);
}

double CScrollThumb::GetPosition() const {
    return TravelFraction(thumb_rect.top - track_top, track_bottom - track_top - thumb_rect.Height());
}

void CScrollThumb::DrawFaceUnder(plat::Canvas& canvas, const Rect& area) {
    if (!face) return;
    // The window sits over the face at its own place in the parent.
    face->Draw(canvas, area, area.Offset(GetRect().TopLeft()));
}

bool CScrollThumb::OnEraseBackground(plat::Canvas& canvas) {
    DrawFaceUnder(canvas, ClientRect());
    return true;
}

void CScrollThumb::OnPaint(plat::Canvas& canvas) {
    thumb_bitmap.Draw(canvas, thumb_rect, Rect{0, 0, thumb_bitmap.GetWidth(), thumb_bitmap.GetHeight()});
}

void CScrollThumb::OnButtonDown(Point p, unsigned /*state*/) {
    if (!thumb_rect.Contains(p)) return;
    dragging = true;
    last_point = p;
    plat::CaptureMouse(this);
}

void CScrollThumb::OnMouseMove(Point p, unsigned /*state*/) {
    if (!dragging) return;
    {
        auto canvas = GetCanvas();
        // The face is restored over the old thumb place before thumb_rect changes; afterwards that
        // place would be unknown and the old thumb would stay visible. The enclosing block lets go
        // of the canvas before the owner redraws.
        DrawFaceUnder(canvas.Get(), thumb_rect);
        thumb_rect = thumb_rect.Offset({0, p.y - last_point.y});
        // The top limit comes last and wins: a thumb 60 high in a track of 50 is first pushed to
        // -10, then back to 0.
        if (thumb_rect.bottom > track_bottom) thumb_rect = thumb_rect.Offset({0, track_bottom - thumb_rect.bottom});
        if (thumb_rect.top < track_top) thumb_rect = thumb_rect.Offset({0, track_top - thumb_rect.top});
        OnPaint(canvas.Get());
    }
    last_point = p;
    if (plat::Window* target = plat::WindowFromId(owner)) target->Redraw();
}

void CScrollThumb::OnButtonUp(Point /*p*/, unsigned /*state*/) {
    dragging = false;
    if (plat::MouseCaptor() == this) plat::ReleaseMouse();
}

}  // namespace tk
