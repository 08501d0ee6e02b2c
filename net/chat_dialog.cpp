/*
 * Runs the lobby window by passing work between its two panes and its owner. The layout's view
 * lines create the panes, and calls to a pane first check that it exists, since a layout may name
 * neither. What the user types or clicks becomes a record or a request to the owner; with a null
 * owner it is dropped.
 */
#include "net/chat_dialog.h"

namespace net {
namespace {

constexpr size_t kMostViewLine = 1023;
// LocalName returns a reference, so the case without an owner needs a string that outlives the
// call.
const std::string kNobody;

}  // namespace

CChatDialog::CChatDialog(ChatOwner* owner, tk::Point origin, plat::Window* parent)
    : tk::CSkinDialog("chatdlg", origin, parent, true, 0), owner_(owner) {}

CChatDialog::~CChatDialog() = default;

bool CChatDialog::OnInitDialog() {
    PresetChecked(kChat);
    PresetChecked(kByName);
    return tk::CSkinDialog::OnInitDialog();
}

void CChatDialog::OnViewLine(const std::string& rest) {
    // Without a space find gives npos, which min turns into the full length: the whole text is
    // then the word and the line is empty.
    const size_t word_end = std::min(rest.find(' '), rest.size());
    const std::string word = rest.substr(0, word_end);
    const std::string line = word_end < rest.size() ? rest.substr(word_end + 1, kMostViewLine) : std::string();
    if (word == "chatfield" && !text_view_) {
        text_view_ = plat::CreateOwnedWindow<CChatTextView>(
            [&](CChatTextView& pane) { return pane.CreateFromLayout(line, this); });
    } else if (word == "players" && !players_view_) {
        players_view_ = plat::CreateOwnedWindow<CPlayersView>(
            [&](CPlayersView& pane) { return pane.CreateFromLayout(line, this); });
    }
}

const std::string& CChatDialog::LocalName() const { return owner_ ? owner_->LocalName() : kNobody; }

void CChatDialog::AddChatLine(const std::string& sender, const std::string& text) {
    if (text_view_) text_view_->AddChatLine(sender, text);
}

void CChatDialog::SetPlayers(const std::vector<std::string>& lines) {
    if (players_view_) players_view_->SetPlayers(lines);
}

void CChatDialog::SetServerInfo(std::string_view text) {
    if (text_view_) text_view_->SetServerInfo(text);
}

int CChatDialog::OnOkHook() {
    std::string text;
    GetEditText("chatmessage", text);
    if (owner_) {
        CMessage line;
        line.SetText(MSG_CHAT, owner_->LocalName(), "", text);
        owner_->SendRecord(line);
    }
    // Our own line shows when the server sends it back.
    for (int id : {kTop20, kStatistic, kNews}) SetButtonState(id, 0);
    // The text view reads its page from these buttons, so sending a line also switches the view to
    // the chat page.
    SetButtonState(kChat, 1);
    SetEditText("chatmessage", "");
    Invalidate(true);
    return 1;
}

int CChatDialog::OnCancelHook() {
    SetEditText("chatmessage", "");
    return 1;
}

int CChatDialog::OnButton(const std::string& button_name, int command_id) {
    if (button_name == "ONE") return 0;
    // The four page buttons have consecutive numbers and act as one group: kNews, 2002, goes on
    // while 2000, 2001 and 2003 go off.
    if (command_id >= kTop20 && command_id <= kChat) {
        for (int id = kTop20; id <= kChat; ++id) SetButtonState(id, id == command_id ? 1 : 0);
        // Chat rows arrive through AddChatLine, so only the other pages are requested, by button
        // name.
        if (command_id != kChat && owner_) {
            CMessage request;
            request.SetText(MSG_SERVER_INFO, owner_->LocalName(), "", button_name);
            owner_->SendRecord(request);
        }
    } else if (command_id == kByName || command_id == kByRating) {
        SetButtonState(kByName, command_id == kByName ? 1 : 0);
        SetButtonState(kByRating, command_id == kByRating ? 1 : 0);
        if (players_view_) players_view_->SetSortMode(command_id == kByName ? 0 : 1);
    } else {
        return 0;
    }
    Invalidate(true);
    return 1;
}

void CChatDialog::PlayerMessageClicked(const std::string& name) {
    if (owner_) owner_->SendPrivateMessageTo(name);
}

void CChatDialog::PlayerOfferClicked(const std::string& name) {
    // An offer goes out only while no opponent is named.
    if (owner_ && owner_->OpponentName().empty()) owner_->OfferGameTo(name);
}

}  // namespace net
