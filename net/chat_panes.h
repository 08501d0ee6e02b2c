#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/payloads.h"
#include "platform/gfx/font.h"
#include "platform/gfx/pixel.h"
#include "platform/ui/window.h"
#include "toolkit/controls/skin_scroll_bar.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace net {

class CChatDialog;

// What the panes read from a "view" line after the pane's word.
struct PaneLine {
    tk::Rect rect;
    plat::Pixel text_colour = 0;
    plat::Pixel background_colour = 0;
    std::string thumb;
    tk::Rect bar;
    std::vector<std::string> pictures;
};
std::optional<PaneLine> ParsePaneLine(std::string_view rest);

// The first row shown and its top when a list of `rows` rows of height h
// is scrolled to p (0 to 1) in a pane of height `height`.
struct ScrollPlacement {
    int first = 0;
    int top = 0;
    double offset = 0;
};
ScrollPlacement PlaceRows(int rows, int h, int height, double p);

// Sorts players: mode 0 by name in byte order, 1 by rating, highest first;
// equal keys keep their order.
void SortPlayers(std::vector<PlayerEntry>& rows, int mode);

// A pane of the chat window: a child window with its own scroll bar.
class ChatPane : public plat::Window {
public:
    ChatPane();
    bool CreateFromLayout(std::string_view rest, CChatDialog* chat_window, int id);
    int row_height() const { return row_height_; }

    std::unique_ptr<tk::CSkinScrollBar> scroll_bar;
    plat::Pixel background_colour = 0;
    plat::Pixel text_colour = 0;
    tk::Rect rect;
    CChatDialog* chat_window = nullptr;

protected:
    bool OnEraseBackground(plat::Canvas& /*canvas*/) override { return true; }
    intptr_t OnMessage(const plat::Message& message) override;
    double ScrollPosition() const { return scroll_bar ? scroll_bar->GetPosition() : 0.0; }

    std::shared_ptr<const plat::Font> font_;
    int row_height_ = 0;
    std::vector<std::string> pictures_;
};

// The players online, with the message and offer icons.
class CPlayersView : public ChatPane {
public:
    static constexpr int kId = 103;
    static constexpr int kNameRight = 76, kRatingRight = 106, kMessageLeft = 106, kOfferLeft = 116, kOfferRight = 126;

    bool CreateFromLayout(std::string_view rest, CChatDialog* chat);
    void SetPlayers(const std::vector<std::string>& lines);
    void SetSortMode(int mode);
    void Sort() { SortPlayers(rows, sort_mode); }

    std::vector<PlayerEntry> rows;
    int sort_mode = 0;
    tk::CSkinImage offer_icon;
    tk::CSkinImage message_icon;

protected:
    void OnPaint(plat::Canvas& canvas) override;
    void OnButtonUp(tk::Point p, unsigned state) override;

private:
    double scroll_offset_ = 0;
};

// The text pane: the top 20, statistics, news and chat pages.
class CChatTextView : public ChatPane {
public:
    static constexpr int kId = 102;
    static constexpr int kChatPage = 3;
    // The chat page keeps this many rows; a flood drops the oldest.
    static constexpr size_t kMostChatRows = 5000;

    bool CreateFromLayout(std::string_view rest, CChatDialog* chat);
    void AddChatLine(const std::string& sender, const std::string& text);
    void SetServerInfo(std::string_view text);
    int ShownPage() const;

    std::vector<std::string> senders;
    std::vector<std::string> texts;
    std::array<std::vector<std::string>, 4> pages;

protected:
    void OnPaint(plat::Canvas& canvas) override;
};

}  // namespace net
