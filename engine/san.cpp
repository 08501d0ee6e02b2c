/*
 * Converts between moves and standard algebraic notation. MoveToSan builds a MoveRecord on the
 * board before the move is played and takes the kind, the moving piece and the capture from it.
 * SanToMove works the other way: it reads the text into a piece type, optional origin, target
 * square and promotion, then filters the legal moves by them. Castling text takes a separate path
 * through the coordinate move parser.
 */
#include "engine/san.h"

#include <cctype>
#include <cstring>

#include "engine/coordinate_move.h"
#include "engine/legal_moves.h"
#include "engine/move_gen.h"
#include "engine/move_record.h"

namespace engine {

namespace {

bool IsFileLetter(char c) { return c >= 'a' && c <= 'h'; }
bool IsRankDigit(char c) { return c >= '1' && c <= '8'; }

}  // namespace

void MoveToSan(const Board& board, const Move& move, char (&text)[kSanSize]) {
    text[0] = '\0';
    if (!move.From().IsValid() || !move.To().IsValid()) return;  // no move, no text
    const MoveRecord r(board, move);
    int n = 0;
    if (r.Kind() == kCastleKing || r.Kind() == kCastleQueen) {
        std::strcpy(text, r.Kind() == kCastleKing ? "O-O" : "O-O-O");
        return;
    }
    const Square from = move.From();
    const Square to = move.To();
    const bool capture = !r.CapturedPiece().IsEmpty();
    if (r.MovingPiece().Type() == kPawn) {
        if (capture) {
            text[n++] = from.FileLetter();
            text[n++] = 'x';
        }
        text[n++] = to.FileLetter();
        text[n++] = to.RankDigit();
        if (r.Kind() == kPromotion) {
            text[n++] = '=';
            text[n++] = PieceLetter(move.Promotion());
        }
        text[n] = '\0';
        return;
    }
    text[n++] = PieceLetter(r.MovingPiece().Type());
    Square movers[kMaxMovers];
    const int count = MoversTo(board, to, board.SideToMove(), movers);
    bool rival = false, same_file = false, same_rank = false;
    for (int i = 0; i < count; ++i) {
        // Pieces of another type do not count as rivals, since the piece letter already tells them
        // apart.
        if (movers[i] == from || board.PieceAt(movers[i]) != r.MovingPiece()) continue;
        rival = true;
        if (movers[i].File() == from.File()) same_file = true;
        if (movers[i].RelativeRank(kWhite) == from.RelativeRank(kWhite)) same_rank = true;
    }
    // Knights on b1 and f3 that both reach d2 share no file, so the file suffices: "Nbd2". Rooks
    // on a1 and a5 going to a3 share the file, so the rank is used: "R1a3". A queen on h4 with
    // others on e4 and h1 shares both, giving "Qh4e1".
    if (rival && (!same_file || same_rank)) text[n++] = from.FileLetter();
    if (rival && same_file) text[n++] = from.RankDigit();
    if (capture) text[n++] = 'x';
    text[n++] = to.FileLetter();
    text[n++] = to.RankDigit();
    text[n] = '\0';
}

Move SanToMove(const Board& board, Side side, const char* text) {
    // The legal moves generated below belong to the side to move, so text for the other side
    // cannot be matched.
    if (side != board.SideToMove()) return Move::Null();
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text))) ++text;
    if (!std::isalpha(static_cast<unsigned char>(*text))) return Move::Null();

    if (*text == 'O' || *text == 'o') {
        // At most nine characters are copied, so the tenth stays zero and ends the string.
        char upper[10] = {};
        for (int i = 0; i < 9 && text[i] != '\0'; ++i)
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
        return MatchLegalMove(board, ParseCoordinateMove(upper, side));
    }

    int type = kPawn;
    int from_file = 0;  // 1..8 when given
    int from_rank = 0;  // 1..8 when given
    const char* p = text;
    // Case decides the reading: "bxc3" is a pawn move from the b-file, while a capital is looked
    // up as a piece letter.
    if (std::isupper(static_cast<unsigned char>(*p))) {
        type = PieceTypeFromLetter(*p);
        if (type == kEmpty || type == kNoPiece) return Move::Null();
        ++p;
        if (type != kPawn) {
            // A full from square, a file or a rank may tell the piece apart.
            const bool square_follows = IsFileLetter(p[0]) && IsRankDigit(p[1]);
            const char* after = p + (square_follows ? 2 : 0);
            if (*after == 'x') ++after;
            // A square after the piece letter is the origin only if another square follows. In
            // "Qh4xe1" h4 is the origin; in "Nf3" nothing follows f3, so it stays in place to be
            // read as the target.
            if (square_follows && IsFileLetter(after[0]) && IsRankDigit(after[1])) {
                from_file = p[0] - 'a' + 1;
                from_rank = p[1] - '0';
                p += 2;
            } else if (IsRankDigit(*p)) {
                from_rank = *p++ - '0';
            } else if (std::isalpha(static_cast<unsigned char>(*p)) && *p != 'x' &&
                       std::isalpha(static_cast<unsigned char>(p[1]))) {
                if (!IsFileLetter(*p)) return Move::Null();
                from_file = *p++ - 'a' + 1;
            }
        }
    } else if (IsFileLetter(*p)) {
        // For "e4" the pointer stays on the file letter, which is read again as part of the
        // target. The file filter then admits the push from the e-file and rejects a d-pawn
        // capturing on e4.
        from_file = *p - 'a' + 1;
        // "exd5" names the file and then the square; "e4" is the square itself.
        if (p[1] == 'x') p += 1;
    } else {
        return Move::Null();
    }
    if (*p == 'x') ++p;
    const Square to = SquareFromText(p);
    if (to.IsNone()) return Move::Null();
    p += 2;

    int promotion = kNoPromotion;
    if (*p == '=') {
        const int t = PieceTypeFromLetter(p[1]);
        // Relies on the piece constants running from kKnight to kQueen without pawn or king
        // between them.
        if (type != kPawn || t < kKnight || t > kQueen) return Move::Null();
        promotion = t;
    }

    MoveList moves;
    const int n = GenerateLegalMoves(board, moves);
    Move found = Move::Null();
    int matches = 0;
    for (int i = 0; i < n; ++i) {
        const Move& m = moves[i];
        if (m.To() != to || board.PieceAt(m.From()).Type() != type) continue;
        if (from_file && m.From().File() != from_file) continue;
        if (from_rank && m.From().RelativeRank(kWhite) != from_rank) continue;
        // Text without "=" leaves kNoPromotion here, so it does not match a move whose normalised
        // promotion is a piece.
        if (NormalisedPromotion(m.Promotion()) != promotion) continue;
        found = m;
        ++matches;
    }
    // When two moves fit, the text is ambiguous and the null move is returned instead of the last
    // one found.
    return matches == 1 ? found : Move::Null();
}

}  // namespace engine
