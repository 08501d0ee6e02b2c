#pragma once
#include <string>

#include "app/document/document_dialogs.h"

namespace app {

class Chess;

// The game's own dialogs behind the document's commands, each run modally at
// the face origin over the main window.
class GameDialogs final : public DocumentDialogs {
public:
    explicit GameDialogs(Chess& document) : document_(document) {}

    // True with the flags edited when confirmed, else false and the flags as they were.
    bool RunPreferences(engine::Preferences& flags) override;
    bool RunSkins(std::string& board, std::string& plain, std::string& volume) override;
    void RunGameMoves() override;
    // tk::IDOK with both controls written back, else tk::IDCANCEL and both
    // left as they were.
    int RunSearchLimits(engine::TimeControl& primary, engine::TimeControl& secondary) override;

private:
    Chess& document_;
};

}  // namespace app
