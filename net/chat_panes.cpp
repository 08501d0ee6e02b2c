/*
 * Draws the lobby's players list and its text pages, each set up from a layout line giving place,
 * colours, scroll bar and pictures. New data and scroll messages lead to an invalidate, and
 * OnPaint then asks PlaceRows which rows to draw for the current scroll position. The players list
 * keeps the offset of its last paint, so that a click is matched to the row the user saw. Clicks
 * go on to the chat window, whose page buttons in turn decide what the text view shows.
 */
#include "net/chat_panes.h"

#include <algorithm>
#include <sstream>

#include "net/chat_dialog.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/region.h"
#include "platform/gfx/text.h"
#include "toolkit/dialog/skin_dialog.h"

namespace net {
namespace {

constexpr std::string_view kRowSample = "SSSSS";
const plat::Pixel kOwnLineColour = plat::Rgb(0, 125, 125);
constexpr int kMostPictures = 2;

void DrawClipped(plat::Canvas& canvas, tk::Rect clip, tk::Point at, std::string_view text, const plat::Font& font,
                 const plat::TextStyle& style) {
    const plat::Region region = plat::Region::FromRect(clip);
    canvas.SetClipRegion(&region);
    plat::DrawText(canvas, at, text, font, style);
    // Cleared again so that later drawing, such as the icons, is not cut to this column.
    canvas.SetClipRegion(nullptr);
}

}  // namespace

// Order matters: four rectangle numbers, six colour parts, the thumb name, four bar numbers, then
// up to two optional picture names. Anything missing before the pictures rejects the whole line.
std::optional<PaneLine> ParsePaneLine(std::string_view rest) {
    std::istringstream in{std::string(rest)};
    PaneLine line;
    int r[4], c[6], b[4];
    if (!(in >> r[0] >> r[1] >> r[2] >> r[3])) return std::nullopt;
    for (int& v : c)
        if (!(in >> v)) return std::nullopt;
    if (!(in >> line.thumb >> b[0] >> b[1] >> b[2] >> b[3])) return std::nullopt;
    line.rect = tk::Rect{r[0], r[1], r[2], r[3]};
    line.text_colour = plat::Rgb(c[0] & 0xFF, c[1] & 0xFF, c[2] & 0xFF);
    line.background_colour = plat::Rgb(c[3] & 0xFF, c[4] & 0xFF, c[5] & 0xFF);
    line.bar = tk::Rect{b[0], b[1], b[2], b[3]};
    std::string picture;
    while (line.pictures.size() < kMostPictures && in >> picture) line.pictures.push_back(picture);
    return line;
}

// p is the scrolled fraction of the hidden height. With 20 rows of 16 in a height of 100 and p at
// 0.5, 220 is hidden and offset is 110; first is 110 / 16 cut to 6, and top is 96 - 110 = -14, so
// row 6 starts above the edge.
ScrollPlacement PlaceRows(int rows, int h, int height, double p) {
    ScrollPlacement place;
    const int total = rows * h;
    // Rows that all fit do not scroll, whatever p is; the test of h also keeps zero out of the
    // division below.
    if (h <= 0 || total <= height) return place;
    place.first = static_cast<int>((total - height) * p / h);
    place.top = static_cast<int>((height - total) * p + place.first * h);
    place.offset = (total - height) * p;
    return place;
}

// Any mode but 1 sorts by name. Equal keys keep their earlier order, so sorting a list already in
// name order by rating leaves equally rated players in name order.
void SortPlayers(std::vector<PlayerEntry>& rows, int mode) {
    // Stable, as the list's own passes over neighbours were.
    if (mode == 1)
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.rating > b.rating; });
    else
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            // Bytes are compared as unsigned, so 0xE9 sorts after 'z' even where plain char is
            // signed; capitals sort before small letters.
            return std::lexicographical_compare(
                a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
        });
}

ChatPane::ChatPane() : font_(plat::Font::Default()) {
    // Known before the first paint: a click may come first.
    row_height_ = plat::MeasureText(*font_, kRowSample).height;
}

bool ChatPane::CreateFromLayout(std::string_view rest, CChatDialog* chat, int id) {
    chat_window = chat;
    const auto line = ParsePaneLine(rest);
    if (!line) return false;
    rect = line->rect;
    text_colour = line->text_colour;
    background_colour = line->background_colour;
    pictures_ = line->pictures;
    plat::WindowParams params(chat, rect, id, "chatplayers", plat::kStyleVisible);
    if (!Create(params)) return false;
    scroll_bar = std::make_unique<tk::CSkinScrollBar>();
    // A bar that cannot be created is dropped, but the pane still counts as made.
    if (!scroll_bar->Create(&chat->face_image, line->bar, line->thumb, chat, this)) scroll_bar.reset();
    return true;
}

intptr_t ChatPane::OnMessage(const plat::Message& message) {
    if (message.code == tk::WM_VSCROLL) Invalidate(false);
    return 0;
}

bool CPlayersView::CreateFromLayout(std::string_view rest, CChatDialog* chat) {
    if (!ChatPane::CreateFromLayout(rest, chat, kId)) return false;
    // The first picture is the offer icon and the second the message icon; OnPaint skips an icon
    // that has no width.
    if (pictures_.size() > 0) offer_icon.LoadJpegResource(pictures_[0]);
    if (pictures_.size() > 1) message_icon.LoadJpegResource(pictures_[1]);
    return true;
}

