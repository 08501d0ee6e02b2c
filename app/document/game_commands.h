#pragma once

namespace app {

class Chess;

// What the frame's own commands ask of the game document. The frame uses
// the document itself unless told otherwise; its tests use a fake.
class GameCommands {
public:
    virtual ~GameCommands() = default;

    // Records `command` as the one to run again and stops a running search;
    // true when a search was stopped, in which case the command waits and
    // runs once the search has returned.
    virtual bool InterruptSearch(int command) = 0;
    // True (after showing why) when a network game refuses the command.
    virtual bool RefuseInNetGame() = 0;

    virtual void GiveHint() = 0;
    virtual void LoadBoard() = 0;
    virtual void SaveBoard() = 0;
    virtual void RotateBoard() = 0;
    // The new-game dialog's choice; the document plays it as one command.
    virtual void NewGameChoice(int choice) = 0;
    virtual void CloseConnection() = 0;
    // The board-file dialog in the current folder.
    virtual void LoadBoardFile() = 0;
};

// The game document's own handlers.
class DocumentCommands final : public GameCommands {
public:
    explicit DocumentCommands(Chess& document) : document_(document) {}
    bool InterruptSearch(int command) override;
    bool RefuseInNetGame() override;
    void GiveHint() override;
    void LoadBoard() override;
    void SaveBoard() override;
    void RotateBoard() override;
    void NewGameChoice(int choice) override;
    void CloseConnection() override;
    void LoadBoardFile() override;

private:
    Chess& document_;
};

}  // namespace app
