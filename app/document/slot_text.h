#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/board.h"
#include "engine/move.h"

namespace app {

// The bytes of the position and game slots kept in the settings store, and of
// board files. Every line ends with a single line feed; nothing is escaped.

// A slot's whole text must fit this many bytes.
inline constexpr size_t kSlotTextLimit = 10000;
// The slot dialogs show at most this much of a caption.
inline constexpr size_t kCaptionLimit = 99;

// The caption as it is stored: one word, so that readers that skip "one word
// and one character" find the data after it. Blanks inside become "_", an
// empty caption becomes "-", and it is cut to the caption limit.
std::string StoredCaption(std::string_view typed);

// The caption shown for a stored slot: its first line, up to the caption
// limit. Older slots hold one word there, ours too.
std::string SlotCaption(std::span<const uint8_t> bytes);

// "<caption>\n<FEN line>\n".
std::string PositionSlotText(std::string_view caption, const engine::Board& board);

// Reads the position after the caption line. The board is replaced only when
// the line is a playable position.
bool ReadPositionSlot(std::span<const uint8_t> bytes, engine::Board& board);

// Reads a board file's one FEN line into the board; the board is replaced
// only when the position is playable.
bool ReadBoardFileText(std::string_view text, engine::Board& board);

struct GameSlotHeader {
    std::string caption;
    int year = 0, month = 0, day = 0;  // local date of saving
    bool engine_plays_white = false;
};

// The tag lines and the numbered moves, lines of at most 69 characters; no
// value when the text would not fit the slot limit.
std::optional<std::string> GameSlotText(const GameSlotHeader& header, const std::vector<std::string>& move_texts);

// A game slot replayed from the initial position.
struct GameReplay {
    std::vector<engine::Move> moves;      // the legal moves read, in order
    std::vector<std::string> move_texts;  // their tokens as written
    std::string bad_token;                // the first token that is no legal move
};
GameReplay ReplayGameSlot(std::span<const uint8_t> bytes);

}  // namespace app
