#pragma once
#include <string_view>

namespace plat {

enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxResult { Ok = 1, Cancel = 2, Yes = 3, No = 4 };

// The title of a box shown without a caption: the program names itself here
// at start-up.
void SetDefaultCaption(std::string_view caption);

// A modal message box in the layer's own plain style, centred on the
// desktop, over every other window. It needs no other window (it works
// before the main window exists). Enter picks the highlighted button (the
// first, until Left or Right moves it), Escape the last one. Lines break at
// '\n' and wrap at word ends. An empty caption shows the default one.
MessageBoxResult ShowMessageBox(std::string_view text, std::string_view caption = "",
                                MessageBoxButtons buttons = MessageBoxButtons::Ok);

}  // namespace plat
