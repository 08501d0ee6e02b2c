#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/chat_panes.h"
#include "net/message.h"
#include "toolkit/dialog/skin_dialog.h"

namespace net {

// What the chat window asks of the game's network side.
class ChatOwner {
public:
    virtual ~ChatOwner() = default;
    virtual const std::string& LocalName() const = 0;
    virtual const std::string& OpponentName() const = 0;
    virtual void SendRecord(const CMessage& message) = 0;
    virtual void SendPrivateMessageTo(const std::string& name) = 0;
    virtual void OfferGameTo(const std::string& name) = 0;
};

// The modeless lobby window: information and chat pages, the players
// online, and the public chat line. Ending it only hides it. It deletes
// itself once its window is gone, so that it may be closed from inside
// one of its own handlers.
class CChatDialog : public tk::CSkinDialog {
public:
    static constexpr int kTop20 = 2000, kStatistic = 2001, kNews = 2002, kChat = 2003, kByName = 2004, kByRating = 2005;

    CChatDialog(ChatOwner* owner, tk::Point origin, plat::Window* parent);
    ~CChatDialog() override;

    int OnCancelHook() override;
    int OnOkHook() override;
    int OnButton(const std::string& button_name, int command_id) override;
    void OnViewLine(const std::string& rest) override;

    void AddChatLine(const std::string& sender, const std::string& text);
    void SetPlayers(const std::vector<std::string>& lines);
    void SetServerInfo(std::string_view text);

    const std::string& LocalName() const;
    void PlayerMessageClicked(const std::string& name);
    void PlayerOfferClicked(const std::string& name);

    CPlayersView* players_view() const { return players_view_; }
    CChatTextView* text_view() const { return text_view_; }

protected:
    bool OnInitDialog() override;

private:
    ChatOwner* owner_;
    // The window tree owns the panes: the window may close while a pane's
    // click handler runs.
    CPlayersView* players_view_ = nullptr;
    CChatTextView* text_view_ = nullptr;
};

}  // namespace net
