/*
 * Turns opening lines into two binary books, one for each side to move. AddSource cuts the text
 * into lines, AddLine replays a line's moves and variations on a board, and AddMove records each
 * move under the hash of the position it is played from. Positions and entries gather across all
 * sources, so lines that reach the same position share its entries. Write lays one side's entries
 * out as buckets of chained records, and Verify looks entries up again through a reader. Both
 * belong after the last AddSource.
 */
#include "book_compiler.h"

#include <algorithm>
#include <cctype>

#include "engine/legal_moves.h"
#include "engine/san.h"

namespace bookgen {

namespace {

using engine::Board;
using engine::Move;

// Splits at white space, carriage returns included, and makes each parenthesis its own token: "(d4
// d5)" gives "(", "d4", "d5", ")". A # cuts off the rest of the line, also within a word.
std::vector<std::string> Tokenise(std::string_view line) {
    std::vector<std::string> tokens;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) tokens.push_back(word);
        word.clear();
    };
    for (char c : line) {
        if (c == '#') break;
        if (c == '(' || c == ')') {
            flush();
            tokens.emplace_back(1, c);
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return tokens;
}

// "12." or "12..." before a move, or on its own.
std::string StripMoveNumber(const std::string& token) {
    size_t i = 0;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
    // "12.e4" gives "e4" and "12." gives an empty text, which AddLine skips. Without a dot after
    // the digits, as in "0-0", the token comes back whole.
    if (i == 0 || i == token.size() || token[i] != '.') return token;
    while (i < token.size() && token[i] == '.') ++i;
    return token.substr(i);
}

// Called only after SanToMove has returned a null move, to word the error. It counts the legal
// moves of that piece type to the square in the last two characters: with knights on b1 and f3
// both free to go to d2, "Nd2" counts 2. Pawn moves have no piece letter and give false.
bool IsAmbiguous(const Board& board, const std::string& san) {
    std::string text = san;
    while (!text.empty() && (text.back() == '+' || text.back() == '#')) text.pop_back();
    if (text.size() < 3 || std::string("NBRQK").find(text[0]) == std::string::npos) return false;
    const engine::Square to = engine::SquareFromText(text.c_str() + text.size() - 2);
    if (!to.IsValid()) return false;
    const int type = engine::PieceTypeFromLetter(text[0]);
    engine::MoveList moves;
    const int n = engine::GenerateLegalMoves(board, moves);
    int candidates = 0;
    for (int i = 0; i < n; ++i) {
        if (moves[static_cast<size_t>(i)].To() == to &&
            board.PieceAt(moves[static_cast<size_t>(i)].From()).Type() == type) {
            ++candidates;
        }
    }
    return candidates > 1;
}

}  // namespace

// Needs the board as it is before the move, since hash and move list belong to that position. The
// first visit stores both board and list; later visits must produce the same list. A weight of -1
// means none was written.
void BookCompiler::AddMove(const Board& board, const Move& move, int weight, const std::string& file, int line) {
    const uint32_t hash = board.HashCode();
    auto [it, fresh] = positions_.try_emplace(hash);
    Position& pos = it->second;
    engine::MoveList list;
    const int n = engine::BookMoveList(board, list);
    std::vector<Move> moves(list.begin(), list.begin() + n);
    if (fresh) {
        pos.board = board;
        pos.where = file + ":" + std::to_string(line);
        // try_emplace has already added the position, so the first one gets order 1.
        pos.order = static_cast<int>(positions_.size());
        pos.moves = moves;
    } else if (pos.moves != moves) {
        // Entries name moves by index, so one hash must always give one list:
        // another placement, or other castling or en-passant rights.
        throw SourceError(file, line,
                          "position shares its hash code with the one at " + pos.where + " but not its moves");
    }
    const auto found = std::find(moves.begin(), moves.end(), move);
    const int index = static_cast<int>(found - moves.begin());
    // The book stores the index in one byte: 255 still fits, 256 would be cut to 0.
    if (index > 255) throw SourceError(file, line, "move beyond the 256th of its position");
    Entry& e = entries_[{hash, index}];
    e.hash = hash;
    e.index = index;
    // The first written weight replaces the default 1, even with 0; later ones can only raise it.
    // "e4", "e4:0" and "e4:3" in turn give 1, 0 and 3.
    if (weight >= 0) {
        e.weight = e.weighted ? std::max(e.weight, weight) : weight;
        e.weighted = true;
    }
}

void BookCompiler::AddSource(std::string_view text, const std::string& file_name) {
    int line_number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++line_number;
        // A fault gives up the rest of its own line only, so one run can report faults from many
        // lines.
        try {
            AddLine(line, file_name, line_number);
        } catch (const SourceError& err) {
            errors_.push_back(err.what());
        }
    }
}

