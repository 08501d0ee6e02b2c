#pragma once
#include <string>

#include "engine/options.h"
#include "engine/time_control.h"

namespace app {

// The dialogs the document opens that live elsewhere. Each runs modally at
// the face origin over the main window.
class DocumentDialogs {
public:
    virtual ~DocumentDialogs() = default;
    // Edits a copy of the preferences; true when confirmed.
    virtual bool RunPreferences(engine::Preferences& flags) = 0;
    // True when confirmed; the three skin module names chosen.
    virtual bool RunSkins(std::string& board, std::string& plain, std::string& volume) = 0;
    virtual void RunGameMoves() = 0;
    // The search limits; returns the dialog's result (tk::IDOK, tk::IDCANCEL,
    // -1 for a missing script). The controls are edited in place.
    virtual int RunSearchLimits(engine::TimeControl& primary, engine::TimeControl& secondary) = 0;
};

class NullDocumentDialogs final : public DocumentDialogs {
public:
    bool RunPreferences(engine::Preferences&) override { return false; }
    bool RunSkins(std::string&, std::string&, std::string&) override { return false; }
    void RunGameMoves() override {}
    int RunSearchLimits(engine::TimeControl&, engine::TimeControl&) override { return 2; }
};

}  // namespace app
