/*
 * Makes a child window as large as the picture it holds at that moment; loading another picture
 * later repaints the window but does not resize it.
 */
#include "toolkit/controls/img_view.h"

#include <algorithm>

namespace tk {

bool CImgView::Create(Point top_left, plat::Window* parent, int control_id) {
    plat::WindowParams params;
    params.parent = parent;
    params.rect = Rect::FromSize(top_left, Size{std::max(0, picture.GetWidth()), std::max(0, picture.GetHeight())});
    params.control_id = control_id;
    params.style = plat::kStyleVisible;
    return Window::Create(params);
}

void CImgView::SetImageName(const plat::ResourceId& picture_name) {
    picture.LoadJpegResource(picture_name);
    Redraw();
}

}  // namespace tk
