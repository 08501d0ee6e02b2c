/*
 * Paints a line of glyph text over the matching piece of the face picture. Redrawing that piece
 * each time wipes the old text, as the window erases no background itself.
 */
#include "app/face/digits_view.h"

namespace app {

void DrawOverFace(plat::Canvas& canvas, const tk::CSkinImage* face, const plat::Rect& face_rect,
                  const tk::CGlyphFont& font, std::string_view text) {
    // The face rectangle is the source and the canvas origin the target: 675,12 to 755,28 lands on
    // 0,0 to 80,16.
    if (face && !face->empty()) face->Draw(canvas, plat::Rect::FromSize(face_rect.GetSize()), face_rect);
    font.DrawText(0, 0, text, canvas);
}

bool CDigitsView::CreateFromLayout(plat::Window& parent, const tk::CSkinImage* face_picture,
                                   const std::string& font_name, const plat::Rect& face_rect, plat::Point face_origin) {
    face = face_picture;
    font.Load(font_name);
    rect = face_rect;
    origin = face_origin;
    return Create({&parent, rect.Offset(origin), kControlId});
}

void CDigitsView::SetText(std::string_view new_text) {
    text = new_text;
    if (Alive()) Redraw();
}

void CDigitsView::OnPaint(plat::Canvas& canvas) { DrawOverFace(canvas, face, rect, font, text); }

}  // namespace app
