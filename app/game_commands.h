#pragma once

namespace app {

// What the frame's commands ask of the game document. The document
// implements it; the frame's tests use a fake.
class GameCommands {
public:
    virtual ~GameCommands() = default;

    // Records `command` as the one to run again and stops a running search;
    // true when a search was stopped, in which case the command is posted
    // again and runs once the search has unwound.
    virtual bool InterruptSearch(int command) = 0;
    // True (after showing why) when a network game refuses the command.
    virtual bool RefuseInNetGame() = 0;

    virtual void GiveHint() = 0;
    virtual void LoadBoard() = 0;
    virtual void SaveBoard() = 0;
    virtual void RotateBoard() = 0;
    // False when there was nothing to take back or replay.
    virtual bool TakeBack() = 0;
    virtual bool Forward() = 0;
    virtual void Go() = 0;

    virtual void SetLocalToMove(bool local) = 0;
    virtual void SetGameMode(int mode) = 0;
    virtual void SetBoardTurned(bool turned) = 0;
    virtual void NewGame() = 0;
    virtual void UpdateAllViews() = 0;
    virtual void ComputerPlays() = 0;
    virtual void Connect() = 0;
    virtual void CloseConnection() = 0;
    // The board-file dialog in the current directory.
    virtual void LoadBoardFile() = 0;
};

}  // namespace app
