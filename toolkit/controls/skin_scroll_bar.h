#pragma once
#include "platform/ui/message.h"
#include "platform/ui/window.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace tk {

// Scroll message sent to the bar's owner: wparam SB_THUMBTRACK in the low
// 16 bits and the position in the high 16 bits, lparam the bar's window.
// A component's own message, so it lies in the components' range.
inline constexpr plat::MessageCode WM_VSCROLL = plat::msg::kFirstUser + 0x115;
inline constexpr int SB_THUMBTRACK = 5;

// A vertical bar showing the face under it and a JPEG thumb; dragging the
// thumb reports positions to the owner.
class CSkinScrollBar : public plat::Window {
public:
    bool Create(const CSkinImage* face_picture, const Rect& bar_rect, const plat::ResourceId& thumb_name,
                plat::Window* parent, plat::Window* owner_window);
    // Thumb top over the free travel: 0.0 at the top, 1.0 at the bottom.
    double GetPosition() const;

    const CSkinImage* face = nullptr;
    CSkinImage thumb_picture;
    Rect rect;
    Rect thumb_rect;
    Point last_point;
    bool dragging = false;
    plat::WindowId owner = plat::kNoWindow;
    int minimum = 0;
    int maximum = 10;
    int position = 0;

protected:
    bool OnEraseBackground(plat::Canvas& /*canvas*/) override { return true; }
    void OnPaint(plat::Canvas& canvas) override;
    void OnButtonDown(Point p, unsigned state) override;
    void OnMouseMove(Point p, unsigned state) override;
    void OnButtonUp(Point p, unsigned state) override;
    void OnCaptureLost() override { dragging = false; }
};

// A thumb from bitmap 145 moving in a vertical track over the dialog's face.
class CScrollThumb : public plat::Window {
public:
    static constexpr int kThumbBitmap = 145;

    CScrollThumb();
    // face_picture: what lies under the track; none takes the face of a
    // skinned dialog parent.
    bool Create(const Rect& track, plat::Window* parent_dialog, const CSkinImage* face_picture = nullptr);
    void SetOwner(plat::Window* window) { owner = window ? window->Handle() : plat::kNoWindow; }
    // 0.0 at the top of the track, 1.0 at the bottom.
    double GetPosition() const;

    plat::WindowId owner = plat::kNoWindow;
    CSkinImage thumb_bitmap;
    const CSkinImage* face = nullptr;
    Rect thumb_rect;
    Point last_point;
    bool dragging = false;
    int track_top = 0;
    int track_bottom = 0;

protected:
    bool OnEraseBackground(plat::Canvas& canvas) override;
    void OnPaint(plat::Canvas& canvas) override;
    void OnButtonDown(Point p, unsigned state) override;
    void OnMouseMove(Point p, unsigned state) override;
    void OnButtonUp(Point p, unsigned state) override;
    void OnCaptureLost() override { dragging = false; }

private:
    void DrawFaceUnder(plat::Canvas& canvas, const Rect& area);
};

}  // namespace tk