void BookCompiler::AddLine(std::string_view line, const std::string& file_name, int line_number) {
    {
        const std::vector<std::string> tokens = Tokenise(line);
        if (tokens.empty()) return;
        struct Branch {
            Board board;
            Board before;
        };
        Board board;
        board.SetInitialPosition();
        Board before = board;
        bool has_move = false;
        std::vector<Branch> stack;
        for (const std::string& raw : tokens) {
            // A variation replaces the move just played, so it restarts from the board before that
            // move. In "e4 (d4 d5) e5", "(" saves the board after e4 and goes back to the start
            // for d4; ")" restores the saved board, so e5 answers e4.
            if (raw == "(") {
                if (!has_move) throw SourceError(file_name, line_number, "variation before any move");
                stack.push_back({board, before});
                board = before;
                has_move = false;
                continue;
            }
            if (raw == ")") {
                if (stack.empty()) throw SourceError(file_name, line_number, "unbalanced ')'");
                board = stack.back().board;
                before = stack.back().before;
                stack.pop_back();
                // The restored move can be replaced again, which allows "e4 (d4) (c4)".
                has_move = true;
                continue;
            }
            std::string token = StripMoveNumber(raw);
            if (token.empty()) continue;
            int weight = -1;
            const size_t colon = token.find(':');
            if (colon != std::string::npos) {
                const std::string w = token.substr(colon + 1);
                if (w.size() != 1 || !std::isdigit(static_cast<unsigned char>(w[0]))) {
                    throw SourceError(file_name, line_number, "weight of '" + token + "' is not 0 to 9");
                }
                weight = w[0] - '0';
                token.resize(colon);
            }
            const Move move = engine::SanToMove(board, board.SideToMove(), token.c_str());
            if (move.IsNull()) {
                throw SourceError(file_name, line_number,
                                  (IsAmbiguous(board, token) ? "ambiguous move '" : "illegal move '") + token + "'");
            }
            AddMove(board, move, weight, file_name, line_number);
            before = board;
            const engine::UndoableMove u(board, move);
            board.DoMove(u);
            has_move = true;
        }
        if (!stack.empty()) throw SourceError(file_name, line_number, "unbalanced '('");
    }
}

size_t BookCompiler::EntryCount(engine::Side side) const {
    // Bit 0 of a position's hash selects its book: 0 for White to move, 1 for Black.
    const uint32_t bit = side == engine::kWhite ? 0 : 1;
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const auto& kv) { return (kv.first.first & 1) == bit; }));
}

std::vector<uint8_t> BookCompiler::Write(engine::Side side) const {
    const uint32_t bit = side == engine::kWhite ? 0 : 1;
    // Chains: positions in order of first appearance, a position's entries
    // adjacent and heaviest first, so that the weighted pick is stable.
    std::vector<const Entry*> chosen;
    for (const auto& [key, entry] : entries_) {
        if ((key.first & 1) == bit) chosen.push_back(&entry);
    }
    std::vector<std::vector<const Entry*>> buckets(engine::kBookBuckets);
    std::sort(chosen.begin(), chosen.end(), [&](const Entry* a, const Entry* b) {
        const int oa = positions_.at(a->hash).order, ob = positions_.at(b->hash).order;
        if (oa != ob) return oa < ob;
        if (a->weight != b->weight) return a->weight > b->weight;
        return a->index < b->index;
    });
    for (const Entry* e : chosen) {
        // Entries with one hash share one stored board, hence one signature and bucket. Filling
        // the buckets in sorted order is what keeps them adjacent there.
        const uint32_t signature = engine::ComputeBookSignature(positions_.at(e->hash).board);
        buckets[signature % engine::kBookBuckets].push_back(e);
    }
    // kBookNoEntry marks an empty bucket and the end of a chain, so no record may have it as its
    // index.
    if (chosen.size() >= engine::kBookNoEntry) throw std::runtime_error("too many book entries");
    const size_t n = chosen.size();
    std::vector<uint8_t> out(engine::kBookHeaderSize + 2 * engine::kBookBuckets + engine::kBookRecordSize * n);
    auto put16 = [&](size_t at, uint32_t v) {
        out[at] = static_cast<uint8_t>(v);
        out[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    out[0] = engine::kBookVersion;
    put16(1, engine::kBookBuckets);
    put16(3, static_cast<uint32_t>(n));
    size_t index = 0;
    const size_t records = engine::kBookHeaderSize + 2 * engine::kBookBuckets;
    for (int b = 0; b < engine::kBookBuckets; ++b) {
        const auto& chain = buckets[static_cast<size_t>(b)];
        // index runs on across buckets. Chains of 2, 0 and 1 records give the heads 0, none and 2;
        // record 0 links to 1, while records 1 and 2 end their chains.
        put16(engine::kBookHeaderSize + 2 * static_cast<size_t>(b), chain.empty() ? engine::kBookNoEntry : index);
        for (size_t k = 0; k < chain.size(); ++k, ++index) {
            const size_t at = records + engine::kBookRecordSize * index;
            const uint32_t h = chain[k]->hash;
            for (int byte = 0; byte < 4; ++byte)
                out[at + static_cast<size_t>(byte)] = static_cast<uint8_t>(h >> (8 * byte));
            out[at + 4] = static_cast<uint8_t>(chain[k]->weight);
            out[at + 5] = static_cast<uint8_t>(chain[k]->index);
            put16(at + 6, k + 1 < chain.size() ? static_cast<uint32_t>(index + 1) : engine::kBookNoEntry);
        }
    }
    return out;
}

std::vector<std::string> BookCompiler::Verify(const engine::OpeningBook& book) const {
    std::vector<std::string> faults;
    for (engine::Side side : {engine::kWhite, engine::kBlack}) {
        if (!book.Reader(side).IsOpen()) faults.push_back(std::string(engine::SideName(side)) + " book does not open");
    }
    if (!faults.empty()) return faults;
    for (const auto& [key, entry] : entries_) {
        // Write stores entries of weight 0 too, but they are not looked up here, so their absence
        // is not reported.
        if (entry.weight == 0) continue;
        const Position& pos = positions_.at(entry.hash);
        Move moves[engine::MAX_MOVES];
        const int n = book.BookMoves(pos.board, moves, engine::MAX_MOVES);
        // The list saved by AddMove turns the index back into a move. The line named in a fault is
        // the one that first reached the position, which need not be the one with this move.
        const Move& wanted = pos.moves[static_cast<size_t>(entry.index)];
        if (std::find(moves, moves + n, wanted) == moves + n) {
            faults.push_back(pos.where + ": book move " + wanted.Image() + " does not come back");
        }
    }
    return faults;
}

}  // namespace bookgen