void CPlayersView::SetPlayers(const std::vector<std::string>& lines) {
    rows.clear();
    for (const std::string& line : lines) rows.push_back(ParsePlayerLine(line));
    Sort();
    Invalidate(false);
}

void CPlayersView::SetSortMode(int mode) {
    if (mode == sort_mode) return;
    sort_mode = mode;
    Sort();
    Invalidate(false);
}

void CPlayersView::OnPaint(plat::Canvas& canvas) {
    const tk::Rect client = ClientRect();
    plat::Fill(canvas, client, background_colour);
    const plat::TextStyle style(text_colour, background_colour);
    const int h = row_height_;
    const auto place = PlaceRows(static_cast<int>(rows.size()), h, client.Height(), ScrollPosition());
    scroll_offset_ = place.offset;
    int y = place.top;
    // The two extra rows cover those cut at top and bottom: with a height of 100, rows of 16 and
    // first at 6, rows 6 to 13 are drawn, and row 13 starts at 98. max guards the division against
    // a zero row height.
    const int last = std::min(static_cast<int>(rows.size()), place.first + client.Height() / std::max(h, 1) + 2);
    for (int i = place.first; i < last; ++i, y += h) {
        const PlayerEntry& row = rows[static_cast<size_t>(i)];
        DrawClipped(canvas, {0, y, kNameRight, y + h}, {0, y}, row.name, *font_, style);
        DrawClipped(canvas, {kNameRight, y, kRatingRight, y + h}, {kNameRight, y},
                    "(" + std::to_string(row.rating) + ")", *font_, style);
        if (message_icon.GetWidth() > 0)
            message_icon.DrawTopLeft(
                canvas, tk::Rect::FromSize({kMessageLeft, y}, {message_icon.GetWidth(), message_icon.GetHeight()}));
        if (row.accessible && offer_icon.GetWidth() > 0)
            offer_icon.DrawTopLeft(
                canvas, tk::Rect::FromSize({kOfferLeft, y}, {offer_icon.GetWidth(), offer_icon.GetHeight()}));
    }
}

void CPlayersView::OnButtonUp(tk::Point p, unsigned /*state*/) {
    if (row_height_ <= 0 || !chat_window) return;
    const int row = static_cast<int>((p.y + scroll_offset_) / row_height_);
    // The cast above cuts towards zero, so a position of -5 would give row 0; the sign is
    // therefore tested separately before rows is indexed.
    if (p.y + scroll_offset_ < 0 || row >= static_cast<int>(rows.size())) return;
    // Copied: the handlers may replace the rows or close the window.
    const PlayerEntry entry = rows[static_cast<size_t>(row)];
    // Nothing of this pane is touched after either handler, since the pane may be gone by then.
    if (p.x > kMessageLeft && p.x < kOfferLeft) return chat_window->PlayerMessageClicked(entry.name);
    if (entry.accessible && p.x > kOfferLeft && p.x < kOfferRight) chat_window->PlayerOfferClicked(entry.name);
}

bool CChatTextView::CreateFromLayout(std::string_view rest, CChatDialog* chat) {
    return ChatPane::CreateFromLayout(rest, chat, kId);
}

void CChatTextView::AddChatLine(const std::string& sender, const std::string& text) {
    senders.push_back(sender);
    texts.push_back(text);
    pages[kChatPage].push_back(sender + ":" + text);
    // The three lists run in parallel, and OnPaint finds a chat row's sender by its index, so the
    // oldest entry must leave all of them together.
    if (pages[kChatPage].size() > kMostChatRows) {
        senders.erase(senders.begin());
        texts.erase(texts.begin());
        pages[kChatPage].erase(pages[kChatPage].begin());
    }
    Invalidate(false);
}

void CChatTextView::SetServerInfo(std::string_view text) {
    ServerInfoPage info = ParseServerInfo(text);
    // A page none of the buttons shows is left out.
    if (info.page < 0) return;
    pages[static_cast<size_t>(info.page)] = std::move(info.rows);
    Invalidate(false);
}

// The page is not stored here but read from the chat window's buttons, numbered in page order.
// With none lit the chat page shows; if several were lit, the highest number would win.
int CChatTextView::ShownPage() const {
    int page = kChatPage;
    if (chat_window)
        for (int id = tk::kFirstButtonCommand; id <= tk::kFirstButtonCommand + kChatPage; ++id)
            if (chat_window->GetButtonState(id) == 1) page = id - tk::kFirstButtonCommand;
    return page;
}

void CChatTextView::OnPaint(plat::Canvas& canvas) {
    const tk::Rect client = ClientRect();
    plat::Fill(canvas, client, background_colour);
    const int page = ShownPage();
    const auto& rows = pages[static_cast<size_t>(page)];
    const int h = row_height_;
    const auto place = PlaceRows(static_cast<int>(rows.size()), h, client.Height(), ScrollPosition());
    // The conditional yields a temporary string, which the const reference keeps alive until the
    // paint ends.
    const std::string& own = chat_window ? chat_window->LocalName() : std::string();
    int y = place.top;
    const int last = std::min(static_cast<int>(rows.size()), place.first + client.Height() / std::max(h, 1) + 1);
    for (int i = place.first; i < last; ++i) {
        const auto index = static_cast<size_t>(i);
        const bool own_line = page == kChatPage && index < senders.size() && senders[index] == own;
        const plat::TextStyle style(own_line ? kOwnLineColour : text_colour, background_colour);
        plat::DrawText(canvas, {0, y}, rows[index], *font_, style);
        y += plat::MeasureText(*font_, rows[index]).height;
    }
}

}  // namespace net
