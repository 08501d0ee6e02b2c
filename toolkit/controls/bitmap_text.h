#pragma once
#include <string>
#include <string_view>

#include "platform/ui/window.h"
#include "toolkit/picture/skin_image.h"

namespace tk {

// A strip of character cells cut from one picture. It keeps a text that
// nothing sets and draws nothing, so the face under it shows.
class CBitmapText : public plat::Window {
public:
    int CreateFromLayout(plat::Window* parent, std::string_view rest);

    std::string text;
    std::string charset;  // a blank first, so that cell 0 is the blank
    int cell_width = 0;
    int cell_height = 0;
    CSkinImage font_picture;
    std::string name;

protected:
    bool OnEraseBackground(plat::Canvas& /*canvas*/) override { return true; }
};

// A bar drawn from NAME (still to do) and NAME_ (done), split at
// width * value / maximum.
class CSkinProgress : public plat::Window {
public:
    int CreateFromLayout(plat::Window* parent, std::string_view rest);
    void SetValue(int new_value, int new_maximum);
    int Split() const;

    std::string name;
    CSkinImage rest_picture;
    CSkinImage done_picture;
    int value = 0;
    int maximum = 0;

protected:
    bool OnEraseBackground(plat::Canvas& /*canvas*/) override { return true; }
    void OnPaint(plat::Canvas& canvas) override;
};

}  // namespace tk
