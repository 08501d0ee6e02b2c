#pragma once
#include <array>
#include <filesystem>
#include <string>

#include "face_places.h"
#include "screen_watch.h"

namespace startup {

// A game of forty moves a side, with captures, checks and both castlings
// and no promotion (which would stop for the promotion dialog), in
// coordinate notation.
inline constexpr std::array<const char*, 80> kFortyMoves = {
    "d2d4", "d7d5", "e2e3", "c8f5", "g2g4", "f5g6", "g1f3", "e7e6", "b1c3", "b8c6", "f1b5", "f8d6", "e1g1", "h7h5",
    "g4g5", "g6f5", "c1d2", "g8e7", "f3h4", "f5g4", "b5e2", "g4e2", "c3e2", "e7g6", "h4f3", "e8g8", "d2c3", "f7f6",
    "d1d3", "d8e8", "a2a3", "g8h8", "d3d1", "a7a5", "g5f6", "g7f6", "h2h4", "f8g8", "g1h1", "g6e7", "f1g1", "b7b6",
    "e2g3", "g8g4", "g1g2", "e8g6", "g2g1", "d6g3", "g1g3", "g4g3", "f2g3", "g6g3", "c3e1", "g3h3", "f3h2", "h3e3",
    "d1h5", "h8g7", "h5g4", "g7f7", "h2f3", "e3e4", "g4h5", "f7g7", "e1f2", "e4c2", "a1g1", "e7g6", "h5g4", "a8h8",
    "h4h5", "c6e7", "f2h4", "c2e4", "h5g6", "h8h4", "g4h4", "e4f3", "g1g2", "e7g6",
};

// Writes the settings of a player who has turned every visual effect and
// every square mark on into `config_home`, as the game keeps them there.
bool WriteEveryEffectOn(const std::filesystem::path& config_home);

// a8 = 0 ... h1 = 63, of a square's name ("e4").
int SquareIndex(const char* name);

// The face's playing area, which every move changes.
inline constexpr plat::Rect kBoardArea{148, 11, 658, 547};

// Starts a new two-player game on the game shown on `display` through the
// new-game dialog, clicking as a player would; false when the dialog did
// not come or go.
bool StartTwoPlayerGame(ScreenWatch& watch, const std::string& display, const FacePlaces& face);

// Plays a two-player game on the game shown on `display` with real pointer
// input, as a player would: the new-game dialog's two-player choice, then
// each move dragged on the perspective board, each waited for until the
// board has taken it and settled. Returns the number of moves played; a
// move the board does not take ends the game there.
int PlayTwoPlayerGame(ScreenWatch& watch, const std::string& display, const FacePlaces& face,
                      const std::array<plat::Point, 64>& centres);

}  // namespace startup
