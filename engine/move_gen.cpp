/*
 * Lists moves by walking the piece list and precomputed step lists that end in kEndOfList.
 * Generate serves positions without check and hands the others to GenerateEvasions, which finds
 * the checker with MoversTo, then tries to capture it, block its line and move the king. Evasions
 * are tested for pins through IsPinnedMove and FindPinner; the moves of Generate are not, so those
 * of a pinned piece still appear there. Squares run from 0 at a8 to 63 at h1, so a white pawn
 * advances by -8.
 */
#include "engine/move_gen.h"

#include <cstdlib>

#include "engine/consistency_check.h"
#include "engine/step_tables.h"

namespace engine {

namespace {

constexpr int kPromotionOrder[4] = {kQueen, kRook, kBishop, kKnight};

inline bool IsEnemy(Piece p, int side) { return !p.IsEmpty() && p.Side() != side; }
inline int RelativeRankOf(int sq, int side) { return Square(sq).RelativeRank(side); }

// Calls emit(target) for every square the piece on q can move to, in
// generation order (castling excluded).
template <typename Emit>
inline void ForEachReachable(const Board& board, int q, Emit&& emit) {
    const Piece piece = board.PieceAt(q);
    const int side = piece.Side();
    const int file = q & 7;
    switch (piece.Type()) {
    case kPawn: {
        const int fwd = PawnForward(side);
        const int one = q + fwd;
        // A pawn on its last rank has nothing ahead; leaving here keeps the board from being read
        // outside 0 to 63.
        if (one < 0 || one >= 64) return;
        if (board.PieceAt(one).IsEmpty()) {
            emit(one);
            // From the second rank there are always two squares ahead, so one + fwd needs no range
            // test.
            if (RelativeRankOf(q, side) == 2 && board.PieceAt(one + fwd).IsEmpty()) emit(one + fwd);
        }
        // Without the file tests a capture would wrap round the edge: a white pawn on a4 (32) has
        // one = 24, and 24 - 1 = 23 is h6.
        if (file != 0 && IsEnemy(board.PieceAt(one - 1), side)) emit(one - 1);
        if (file != 7 && IsEnemy(board.PieceAt(one + 1), side)) emit(one + 1);
        // This is the square of the pawn that just made its double step, not the one behind it.
        // With a black pawn on d5 (27), a white pawn on e5 (28) captures to 27 - 8 = 19, which is
        // d6. A value of 64 or more means there is no such pawn.
        const int e = board.EpSquare(OtherSide(side)).Value();
        if (e < 64 && ((file != 7 && q + 1 == e) || (file != 0 && q - 1 == e))) {
            const int t = e + fwd;
            if (board.PieceAt(t).IsEmpty()) emit(t);
        }
        return;
    }
    case kKnight:
        for (const uint8_t* t = kSteps.knight[q]; *t != kEndOfList; ++t) {
            const Piece p = board.PieceAt(*t);
            if (p.IsEmpty() || p.Side() != side) emit(*t);
        }
        return;
    case kKing:
        for (const uint8_t* t = kSteps.king[q]; *t != kEndOfList; ++t) {
            const Piece p = board.PieceAt(*t);
            if (p.IsEmpty() || p.Side() != side) emit(*t);
        }
        return;
    default: break;
    }
    const int type = piece.Type();
    auto slide = [&](const uint8_t(&rays)[4][8]) {
        for (const auto& ray : rays)
            for (const uint8_t* t = ray; *t != kEndOfList; ++t) {
                // An empty square lets the ray go on; the first piece met ends it, and its square
                // counts only if the piece is an enemy.
                const Piece p = board.PieceAt(*t);
                if (p.IsEmpty()) {
                    emit(*t);
                    continue;
                }
                if (p.Side() != side) emit(*t);
                break;
            }
    };
    if (type == kBishop || type == kQueen) slide(kSteps.diagonal[q]);
    if (type == kRook || type == kQueen) slide(kSteps.orthogonal[q]);
}

// Bound-checked writer of a move list.
struct MoveWriter {
    MoveList& moves;
    int n = 0;

