#pragma once
#include <memory>
#include <string>

#include "platform/media/clip_window.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// "avidlg": a dialog over the whole face playing one clip in the middle.
// It ends with IDOK when the clip stops or AVI_OK is pressed, with IDCANCEL
// when the clip turns not ready. A clip that cannot be opened leaves the face
// and AVI_OK.
class CAviClipDlg : public tk::CSkinDialog {
public:
    static constexpr const char* kScript = "avidlg";
    static constexpr int kClipId = 100;
    // The clip sits this far right of the middle.
    static constexpr int kClipNudgeX = 3;

    CAviClipDlg(std::string file, plat::Point face_origin, plat::Window* parent);
    ~CAviClipDlg() override;

    // Where a clip of `clip` size goes in a client area of `client` size.
    static plat::Point ClipPosition(plat::Size client, plat::Size clip);

    std::string file_name;
    plat::ClipWindow* clip_window() const { return clip_.get(); }

protected:
    bool OnInitDialog() override;
    intptr_t OnMessage(const plat::Message& message) override;

private:
    void CloseClip();

    std::unique_ptr<plat::ClipWindow> clip_;
};

}  // namespace app
