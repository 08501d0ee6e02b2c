/*
 * Converts between a board and a line of FEN text. ReadFen lets Parse work on a copy of the board
 * and takes the copy over only on success. Parse reads the fields from left to right, checks the
 * position, and has the board recompute its derived data before the last check. The move counters
 * are not kept: Parse stops after the en-passant field, and WriteFen puts out fixed ones.
 */
#include "engine/fen.h"

#include <cctype>

#include "engine/position_check.h"

namespace engine {

namespace {

// The cast matters because std::isspace is undefined for negative values, which a plain char may
// hold.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

const char* SkipBlanks(const char* p) {
    while (*p != '\0' && IsBlank(*p)) ++p;
    return p;
}

// Returns kNone and fills `board` (already holding the old fields) on success.
FenError Parse(const char* p, Board& board) {
    // The copy still holds the old position, and the loop below writes only occupied squares.
    for (int sq = 0; sq < 64; ++sq) board.PieceAt(sq) = Piece::Empty;

    p = SkipBlanks(p);
    for (int row = 0; row < 8; ++row) {
        // Each row starts afresh at its own first square, so a short or overlong row does not
        // shift the ones after it.
        int pos = row * 8;
        for (;;) {
            const char c = *p;
            // The blank is not consumed, so the remaining rows stop here at once and stay empty.
            if (c != '\0' && IsBlank(c)) break;  // left for the next field; ends every later row
            if (c == '/') {
                ++p;
                break;
            }
            if (c >= '0' && c <= '9') {
                pos += c - '0';  // may run into the next row
                ++p;
                continue;
            }
            const int type = PieceTypeFromLetter(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            if (c == '\0' || type == kEmpty || type == kNoPiece) return FenError::kBadPlacement;
            // Tested only when a piece is placed; a digit may carry pos past 63 without an error.
            if (pos >= 64) return FenError::kPieceOffBoard;
            board.PieceAt(pos++) = Piece::Make(type, std::isupper(static_cast<unsigned char>(c)) ? kWhite : kBlack);
            ++p;
        }
    }

    p = SkipBlanks(p);
    if (*p == 'w' || *p == 'W')
        board.SetSideToMove(kWhite);
    else if (*p == 'b' || *p == 'B')
        board.SetSideToMove(kBlack);
    else
        return FenError::kBadSide;
    p = SkipBlanks(p + 1);

    if (*p == '-') {
        board.SetCastling(kWhite, kCastleNone);
        board.SetCastling(kBlack, kCastleNone);
        ++p;
    } else {
        int sum = 0;
        // The end of the line enters the loop on purpose: it falls to the default case, so a
        // missing castling field is refused.
        for (; *p == '\0' || !IsBlank(*p); ++p) {
            int bit = 0;
            switch (*p) {
            case 'K': bit = 1; break;
            case 'Q': bit = 2; break;
            case 'k': bit = 4; break;
            case 'q': bit = 8; break;
            default: return FenError::kBadCastling;
            }
            if (sum & bit) return FenError::kRepeatedCastling;
            sum |= bit;
        }
        static constexpr CastlingStatus kMap[4] = {kCastleNone, kCastleKingSide, kCastleQueenSide, kCastleBoth};
        // The low two bits are White's and the high two Black's: "Kkq" sums to 1 + 4 + 8 = 13, so
        // White gets kMap[1], king side, and Black kMap[3], both.
        board.SetCastling(kWhite, kMap[sum % 4]);
        board.SetCastling(kBlack, kMap[sum / 4]);
    }

    p = SkipBlanks(p);
    const Side side = board.SideToMove();
    Square ep = Square::None;
    if (*p != '-') {
        if (!std::isalpha(static_cast<unsigned char>(*p))) return FenError::kBadEnPassant;
        const Square passed = SquareFromText(p);
        if (passed.IsNone()) return FenError::kBadEnPassant;
        // Kept only when an enemy pawn has just passed over the square.
        const int behind = passed.Value() + PawnForward(side);
        const int pawn_square = passed.Value() - PawnForward(side);
        // The rank test comes first because on an edge rank one of the neighbouring indices would
        // lie off the board. With White to move and "e6", e6 and e7 must be empty and a black pawn
        // must stand on e5; the board then stores e5, the pawn's square, not e6.
        if (passed.RelativeRank(side) == 6 && board.PieceAt(passed).IsEmpty() && board.PieceAt(behind).IsEmpty() &&
            board.PieceAt(pawn_square) == Piece::Make(kPawn, OtherSide(side)))
            ep = Square(pawn_square);
    }
    // The square belongs to the side that just moved its pawn; the other side's entry is cleared
    // because the copy may carry one from the old position.
    board.SetEpSquare(side, Square::None);
    board.SetEpSquare(OtherSide(side), ep);

    switch (CheckPosition(board)) {  // before Recompute: piece lists hold 16
    case PositionProblem::kKingCount: return FenError::kKingCount;
    case PositionProblem::kTooManyPieces: return FenError::kTooManyPieces;
    case PositionProblem::kPawnOnLastRank: return FenError::kPawnOnLastRank;
    default: break;
    }
    DropImpossibleCastling(board);
    board.Recompute();
    // Asked a second time because the switch above lets kOpponentInCheck pass; this answer comes
    // after Recompute.
    if (CheckPosition(board) == PositionProblem::kOpponentInCheck) return FenError::kOpponentInCheck;
    return FenError::kNone;
}

}  // namespace

const char* FenErrorText(FenError error) {
    switch (error) {
    case FenError::kNone: return "no error";
    case FenError::kNoLine: return "no line of at most 127 characters";
    case FenError::kBadPlacement: return "bad character in the piece placement";
    case FenError::kPieceOffBoard: return "piece placed beyond the last square";
    case FenError::kBadSide: return "side to move must be w or b";
    case FenError::kBadCastling: return "bad castling field";
    case FenError::kRepeatedCastling: return "castling letter repeated";
    case FenError::kBadEnPassant: return "bad en-passant field";
    case FenError::kKingCount: return PositionProblemText(PositionProblem::kKingCount);
    case FenError::kTooManyPieces: return PositionProblemText(PositionProblem::kTooManyPieces);
    case FenError::kPawnOnLastRank: return PositionProblemText(PositionProblem::kPawnOnLastRank);
    case FenError::kOpponentInCheck: return PositionProblemText(PositionProblem::kOpponentInCheck);
    }
    // Reached only by a value outside the enumerators; with no default case, the compiler can warn
    // when a new one is not handled.
    return "unknown error";
}

std::istream& ReadFen(std::istream& in, Board& board, FenError* error) {
    char line[128];
    FenError result = FenError::kNoLine;
    // getline fails when no terminator fits within 127 characters, which leaves kNoLine. An empty
    // line is read successfully and is refused by Parse as kBadPlacement.
    if (in.getline(line, sizeof line)) {
        Board scratch = board;
        result = Parse(line, scratch);
        if (result == FenError::kNone) board = scratch;
    }
    // Lets callers test the stream alone, also when the line was read but its content was refused.
    if (result != FenError::kNone) in.setstate(std::ios::failbit);
    if (error) *error = result;
    return in;
}

std::ostream& WriteFen(std::ostream& out, const Board& board) {
    // The longest text is 64 pieces and 7 slashes, then 10 characters such as " w KQkq e3" and the
    // terminator, 82 in all.
    char text[128];
    int n = 0;
    for (int row = 0; row < 8; ++row) {
        int run = 0;
        for (int file = 0; file < 8; ++file) {
            const Piece p = board.PieceAt(row * 8 + file);
            if (p.IsEmpty()) {
                ++run;
                continue;
            }
            if (run) text[n++] = static_cast<char>('0' + run);
            run = 0;
            const char letter = PieceLetter(p.Type());
            text[n++] = p.Side() == kWhite ? letter : static_cast<char>(std::tolower(letter));
        }
        // Empty squares at the end of a row are written here, since runs do not cross rows; a run
        // is at most 8, so one digit is enough.
        if (run) text[n++] = static_cast<char>('0' + run);
        if (row < 7) text[n++] = '/';
    }
    text[n++] = ' ';
    text[n++] = board.SideToMove() == kWhite ? 'w' : 'b';
    text[n++] = ' ';
    const int before = n;
    if (MayCastleKingSide(board.Castling(kWhite))) text[n++] = 'K';
    if (MayCastleQueenSide(board.Castling(kWhite))) text[n++] = 'Q';
    if (MayCastleKingSide(board.Castling(kBlack))) text[n++] = 'k';
    if (MayCastleQueenSide(board.Castling(kBlack))) text[n++] = 'q';
    if (n == before) text[n++] = '-';
    text[n++] = ' ';
    const Square ep = board.EpSquare(board.Opponent());
    if (ep.IsValid()) {
        Square passed = ep;
        // Turns the stored pawn square back into the passed one that FEN names: with White to
        // move, e5 becomes e6.
        passed.Step(PawnForward(board.SideToMove()));
        text[n++] = passed.FileLetter();
        text[n++] = passed.RankDigit();
    } else {
        text[n++] = '-';
    }
    text[n] = '\0';
    out << text << " 0 1\n";
    out.flush();
    return out;
}

}  // namespace engine