    void Add(int from, int to, int promotion = kNoPromotion) {
        // Moves beyond MAX_MOVES are dropped instead of being written past the array.
        if (n < MAX_MOVES) moves[n++] = Move(from, to, promotion);
    }
    void AddPawnMove(int from, int to, int side) {
        // Reaching the last rank turns one pawn move into four, queen first.
        if (RelativeRankOf(to, side) == 8) {
            for (int promotion : kPromotionOrder) Add(from, to, promotion);
        } else {
            Add(from, to);
        }
    }
};

// First occupied square along a ray, or kEndOfList.
inline int FirstOccupied(const Board& board, const uint8_t* ray) {
    for (; *ray != kEndOfList; ++ray)
        if (!board.PieceAt(*ray).IsEmpty()) return *ray;
    return kEndOfList;
}

}  // namespace

// The board is held by reference and must outlive the generator; the preferred move is copied.
MoveGen::MoveGen(const Board& board, int ply, const Move& preferred)
    : board_(board), ply_(ply), preferred_(preferred) {}

int MoveGen::Generate(MoveList& moves, bool captures_only) const {
    const Board& b = board_;
    if (!b.NotInCheck()) return GenerateEvasions(moves);
    const int s = b.SideToMove();
    const int o = OtherSide(s);
    MoveWriter out{moves};

    if (!captures_only) {
        const int k = b.KingSquare(s).Value();
        const CastlingStatus c = b.Castling(s);
        // Rights are only kept with king and rook at home, but a set-up
        // position must never send the king off the board.
        const bool at_home = k == (s == kWhite ? 60 : 4);
        const Piece rook = Piece::Make(kRook, s);
        // The king may not start on, cross or land on an attacked square, and a castling right
        // alone is not enough: the rook must stand on its corner.
        if (at_home && MayCastleKingSide(c) && b.PieceAt(k + 3) == rook && b.PieceAt(k + 1).IsEmpty() &&
            b.PieceAt(k + 2).IsEmpty() && b.AttackCount(k, o) == 0 && b.AttackCount(k + 1, o) == 0 &&
            b.AttackCount(k + 2, o) == 0)
            out.Add(k, k + 2);
        // The square k - 3 must be empty for the rook to pass, but it may be attacked because the
        // king does not cross it.
        if (at_home && MayCastleQueenSide(c) && b.PieceAt(k - 4) == rook && b.PieceAt(k - 1).IsEmpty() &&
            b.PieceAt(k - 2).IsEmpty() && b.PieceAt(k - 3).IsEmpty() && b.AttackCount(k, o) == 0 &&
            b.AttackCount(k - 1, o) == 0 && b.AttackCount(k - 2, o) == 0)
            out.Add(k, k - 2);
    }

    for (int slot = 0; slot < 16; ++slot) {
        const int from = b.PieceListSlot(s, slot).Value();
        // A slot without a piece holds a value of 64 or more.
        if (from >= 64) continue;
        const bool pawn = b.PieceAt(from).Type() == kPawn;
        if (pawn) {
            ForEachReachable(b, from, [&](int to) {
                // Promotions pass even in a captures-only list. The file comparison lets en
                // passant through although its target is empty: for 28 to 19, 28 ^ 19 = 15 and 15
                // & 7 = 7. A push from 52 to 36 gives 16, and 16 & 7 = 0, so it is left out.
                if (RelativeRankOf(to, s) == 8) {
                    for (int promotion : kPromotionOrder) out.Add(from, to, promotion);
                } else if (!captures_only || !b.PieceAt(to).IsEmpty() || ((to ^ from) & 7) != 0) {
                    out.Add(from, to);
                }
            });
        } else if (captures_only) {
            ForEachReachable(b, from, [&](int to) {
                if (!b.PieceAt(to).IsEmpty()) out.Add(from, to);
            });
        } else {
            ForEachReachable(b, from, [&](int to) { out.Add(from, to); });
        }
    }
    return out.n;
}

int MoveGen::GenerateEvasions(MoveList& moves) const {
    const Board& b = board_;
    const int s = b.SideToMove();
    const int o = OtherSide(s);
    const int k = b.KingSquare(s).Value();
    MoveWriter out{moves};

    Square checkers[kMaxMovers];
    const int num_checkers = MoversTo(b, Square(k), o, checkers);
    const bool double_check = b.AttackCount(k, o) > 1;
    // Stays at 127 in double check, where no single capture or block helps and just the king moves
    // at the end are tried.
    int c = 127;

    if (!double_check) {
        const int n = num_checkers;
        // MoversTo must have found the checker, because checkers[0] is read next.
        QV_CHECK(n, "Movegen");
        c = checkers[0].Value();

        Square movers[kMaxMovers];
        const int num_movers = MoversTo(b, Square(c), s, movers);
        for (int i = 0; i < num_movers; ++i) {
            const int p = movers[i].Value();
            if (p == k) {
                // The king may take the checker only when no enemy piece guards it.
                if (b.AttackCount(c, o) == 0) out.Add(k, c);
            } else if (!IsPinnedMove(b, Square(p), Square(c))) {
                if (b.PieceAt(p).Type() == kPawn)
                    out.AddPawnMove(p, c, s);
                else
                    out.Add(p, c);
            }
        }

        // A pawn that gives check by its double step can also be taken en passant. The capturing
        // pawn lands on t, not on c, so MoversTo does not report it and both neighbours of c are
        // tried here.
        if (c == b.EpSquare(o).Value()) {
            const int t = c + PawnForward(s);
            const Piece pawn = Piece::Make(kPawn, s);
            // The pin test runs with the captured pawn gone.
            Board scratch = b;
            scratch.PieceAt(c) = Piece::Empty;
            if ((c & 7) != 7 && b.PieceAt(c + 1) == pawn && !IsPinnedMove(scratch, Square(c + 1), Square(t)))
                out.Add(c + 1, t);
            if ((c & 7) != 0 && b.PieceAt(c - 1) == pawn && !IsPinnedMove(scratch, Square(c - 1), Square(t)))
                out.Add(c - 1, t);
        }

        const int checker_type = b.PieceAt(c).Type();
        // A knight or pawn check has no squares in between to block, so this part is for sliders.
        if (checker_type != kKnight && checker_type != kPawn) {
            Square between[6];
            const int num_between = Board::SquaresBetween(Square(c), Square(k), between);
            for (int i = 0; i < num_between; ++i) {
                const int block = between[i].Value();
                // The square is empty, so MoversTo reports pawn pushes onto it, double steps
                // included.
                const int count = MoversTo(b, between[i], s, movers);
                for (int j = 0; j < count; ++j) {
                    const int p = movers[j].Value();
                    // The king cannot shield itself, though MoversTo lists it when it stands next
                    // to the square.
                    if (p == k || IsPinnedMove(b, movers[j], between[i])) continue;
                    if (b.PieceAt(p).Type() == kPawn)
                        out.AddPawnMove(p, block, s);
                    else
                        out.Add(p, block);
                }
            }
        }
    }

    ForEachReachable(b, k, [&](int t) {
        if (b.AttackCount(t, o) != 0) return;
        // With one checker, its capture by the king was decided above; adding it here would list
        // the move twice.
        if (!double_check && t == c) return;
        // Stepping back along a checking line stays in check, though the
        // table cannot see past the king.
        for (int i = 0; i < num_checkers; ++i) {
            const int x = checkers[i].Value();
            if (!b.PieceAt(x).IsSlider()) continue;
            // Example: a rook on e8 (4) checks a king on e4 (36). For t = 44 the step from the
            // rook to t is 8, and 36 + 8 = 44, so t lies behind the king on the rook's line and is
            // dropped.
            const int d = Board::Direction(checkers[i], Square(t));
            if (d != 0 && k + d == t) return;
        }
        out.Add(k, t);
    });
    return out.n;
}

int ReachableSquares(const Board& board, Square square, Square* out) {
    int n = 0;
    ForEachReachable(board, square.Value(), [&](int t) {
        if (n < kMaxReachable) out[n++] = Square(t);
    });
    return n;
}

// Works backwards from the target, looking along each kind of move for a piece that could arrive.
// The result lists pawns, knights, king, then sliders ray by ray, and evasions take their captures
// and blocks in that order. Neither pins nor a king stepping into attack are tested here, so
// callers must do it.
int MoversTo(const Board& board, Square square, Side side, Square* out) {
    const int q = square.Value();
    const int file = q & 7;
    int n = 0;
    auto add = [&](int sq) {
        if (n < kMaxMovers) out[n++] = Square(sq);
    };
    const Piece pawn = Piece::Make(kPawn, side);
    const int behind = -PawnForward(side);
    // Pawns push onto empty squares and capture onto occupied ones, so the two cases look for them
    // in different places.
    if (board.PieceAt(q).IsEmpty()) {
        const int one = q + behind;
        if (one >= 0 && one < 64) {
            if (board.PieceAt(one) == pawn) add(one);
            // A double step ends on the side's fourth rank and needs the square it passes to be
            // empty.
            if (square.RelativeRank(side) == 4 && board.PieceAt(one).IsEmpty() && board.PieceAt(one + behind) == pawn)
                add(one + behind);
        }
    } else if (square.RelativeRank(side) != 1) {
        // No pawn captures onto its own first rank, and leaving that rank out also keeps these
        // indexes on the board.
        if (side == kWhite) {
            if (file != 7 && board.PieceAt(q + 9) == pawn) add(q + 9);
            if (file != 0 && board.PieceAt(q + 7) == pawn) add(q + 7);
        } else {
            if (file != 0 && board.PieceAt(q - 9) == pawn) add(q - 9);
            if (file != 7 && board.PieceAt(q - 7) == pawn) add(q - 7);
        }
    }
    const Piece knight = Piece::Make(kKnight, side);
    for (const uint8_t* t = kSteps.knight[q]; *t != kEndOfList; ++t)
        if (board.PieceAt(*t) == knight) add(*t);
    const Piece king = Piece::Make(kKing, side);
    for (const uint8_t* t = kSteps.king[q]; *t != kEndOfList; ++t)
        if (board.PieceAt(*t) == king) add(*t);
    for (int r = 0; r < 4; ++r) {
        // The nearest piece hides whatever is behind it, so one lookup per ray is enough.
        int t = FirstOccupied(board, kSteps.diagonal[q][r]);
        if (t != kEndOfList) {
            const Piece p = board.PieceAt(t);
            if (p.Side() == side && (p.Type() == kBishop || p.Type() == kQueen)) add(t);
        }
        t = FirstOccupied(board, kSteps.orthogonal[q][r]);
        if (t != kEndOfList) {
            const Piece p = board.PieceAt(t);
            if (p.Side() == side && (p.Type() == kRook || p.Type() == kQueen)) add(t);
        }
    }
    return n;
}

// Finds the line from the king to the piece, then looks beyond the piece for a slider. The output
// pointers may be null and are written only on success; direction gets the step leading from the
// king towards the piece.
bool FindPinner(const Board& board, Square square, Square* pinner, Piece* pinner_piece, int* direction) {
    const int q = square.Value();
    const Piece r = board.PieceAt(q);
    if (r.IsEmpty() || r.Type() == kKing) return false;
    const int side = r.Side();
    const int k = board.KingSquare(side).Value();
    if (k >= 64) return false;
    const int d = q - k;

    // One line: its step away from the king, the ray of q that goes that
    // way, and the slider kind that pins along it.
    auto try_line = [&](int step, const uint8_t* ray, int kind) {
        // Only a piece with nothing between it and its king is pinned.
        for (int sq = k + step; sq != q; sq += step)
            if (!board.PieceAt(sq).IsEmpty()) return false;
        const int t = FirstOccupied(board, ray);
        if (t == kEndOfList) return false;
        const Piece p = board.PieceAt(t);
        if (p.Side() == side || (p.Type() != kind && p.Type() != kQueen)) return false;
        if (pinner) *pinner = Square(t);
        if (pinner_piece) *pinner_piece = p;
        if (direction) *direction = step;
        return true;
    };

    if ((q & 7) == (k & 7)) return try_line(d <= 0 ? -8 : 8, kSteps.orthogonal[q][d <= 0 ? 0 : 1], kRook);
    if ((q >> 3) == (k >> 3)) return try_line(d <= 0 ? -1 : 1, kSteps.orthogonal[q][d <= 0 ? 3 : 2], kRook);
    // Differences divisible by 9 or 7 also arise across the board's edge: h8 (7) and a6 (16)
    // differ by 9. Such pairs have different square colours, so they are rejected here before
    // try_line could walk along a line that does not exist.
    if (kSquareColour[q] != kSquareColour[k]) return false;
    if (d % 9 == 0) return try_line(d <= 0 ? -9 : 9, kSteps.diagonal[q][d <= 0 ? 1 : 2], kBishop);
    if (d % 7 == 0) return try_line(d <= 0 ? -7 : 7, kSteps.diagonal[q][d <= 0 ? 0 : 3], kBishop);
    return false;
}

bool IsPinnedMove(const Board& board, Square from, Square to) {
    // A pinner attacks the piece it pins, so an unattacked piece needs no line search. The count
    // is that of the opponent of the side to move, so the piece on from must belong to the side to
    // move.
    if (board.AttackCount(from, board.Opponent()) == 0) return false;
    int d = 0;
    if (!FindPinner(board, from, nullptr, nullptr, &d)) return false;
    // A pinned piece may still move along its line. With a step of 9, going from 36 to 18 differs
    // by 18 and stays on it, while a knight's differences of 6, 10, 15 and 17 are multiples of
    // neither 7 nor 9 and count as leaving.
    const int a = std::abs(from.Value() - to.Value());
    switch (std::abs(d)) {
    case 1: return (from.Value() >> 3) != (to.Value() >> 3);
    case 8: return ((from.Value() & 7) != (to.Value() & 7) || a % 8 != 0);
    default: return a % std::abs(d) != 0;
    }
}

}  // namespace engine
