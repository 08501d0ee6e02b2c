#pragma once

namespace app {

class Chess;

// What the frame's own commands ask of the game document. The frame uses
// the document itself unless told otherwise; its tests use a fake.
class GameCommands {
public:
    virtual ~GameCommands() = default;

    // The document's guard and wait for a command the frame runs itself:
    // true when it may run now; false when it was refused or waits for a
    // running search and comes back through the routing.
    virtual bool Admit(int command) = 0;
    // The new-game dialog's choice; the document plays it as one command.
    virtual void NewGameChoice(int choice) = 0;
    virtual void CloseConnection() = 0;
};

// The game document's own handlers.
class DocumentCommands final : public GameCommands {
public:
    explicit DocumentCommands(Chess& document) : document_(document) {}
    bool Admit(int command) override;
    void NewGameChoice(int choice) override;
    void CloseConnection() override;

private:
    Chess& document_;
};

}  // namespace app
