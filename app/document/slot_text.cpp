/*
 * Converts saved slots to and from text: a caption line, then either a position in FEN or a game
 * as PGN-style tags and numbered moves. Captions are made a single line without blanks, because
 * the readers take everything up to the first line feed as the caption. A game is read back by
 * playing its moves from the initial position, so each move is resolved on the board the earlier
 * ones produced.
 */
#include "app/document/slot_text.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "engine/fen.h"
#include "engine/san.h"
#include "engine/undoable_move.h"

namespace app {
namespace {

constexpr size_t kMoveLineLimit = 70;  // a line ends before it would reach this
constexpr size_t kTagLimit = 255;      // characters skipped inside one "[...]"
constexpr size_t kTokenLimit = 19;
constexpr const char* kEngineName = "Vantorin 1.2a";

// The cast matters: isspace is undefined for negative values, which a plain char can hold.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view AsText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// What follows the caption line; empty when there is no line feed.
std::string_view AfterCaption(std::string_view text) {
    const size_t end = text.find('\n');
    return end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
}

// Skips the tag lines up to the first move number.
size_t SkipTags(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        // Stops only at a '1' outside brackets; digits inside a tag, such as a date, are skipped
        // with the tag.
        if (c == '1') return at;
        ++at;
        if (c != '[') continue;
        // The limit keeps an unclosed bracket from swallowing the rest of the text.
        for (size_t skipped = 0; at < text.size() && skipped < kTagLimit; ++skipped) {
            if (text[at++] == ']') break;
        }
    }
    return at;
}

// The next move token from `at`, which it moves past the token's end.
std::string NextToken(std::string_view text, size_t& at) {
    while (at < text.size() && !IsLetter(text[at])) ++at;
    std::string token;
    while (at < text.size() && token.size() < kTokenLimit) {
        const char c = text[at++];
        if (IsBlank(c)) break;
        token += c;
    }
    return token;
}

}  // namespace

std::string StoredCaption(std::string_view typed) {
    std::string caption;
    bool pending_blank = false;
    for (char c : typed) {
        if (IsBlank(c) || c == '\0') {
            // A run of blanks becomes one '_', and blanks at either end vanish: "  my  game "
            // gives "my_game". A trailing run is never written because no character follows it.
            pending_blank = !caption.empty();
            continue;
        }
        if (pending_blank) caption += '_';
        pending_blank = false;
        caption += c;
    }
    if (caption.size() > kCaptionLimit) caption.resize(kCaptionLimit);
    return caption.empty() ? "-" : caption;
}

std::string SlotCaption(std::span<const uint8_t> bytes) {
    std::string_view text = AsText(bytes);
    // Without a line feed, find returns npos and the whole text counts as the caption.
    text = text.substr(0, text.find('\n'));
    return std::string(text.substr(0, kCaptionLimit));
}

std::string PositionSlotText(std::string_view caption, const engine::Board& board) {
    std::ostringstream out;
    out << caption << '\n';
    engine::WriteFen(out, board);
    return out.str();
}

bool ReadBoardFileText(std::string_view text, engine::Board& board) {
    std::istringstream in{std::string(text)};
    engine::ReadFen(in, board);
    // Tests fail() and not eof(), because reaching the end of the text while reading the last
    // field is no error.
    return !in.fail();
}

bool ReadPositionSlot(std::span<const uint8_t> bytes, engine::Board& board) {
    return ReadBoardFileText(AfterCaption(AsText(bytes)), board);
}

std::optional<std::string> GameSlotText(const GameSlotHeader& header, const std::vector<std::string>& move_texts) {
    char date[48];
    std::snprintf(date, sizeof date, "%d.%02d.%02d", header.year, header.month, header.day);
    const std::string engine_tag = std::string("\"") + kEngineName + "\"]\n";
    std::string text = header.caption + "\n[Event \"?\"]\n[Site \"?\"]\n[Date \"" + date +
                       "\"]\n[Round \"nil\"]\n[White " + (header.engine_plays_white ? engine_tag : "\"?\"]\n") +
                       "[Black " + (header.engine_plays_white ? "\"?\"]\n" : engine_tag) + "[Result \"*\"]\n\n";
    std::string line;
    for (size_t i = 0; i < move_texts.size(); ++i) {
        std::string item = i % 2 == 0 ? std::to_string(i / 2 + 1) + ". " + move_texts[i] : move_texts[i];
        // The 1 is the joining blank, so a line of several items has at most 69 characters. A
        // number and White's move form one item and are never split, while Black's move may start
        // the next line.
        if (!line.empty() && line.size() + 1 + item.size() >= kMoveLineLimit) {
            text += line + '\n';
            line.clear();
        }
        line += line.empty() ? item : ' ' + item;
    }
    if (!line.empty()) text += line + '\n';
    // The limit covers the whole text, caption and tags included; a game that is too long gives no
    // text instead of a cut one.
    if (text.size() > kSlotTextLimit) return std::nullopt;
    return text;
}

GameReplay ReplayGameSlot(std::span<const uint8_t> bytes) {
    GameReplay replay;
    const std::string_view text = AfterCaption(AsText(bytes));
    size_t at = SkipTags(text);
    engine::Board board;
    board.SetInitialPosition();
    for (;;) {
        std::string token = NextToken(text, at);
        if (token.empty()) break;
        const engine::Move move = engine::SanToMove(board, board.SideToMove(), token.c_str());
        if (move.IsNull()) {
            // Moves before the bad token stay in the replay, so the caller gets the playable start
            // of the game along with the text that stopped it.
            replay.bad_token = std::move(token);
            break;
        }
        // The board must advance before the next token is read as a move, since the same text can
        // mean a different move in another position.
        board.DoMove(engine::UndoableMove(board, move));
        replay.moves.push_back(move);
        replay.move_texts.push_back(std::move(token));
    }
    return replay;
}

}  // namespace app
