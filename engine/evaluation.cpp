#include "engine/evaluation.h"

#include <cstdlib>

#include "engine/evaluation_tables.h"
#include "engine/move_gen.h"
#include "engine/step_tables.h"

namespace engine {

namespace {

constexpr int32_t kKingAndQueen = 2576;
constexpr int32_t kKingQueenTwoPawns = 2704;
constexpr int32_t kBareKingMask = 0x7FFF;  // every count field but the king's

int FileOf(int sq) { return sq % 8 + 1; }
int RowOf(int sq) { return sq / 8 + 1; }  // 1 = rank 8

bool IsBareKing(const Board& board, Side side) {
    return (board.Material(side).counts & kBareKingMask) == 0;
}

bool HoldsPawn(const Board& board, int sq) { return sq >= 0 && board.PieceAt(sq).Type() == kPawn; }

// The square `rows` ranks toward the side's own back rank; -1 off the board.
int Behind(int sq, Side side, int rows) {
    const int t = sq - PawnForward(side) * rows;
    return t >= 0 && t < 64 ? t : -1;
}

// Calls f(target) for each square a king's move from sq.
template <typename F>
void ForKingSquares(int sq, F f) {
    for (const uint8_t* t = kSteps.king[sq]; *t != kEndOfList; ++t) f(*t);
}

int CentreLineTest(const Board& board, int sq, const CentreLines& lines) {
    const int target = lines.target[sq];
    if (target == kNoCentreTarget) return 0;
    const int step = lines.step[sq];
    if (step == 0) return 2;
    for (int t = sq + step;; t += step) {
        if (t == target) return 2;
        if (!board.PieceAt(t).IsEmpty()) return 0;
    }
}

int BishopMobility(const Board& board, int sq) {
    int m = 0;
    for (const auto& ray : kSteps.diagonal[sq]) {
        for (int i = 0; i < 8 && ray[i] != kEndOfList && board.PieceAt(ray[i]).IsEmpty(); ++i) ++m;
    }
    return m;
}

int EmptyAlongRank(const Board& board, int sq, int df) {
    int n = 0;
    for (int f = FileOf(sq) + df; f >= 1 && f <= 8; f += df) {
        if (!board.PieceAt(sq - FileOf(sq) + f).IsEmpty()) break;
        ++n;
    }
    return n;
}

bool Attacked(const Board& board, int sq, Side by) { return board.AttackCount(sq, by) > 0; }

// A square k steps along the king's rank, or -1 when that leaves the rank.
int AlongRank(int king, int k) {
    const int f = FileOf(king) + k;
    return f >= 1 && f <= 8 ? king + k : -1;
}

bool AttackedOnRank(const Board& board, int king, int k, Side by) {
    const int sq = AlongRank(king, k);
    return sq >= 0 && Attacked(board, sq, by);
}

int EndgameKingTerms(const Board& board, Side side) {
    const Side other = OtherSide(side);
    const Square k = board.KingSquare(side);
    const Square e = board.KingSquare(other);
    if (!k.IsValid() || !e.IsValid()) return 0;
    int a = 0;
    if (board.SideToMove() != side) {
        // Opposition: the other king two squares away on a rank or file.
        const int kf = k.File(), kr = RowOf(k.Value());
        const int ef = e.File(), er = RowOf(e.Value());
        if ((kf == ef && std::abs(kr - er) == 2) || (kr == er && std::abs(kf - ef) == 2)) a += 12;
    }
    const MaterialCount& own = board.Material(side);
    if (IsWinning(board, side)) {
        a += 4 * (5 - ManhattanDistance(k, e));
        constexpr int32_t kKingBishopKnight = 32768 + 64 + 8;
        if (own.counts == kKingBishopKnight) {
            int bishop_colour = 0;
            for (int slot = 0; slot < 16; ++slot) {
                const Square s = board.PieceListSlot(side, slot);
                if (s.IsValid() && board.PieceAt(s).Type() == kBishop) bishop_colour = s.Colour();
            }
            const int look = bishop_colour == 1 ? (e.Value() ^ 56) : e.Value();
            a += kKbnTable[look];
        } else {
            if (e.IsEdge()) a += 4;
            const int ef = e.File(), er = RowOf(e.Value());
            if ((ef == 1 || ef == 8) && (er == 1 || er == 8)) a += 4;
            a += 24;
            ForKingSquares(e.Value(), [&](int t) {
                if (!Attacked(board, t, side)) a -= 3;
            });
        }
        return a;
    }
    constexpr int32_t kKingAndPawn = 32768 + 1;
    if (own.counts == kKingAndPawn && IsBareKing(board, other)) {
        Square p;
        for (int slot = 0; slot < 16; ++slot) {
            const Square s = board.PieceListSlot(side, slot);
            if (s.IsValid() && board.PieceAt(s).Type() == kPawn) p = s;
        }
        if (!p.IsValid()) return a;
        const int pr = p.RelativeRank(side);
        const int er = e.RelativeRank(side);
        const int file_gap = std::abs(p.File() - e.File());
        const bool runs = board.SideToMove() == side ? (pr >= er && file_gap >= 8 - pr)
                                                      : (pr >= er + 1 && file_gap >= 9 - pr);
        if (runs) return a + 450;
        if (k.RelativeRank(side) > pr && std::abs(k.File() - p.File()) <= 1) {
            a += 32;
            if (pr < 6 && k.File() == p.File()) a += 32;
        } else {
            a -= kPassedPawnBonus[pr] / 2;
        }
        return a + 10 - 8 * ManhattanDistance(k, p);
    }
    a += kKingCentreTable[k.Value()];
    if (k.RelativeRank(side) > 4) a += 4;
    const bool bare = IsBareKing(board, side);
    ForKingSquares(k.Value(), [&](int t) {
        if (!HoldsPawn(board, t)) return;
        a += 1;
        if (bare) {
            a += 20 - 10 * ManhattanDistance(k, Square(t));
            if (k.RelativeRank(other) > Square(t).RelativeRank(other)) a += 8;
        }
    });
    return a;
}

}  // namespace

EvaluationScratch g_evaluation_scratch;

int ManhattanDistance(Square a, Square b) {
    return std::abs(a.File() - b.File()) + std::abs(RowOf(a.Value()) - RowOf(b.Value()));
}

int ScoreMaterial(const Board& board, Side side) {
    const int32_t a = board.Material(side).value;
    const int32_t b = board.Material(OtherSide(side)).value;
    const int32_t d = a - b;
    if (std::abs(d) <= 128) return d;
    // More material than a full set after promotions must not turn the
    // bonus against the richer side.
    int32_t room = 10240 - a - b;
    if (room < 0) room = 0;
    return d + (d > 0 ? 1 : -1) * (room / 64);
}

bool IsEndgame(const Board& board, Side side) {
    return board.Material(side).value <= kKingAndQueen &&
           board.Material(OtherSide(side)).value <= kKingQueenTwoPawns;
}

bool IsWinning(const Board& board, Side side) {
    const Side other = OtherSide(side);
    if (IsBareKing(board, other) && Scratch().endgame == 0) return true;
    const int32_t a = board.Material(side).value;
    const int32_t b = board.Material(other).value;
    return a - b >= 570 && a + b < 5000;
}

bool IsHung(const Board& board, Square square, Piece piece) {
    const Side x = board.Opponent();
    const Side y = board.SideToMove();
    if (piece.Type() == kPawn) return false;
    const AttackCount attackers = board.Attacks().At(square.Value(), x);
    if (attackers.Total() == 0) return false;
    if (attackers.CountOf(kPawn) != 0) return true;
    if (board.AttackCount(square, y) == 0) return true;
    return PieceValue(attackers.LeastValuable()) < PieceValue(piece.Type());
}

bool HasPawnBeside(const Board& board, Square square, int from, int to, Side pawn_side, Side orientation) {
    const int file = square.File();
    const Piece pawn = Piece::Make(kPawn, pawn_side);
    const int step = from < to ? 1 : -1;
    for (int r = from; r != to; r += step) {
        if (r < 1 || r > 8) break;
        const int row = orientation == kWhite ? 9 - r : r;  // 1 = rank 8
        for (int f : {file - 1, file + 1}) {
            if (f >= 1 && f <= 8 && board.PieceAt((row - 1) * 8 + f - 1) == pawn) return true;
        }
    }
    return false;
}

int ScorePlacement(const Board& board, Side side) {
    if (Scratch().endgame) {
        const Square k = board.KingSquare(side);
        return k.IsValid() && IsWinning(board, OtherSide(side)) ? kKingCentreTable[k.Value()] : 0;
    }
    int sum = 0;
    for (int slot = 0; slot < 16; ++slot) {
        const Square s = board.PieceListSlot(side, slot);
        if (!s.IsValid()) continue;
        const int sq = s.Value();
        switch (board.PieceAt(sq).Type()) {
        case kPawn: sum += kPawnTable[side == kWhite ? sq : 63 - sq]; break;
        case kKnight: sum += kKnightTable[sq]; break;
        case kBishop: sum += CentreLineTest(board, sq, kDiagonalCentreLines); break;
        case kRook: sum += CentreLineTest(board, sq, kOrthogonalCentreLines); break;
        case kQueen:
            sum += CentreLineTest(board, sq, kDiagonalCentreLines) +
                   CentreLineTest(board, sq, kOrthogonalCentreLines);
            break;
        default: break;
        }
    }
    return sum;
}

int ScorePieces(const Board& board, Side side) {
    const Side other = OtherSide(side);
    const bool middlegame = Scratch().endgame == 0;
    int a = 0;
    int b = 0;
    if (board.Material(side).CountOf(kBishop) >= 2) a += 8;
    bool has_queen = false;
    bool queen_on_back_rank = false;
    for (int slot = 0; slot < 16; ++slot) {
        const Square s = board.PieceListSlot(side, slot);
        if (!s.IsValid()) continue;
        const int sq = s.Value();
        const int type = board.PieceAt(sq).Type();
        if (type == kPawn) continue;
        const int r = s.RelativeRank(side);
        const int f = s.File();
        if (middlegame && (r == 3 || r == 4) && (f == 4 || f == 5)) {
            const int one = Behind(sq, side, 1);
            if (HoldsPawn(board, one) || HoldsPawn(board, Behind(sq, side, 2))) a -= 5;
        }
        switch (type) {
        case kKnight: {
            if (middlegame && r == 1) a -= 5;
            if (f == 1 || f == 8) b -= 2;
            if (middlegame) {
                for (const uint8_t* t = kSteps.knight[sq]; *t != kEndOfList; ++t) {
                    if (board.PieceAt(*t).IsEmpty() && board.PawnAttacks(Square(*t), other) == 0) a += 1;
                }
            }
            break;
        }
        case kBishop: {
            const int m = BishopMobility(board, sq);
            if (m == 0) b -= 4;
            else if (m == 1) b -= 2;
            else if (m >= 4) b += 2 * (m / 3);
            if (r == f) b += 3;
            if (middlegame && r == 1) a -= 6;
            break;
        }
        case kRook: {
            if (middlegame && r == 1 && EmptyAlongRank(board, sq, 1) + EmptyAlongRank(board, sq, -1) < 3) b -= 1;
            if (r == 7) b += 5;
            if (board.PawnsOnFile(f - 1, side) == 0) b += 2;
            if (board.PawnsOnFile(f - 1, other) == 0) {
                b += 2;
                if (board.RooksOnFile(f - 1, side) >= 2) b += 3;
            }
            break;
        }
        case kQueen:
            has_queen = true;
            queen_on_back_rank = r == 1;
            break;
        default: break;
        }
    }
    if (middlegame && has_queen && !queen_on_back_rank) {
        const CastlingStatus c = board.Castling(side);
        if (a == 0 && (c == kCastledKingSide || c == kCastledQueenSide)) a += 2;
        else a -= 6;
    }
    if (!middlegame) a += EndgameKingTerms(board, side);
    return a + b;
}

int ScorePawns(const Board& board, Side side) {
    const Side other = OtherSide(side);
    const int forward = PawnForward(side);
    int score = 0;
    for (int slot = 0; slot < 16; ++slot) {
        const Square s = board.PieceListSlot(side, slot);
        if (!s.IsValid() || board.PieceAt(s).Type() != kPawn) continue;
        const int sq = s.Value();
        const int r = s.RelativeRank(side);
        const int f = s.File();
        if (r == 7) score += 4;
        bool unsupported = false;
        bool passed = false;
        if (board.PawnsOnFile(f - 1, other) == 0) {
            unsupported = !HasPawnBeside(board, s, r, 1, side, side);
            passed = !HasPawnBeside(board, s, r + 1, 8, other, side);
        }
        const bool left = f > 1 && board.PawnsOnFile(f - 2, side) != 0;
        const bool right = f < 8 && board.PawnsOnFile(f, side) != 0;
        const bool isolated = !left && !right;
        if (unsupported && !isolated) score -= 6;
        if (isolated) score -= (f >= 3 && f <= 6) ? 8 : 6;
        if (!isolated && r > 2) {
            const Piece own_pawn = Piece::Make(kPawn, side);
            const int back = sq - forward;
            const bool guarded = (f > 1 && board.PieceAt(back - 1) == own_pawn) ||
                                 (f < 8 && board.PieceAt(back + 1) == own_pawn);
            if (!guarded) score -= 1;
        }
        if (passed) {
            const int bonus = kPassedPawnBonus[r];
            score += bonus;
            if (f == 1 || f == 8) score -= 3;
            for (int t = sq + forward, rr = r + 1; rr <= 8; t += forward, ++rr) {
                const Piece p = board.PieceAt(t);
                if (p.IsEmpty() || p.Side() == side) continue;
                score -= t == sq + forward ? (bonus / 3) * 2 : bonus / 3;
                break;
            }
            if (Scratch().endgame) {
                const Square e = board.KingSquare(other);
                if (e.IsValid()) {
                    score += 2 * ManhattanDistance(e, s);
                    if (e.RelativeRank(side) > r) score -= 7;
                }
            }
            for (int t = sq - forward, rr = r - 1; rr >= 1; t -= forward, --rr) {
                const Piece p = board.PieceAt(t);
                if (p.IsEmpty()) continue;
                if (p.Side() != side) break;
                if (p.Type() == kRook || p.Type() == kQueen) {
                    score += 3;
                    break;
                }
            }
        }
        if (r > 3 && f != 8 && board.PieceAt(sq + 1) == Piece::Make(kPawn, side)) score += 4;
    }
    for (int file = 0; file < 8; ++file) {
        const int n = board.PawnsOnFile(file, side);
        if (n == 2) score -= 18;
        else if (n >= 3) score -= 24;
    }
    return score;
}

int ScoreCastling(const Board& board, Side side) {
    const Side other = OtherSide(side);
    const Square ks = board.KingSquare(side);
    if (!ks.IsValid()) return 0;
    const int k = ks.Value();
    // Squares beside the king that leave its rank count as not attacked.
    const bool queen_side = AttackedOnRank(board, k, -1, other) || AttackedOnRank(board, k, -2, other);
    const bool king_side = AttackedOnRank(board, k, 1, other) || AttackedOnRank(board, k, 2, other);
    switch (board.Castling(side)) {
    case kCastleBoth: return -2 - (queen_side ? 3 : 0) - (king_side ? 3 : 0);
    case kCastleKingSide: return -4 - (king_side ? 3 : 0);
    case kCastleQueenSide: return -6 - (queen_side ? 3 : 0);
    case kCastledKingSide: return 9;
    case kCastledQueenSide: return 6;
    default: return -12;
    }
}

int ScoreKingSafety(const Board& board, Side side) {
    const Side other = OtherSide(side);
    const Square ks = board.KingSquare(side);
    if (!ks.IsValid()) return 0;
    const int k = ks.Value();
    int score = 0;
    if (board.SideToMove() == side && board.NotInCheck() == 0) score -= 5;
    const bool middlegame = Scratch().endgame == 0;
    if (middlegame || IsWinning(board, other)) {
        ForKingSquares(k, [&](int t) {
            if (Attacked(board, t, other)) score -= 3;
        });
    }
    if (!middlegame) return score;
    // A king that has left its back rank in the middlegame.
    if (ks.RelativeRank(side) != 1) score -= 3;
    const int kf = ks.File();
    const int ahead = k + PawnForward(side);
    for (int df = -1; df <= 1; ++df) {
        const int f = kf + df;
        if (f < 1 || f > 8) continue;
        const bool on_board = ahead >= 0 && ahead < 64;
        if (on_board && board.PieceAt(ahead + df) == Piece::Make(kPawn, side)) score += 2;
        else if (board.PawnsOnFile(f - 1, kWhite) == 0 && board.PawnsOnFile(f - 1, kBlack) == 0) score -= 1;
    }
    for (int slot = 0; slot < 16; ++slot) {
        const Square s = board.PieceListSlot(other, slot);
        if (!s.IsValid()) continue;
        const int type = board.PieceAt(s).Type();
        if ((type == kRook || type == kQueen) && std::abs(s.File() - kf) <= 1) {
            score -= 2;
            break;
        }
    }
    return score;
}

int ScoreHungPieces(const Board& board, Side side) {
    EvaluationScratch& scratch = Scratch();
    scratch.hung_count = 0;
    scratch.hung_trapped = 0;
    int score = 0;
    for (int slot = 0; slot < 16; ++slot) {
        const Square s = board.PieceListSlot(side, slot);
        if (!s.IsValid()) continue;
        const Piece piece = board.PieceAt(s);
        if (!IsHung(board, s, piece)) continue;
        score -= 6;
        ++scratch.hung_count;
        if (scratch.hung_trapped != 0) continue;
        scratch.hung_trapped = 1;
        Square pinner;
        Piece pinner_piece;
        int direction = 0;
        if (FindPinner(board, s, &pinner, &pinner_piece, &direction)) continue;
        Square targets[kMaxReachable];
        const int n = ReachableSquares(board, s, targets);
        for (int i = 0; i < n; ++i) {
            if (!IsHung(board, targets[i], piece)) {
                scratch.hung_trapped = 0;
                break;
            }
        }
    }
    if (scratch.hung_count > 1) score -= 10;
    if (scratch.hung_trapped) score -= 6;
    return score;
}

int ScorePositional(const Board& board) {
    const Side us = board.SideToMove();
    const Side them = OtherSide(us);
    Scratch().endgame = IsEndgame(board, us) ? 1 : 0;
    int score = ScorePlacement(board, us) + ScorePieces(board, us) + ScorePawns(board, us) +
                ScoreCastling(board, us) + ScoreKingSafety(board, us) + ScoreHungPieces(board, us);
    score -= ScorePlacement(board, them) + ScorePieces(board, them) + ScorePawns(board, them) +
             ScoreCastling(board, them) + ScoreKingSafety(board, them);
    return score;
}

}  // namespace engine
