#include "engine/evaluation.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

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

bool IsBareKing(const Board& board, Side side) { return (board.Material(side).counts & kBareKingMask) == 0; }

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

// Square sets of the geometry the evaluation asks about, by square.
struct Rays {
    uint64_t up[64][2];    // the diagonals toward higher square numbers (+7, +9)
    uint64_t down[64][2];  // and toward lower ones (-7, -9)
    uint64_t knight[64];
    uint64_t right[64];        // along the rank toward higher square numbers (+1)
    uint64_t left[64];         // and toward lower ones (-1)
    uint8_t distance[64][64];  // king steps between two squares
};

constexpr uint64_t Ray(int sq, int df, int dr) {
    uint64_t m = 0;
    for (int f = sq % 8 + df, r = sq / 8 + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
        m |= uint64_t{1} << (r * 8 + f);
    }
    return m;
}

constexpr Rays MakeRays() {
    Rays t{};
    constexpr int kKnightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int sq = 0; sq < 64; ++sq) {
        t.up[sq][0] = Ray(sq, -1, 1);
        t.up[sq][1] = Ray(sq, 1, 1);
        t.down[sq][0] = Ray(sq, 1, -1);
        t.down[sq][1] = Ray(sq, -1, -1);
        t.right[sq] = Ray(sq, 1, 0);
        t.left[sq] = Ray(sq, -1, 0);
        for (int to = 0; to < 64; ++to) {
            const int df = sq % 8 > to % 8 ? sq % 8 - to % 8 : to % 8 - sq % 8;
            const int dr = sq / 8 > to / 8 ? sq / 8 - to / 8 : to / 8 - sq / 8;
            t.distance[sq][to] = static_cast<uint8_t>(df > dr ? df : dr);
        }
        for (const auto& d : kKnightSteps) {
            const int f = sq % 8 + d[0], r = sq / 8 + d[1];
            if (f >= 0 && f < 8 && r >= 0 && r < 8) t.knight[sq] |= uint64_t{1} << (r * 8 + f);
        }
    }
    return t;
}

constexpr Rays kRays = MakeRays();

// Empty squares along one ray up to the first piece: the distance to that
// piece, or the whole ray when it is empty.
template <int kStep>
int EmptyAlong(uint64_t ray, uint64_t occupied, int sq) {
    if (ray == 0) return 0;
    const uint64_t blockers = ray & occupied;
    if (blockers) {
        const int first = kStep > 0 ? std::countr_zero(blockers) : 63 - std::countl_zero(blockers);
        return kRays.distance[sq][first] - 1;
    }
    const int last = kStep > 0 ? 63 - std::countl_zero(ray) : std::countr_zero(ray);
    return kRays.distance[sq][last];
}

int BishopMobility(const Board& board, int sq) {
    const uint64_t occupied = board.Occupied();
    return EmptyAlong<7>(kRays.up[sq][0], occupied, sq) + EmptyAlong<9>(kRays.up[sq][1], occupied, sq) +
           EmptyAlong<-7>(kRays.down[sq][0], occupied, sq) + EmptyAlong<-9>(kRays.down[sq][1], occupied, sq);
}

// Empty squares beside sq along its rank, to the right and to the left.
int EmptyAlongRank(const Board& board, int sq) {
    const uint64_t occupied = board.Occupied();
    return EmptyAlong<1>(kRays.right[sq], occupied, sq) + EmptyAlong<-1>(kRays.left[sq], occupied, sq);
}

// Bit f set when the set holds a square on file index f.
uint64_t FilesOf(uint64_t set) {
    set |= set >> 32;
    set |= set >> 16;
    set |= set >> 8;
    return set & 0xFF;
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

// One side's pieces by type as square sets, read from the board once per
// evaluation instead of once per term. Every term but the queen's sums over
// its pieces, so the order they are visited in does not matter.
struct SideView {
    uint64_t of_type[8] = {};
    int last_queen = -1;       // the last queen in piece-list order
    uint64_t heavy_files = 0;  // bit f: a rook or queen on file index f
    uint64_t Pawns() const { return of_type[kPawn]; }
};

// The last queen in piece-list order; only asked when a side has several.
int LastQueen(const Board& board, Side side) {
    int last = -1;
    for (int slot = 0; slot < 16; ++slot) {
        const Square s = board.PieceListSlot(side, slot);
        if (s.IsValid() && board.PieceAt(s).Type() == kQueen) last = s.Value();
    }
    return last;
}

// Fills what the view derives from its square sets.
void CompleteView(const Board& board, Side side, SideView& view) {
    const uint64_t queens = view.of_type[kQueen];
    if (queens == 0)
        view.last_queen = -1;
    else if ((queens & (queens - 1)) == 0)
        view.last_queen = std::countr_zero(queens);
    else
        view.last_queen = LastQueen(board, side);
    view.heavy_files = FilesOf(view.of_type[kRook] | view.of_type[kQueen]);
}

// Both sides in one pass over the occupied squares.
void ReadSides(const Board& board, SideView& black, SideView& white) {
    uint64_t by_code[16] = {};
    for (uint64_t set = board.Occupied(); set != 0; set &= set - 1) {
        const int sq = std::countr_zero(set);
        by_code[board.PieceAt(sq).Code() & 15] |= uint64_t{1} << sq;
    }
    for (int type = 0; type < 8; ++type) {
        black.of_type[type] = by_code[Piece::Make(type, kBlack).Code()];
        white.of_type[type] = by_code[Piece::Make(type, kWhite).Code()];
    }
    CompleteView(board, kBlack, black);
    CompleteView(board, kWhite, white);
}

void ReadSide(const Board& board, Side side, SideView& view) {
    SideView other;
    if (side == kWhite)
        ReadSides(board, other, view);
    else
        ReadSides(board, view, other);
}

// Calls f(square) for each square of the set.
template <typename F>
void ForSquares(uint64_t set, F f) {
    for (; set != 0; set &= set - 1) f(std::countr_zero(set));
}

// The squares on the files beside a square where a pawn counts as beside
// it, as masks: [orientation][square] for the relative ranks from the
// square's own down to 2, and from the next one up to 7.
struct PawnBesideMasks {
    uint64_t behind[2][64];
    uint64_t ahead[2][64];
};

constexpr uint64_t BesideMask(int sq, int from, int to, Side orientation) {
    uint64_t mask = 0;
    const int file = sq % 8 + 1;
    const int step = from < to ? 1 : -1;
    for (int r = from; r != to; r += step) {
        if (r < 1 || r > 8) break;
        const int row = orientation == kWhite ? 9 - r : r;
        for (int f : {file - 1, file + 1}) {
            if (f >= 1 && f <= 8) mask |= uint64_t{1} << ((row - 1) * 8 + f - 1);
        }
    }
    return mask;
}

constexpr PawnBesideMasks MakePawnBesideMasks() {
    PawnBesideMasks m{};
    for (int side = 0; side < 2; ++side) {
        for (int sq = 0; sq < 64; ++sq) {
            const int row = sq / 8 + 1;
            const int r = side == kWhite ? 9 - row : row;
            m.behind[side][sq] = BesideMask(sq, r, 1, side);
            m.ahead[side][sq] = BesideMask(sq, r + 1, 8, side);
        }
    }
    return m;
}

constexpr PawnBesideMasks kPawnBeside = MakePawnBesideMasks();

int EndgameKingTerms(const Board& board, Side side) {
    const Side other = OtherSide(side);
    const Square k = board.KingSquare(side);
    const Square e = board.KingSquare(other);
    if (!k.IsValid() || !e.IsValid()) return 0;
    int score = 0;
    if (board.SideToMove() != side) {
        // Opposition: the other king two squares away on a rank or file.
        const int kf = k.File(), kr = RowOf(k.Value());
        const int ef = e.File(), er = RowOf(e.Value());
        if ((kf == ef && std::abs(kr - er) == 2) || (kr == er && std::abs(kf - ef) == 2)) score += 12;
    }
    const MaterialCount& own = board.Material(side);
    if (IsWinning(board, side)) {
        score += 4 * (5 - ManhattanDistance(k, e));
        constexpr int32_t kKingBishopKnight = 32768 + 64 + 8;
        if (own.counts == kKingBishopKnight) {
            int bishop_colour = 0;
            for (int slot = 0; slot < 16; ++slot) {
                const Square s = board.PieceListSlot(side, slot);
                if (s.IsValid() && board.PieceAt(s).Type() == kBishop) bishop_colour = s.Colour();
            }
            const int look = bishop_colour == 1 ? (e.Value() ^ 56) : e.Value();
            score += kKbnTable[look];
        } else {
            if (e.IsEdge()) score += 4;
            const int ef = e.File(), er = RowOf(e.Value());
            if ((ef == 1 || ef == 8) && (er == 1 || er == 8)) score += 4;
            score += 24;
            ForKingSquares(e.Value(), [&](int t) {
                if (!Attacked(board, t, side)) score -= 3;
            });
        }
        return score;
    }
    constexpr int32_t kKingAndPawn = 32768 + 1;
    if (own.counts == kKingAndPawn && IsBareKing(board, other)) {
        Square p;
        for (int slot = 0; slot < 16; ++slot) {
            const Square s = board.PieceListSlot(side, slot);
            if (s.IsValid() && board.PieceAt(s).Type() == kPawn) p = s;
        }
        if (!p.IsValid()) return score;
        const int pr = p.RelativeRank(side);
        const int er = e.RelativeRank(side);
        const int file_gap = std::abs(p.File() - e.File());
        const bool runs =
            board.SideToMove() == side ? (pr >= er && file_gap >= 8 - pr) : (pr >= er + 1 && file_gap >= 9 - pr);
        if (runs) return score + 450;
        if (k.RelativeRank(side) > pr && std::abs(k.File() - p.File()) <= 1) {
            score += 32;
            if (pr < 6 && k.File() == p.File()) score += 32;
        } else {
            score -= kPassedPawnBonus[pr] / 2;
        }
        return score + 10 - 8 * ManhattanDistance(k, p);
    }
    score += kKingCentreTable[k.Value()];
    if (k.RelativeRank(side) > 4) score += 4;
    const bool bare = IsBareKing(board, side);
    ForKingSquares(k.Value(), [&](int t) {
        if (!HoldsPawn(board, t)) return;
        score += 1;
        if (bare) {
            score += 20 - 10 * ManhattanDistance(k, Square(t));
            if (k.RelativeRank(other) > Square(t).RelativeRank(other)) score += 8;
        }
    });
    return score;
}

}  // namespace

EvaluationScratch g_evaluation_scratch;

int ManhattanDistance(Square a, Square b) {
    return std::abs(a.File() - b.File()) + std::abs(RowOf(a.Value()) - RowOf(b.Value()));
}

int ScoreMaterial(const Board& board, Side side) {
    const int32_t own = board.Material(side).value;
    const int32_t theirs = board.Material(OtherSide(side)).value;
    const int32_t d = own - theirs;
    if (std::abs(d) <= 128) return d;
    // More material than a full set after promotions must not turn the
    // bonus against the richer side.
    int32_t room = 10240 - own - theirs;
    if (room < 0) room = 0;
    return d + (d > 0 ? 1 : -1) * (room / 64);
}

bool IsEndgame(const Board& board, Side side) {
    return board.Material(side).value <= kKingAndQueen && board.Material(OtherSide(side)).value <= kKingQueenTwoPawns;
}

bool IsWinning(const Board& board, Side side) {
    const Side other = OtherSide(side);
    if (IsBareKing(board, other) && Scratch().endgame == 0) return true;
    const int32_t own = board.Material(side).value;
    const int32_t theirs = board.Material(other).value;
    return own - theirs >= 570 && own + theirs < 5000;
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

namespace {

int PlacementTerm(const Board& board, Side side, const SideView& v, int pawn_placement) {
    if (Scratch().endgame) {
        const Square k = board.KingSquare(side);
        return k.IsValid() && IsWinning(board, OtherSide(side)) ? kKingCentreTable[k.Value()] : 0;
    }
    int sum = pawn_placement;
    ForSquares(v.of_type[kKnight], [&](int sq) { sum += kKnightTable[sq]; });
    ForSquares(v.of_type[kBishop] | v.of_type[kQueen],
               [&](int sq) { sum += CentreLineTest(board, sq, kDiagonalCentreLines); });
    ForSquares(v.of_type[kRook] | v.of_type[kQueen],
               [&](int sq) { sum += CentreLineTest(board, sq, kOrthogonalCentreLines); });
    return sum;
}

// d and e of the third and fourth ranks, by side: where a piece can stand
// in front of an own centre pawn.
constexpr uint64_t CentreFiles34(Side side) {
    uint64_t m = 0;
    for (int sq = 0; sq < 64; ++sq) {
        const int row = sq / 8 + 1;
        const int r = side == kWhite ? 9 - row : row;
        const int f = sq % 8 + 1;
        if ((r == 3 || r == 4) && (f == 4 || f == 5)) m |= uint64_t{1} << sq;
    }
    return m;
}
constexpr uint64_t kCentreFiles34[2] = {CentreFiles34(kBlack), CentreFiles34(kWhite)};

// A piece on d or e of the third or fourth rank in front of an own pawn.
bool BlocksCentrePawn(const Board& board, int sq, Side side) {
    const Square s(sq);
    const int r = s.RelativeRank(side);
    const int f = s.File();
    if ((r != 3 && r != 4) || (f != 4 && f != 5)) return false;
    return HoldsPawn(board, Behind(sq, side, 1)) || HoldsPawn(board, Behind(sq, side, 2));
}

// Squares the pawns of a side attack.
uint64_t PawnAttackSet(uint64_t pawns, Side side) {
    constexpr uint64_t kFileA = 0x0101010101010101ull;
    constexpr uint64_t kFileH = 0x8080808080808080ull;
    if (side == kWhite) return ((pawns & ~kFileA) >> 9) | ((pawns & ~kFileH) >> 7);
    return ((pawns & ~kFileA) << 7) | ((pawns & ~kFileH) << 9);
}

int PiecesTerm(const Board& board, Side side, const SideView& v, uint64_t other_pawns) {
    const Side other = OtherSide(side);
    const bool middlegame = Scratch().endgame == 0;
    // Two totals, kept apart because the early-queen rule asks whether the
    // first is still exactly 0. development: the bishop pair, pieces left at
    // home or in front of a centre pawn, a knight's safe squares, the queen
    // out early; in the endgame the king's terms. activity: a bishop's
    // mobility and diagonal, knights on the rim, rooks' files and ranks.
    int development = 0;
    int activity = 0;
    if (board.Material(side).CountOf(kBishop) >= 2) development += 8;
    if (middlegame) {
        const uint64_t pieces =
            v.of_type[kKnight] | v.of_type[kBishop] | v.of_type[kRook] | v.of_type[kQueen] | v.of_type[kKing];
        ForSquares(pieces & kCentreFiles34[side], [&](int sq) {
            if (BlocksCentrePawn(board, sq, side)) development -= 5;
        });
    }
    const uint64_t enemy_pawn_attacks = v.of_type[kKnight] && middlegame ? PawnAttackSet(other_pawns, other) : 0;
    ForSquares(v.of_type[kKnight], [&](int sq) {
        const Square s(sq);
        const int f = s.File();
        if (f == 1 || f == 8) activity -= 2;
        if (!middlegame) return;
        if (s.RelativeRank(side) == 1) development -= 5;
        ForSquares(kRays.knight[sq] & ~board.Occupied() & ~enemy_pawn_attacks, [&](int) { development += 1; });
    });
    ForSquares(v.of_type[kBishop], [&](int sq) {
        const Square s(sq);
        const int r = s.RelativeRank(side);
        const int m = BishopMobility(board, sq);
        if (m == 0)
            activity -= 4;
        else if (m == 1)
            activity -= 2;
        else if (m >= 4)
            activity += 2 * (m / 3);
        if (r == s.File()) activity += 3;
        if (middlegame && r == 1) development -= 6;
    });
    ForSquares(v.of_type[kRook], [&](int sq) {
        const Square s(sq);
        const int r = s.RelativeRank(side);
        const int f = s.File();
        if (middlegame && r == 1 && EmptyAlongRank(board, sq) < 3) activity -= 1;
        if (r == 7) activity += 5;
        if (board.PawnsOnFile(f - 1, side) == 0) activity += 2;
        if (board.PawnsOnFile(f - 1, other) == 0) {
            activity += 2;
            if (board.RooksOnFile(f - 1, side) >= 2) activity += 3;
        }
    });
    // With several queens the last one in the piece list decides.
    if (middlegame && v.last_queen >= 0 && Square(v.last_queen).RelativeRank(side) != 1) {
        const CastlingStatus c = board.Castling(side);
        if (development == 0 && (c == kCastledKingSide || c == kCastledQueenSide))
            development += 2;
        else
            development -= 6;
    }
    if (!middlegame) development += EndgameKingTerms(board, side);
    return development + activity;
}

// The part of the pawn term that depends on the pawns alone, and the
// passed pawns, whose terms read the rest of the board.
struct PawnStructure {
    int score = 0;
    int placement = 0;  // the pawns' share of the placement term
    uint64_t passed = 0;
};

PawnStructure ReadPawnStructure(const Board& board, Side side, uint64_t own_pawns, uint64_t other_pawns) {
    const Side other = OtherSide(side);
    const int forward = PawnForward(side);
    const Piece own_pawn = Piece::Make(kPawn, side);
    PawnStructure p;
    int& score = p.score;
    ForSquares(own_pawns, [&](int sq) {
        const Square s(sq);
        const int r = s.RelativeRank(side);
        const int f = s.File();
        p.placement += kPawnTable[side == kWhite ? sq : 63 - sq];
        if (r == 7) score += 4;
        bool unsupported = false;
        bool passed = false;
        if (board.PawnsOnFile(f - 1, other) == 0) {
            unsupported = (own_pawns & kPawnBeside.behind[side][sq]) == 0;
            passed = (other_pawns & kPawnBeside.ahead[side][sq]) == 0;
        }
        const bool left = f > 1 && board.PawnsOnFile(f - 2, side) != 0;
        const bool right = f < 8 && board.PawnsOnFile(f, side) != 0;
        const bool isolated = !left && !right;
        if (unsupported && !isolated) score -= 6;
        if (isolated) score -= (f >= 3 && f <= 6) ? 8 : 6;
        if (!isolated && r > 2) {
            const int back = sq - forward;
            const bool guarded =
                (f > 1 && board.PieceAt(back - 1) == own_pawn) || (f < 8 && board.PieceAt(back + 1) == own_pawn);
            if (!guarded) score -= 1;
        }
        if (passed) {
            p.passed |= uint64_t{1} << sq;
            score += kPassedPawnBonus[r];
            if (f == 1 || f == 8) score -= 3;
        }
        if (r > 3 && f != 8 && board.PieceAt(sq + 1) == own_pawn) score += 4;
    });
    for (int file = 0; file < 8; ++file) {
        const int n = board.PawnsOnFile(file, side);
        if (n == 2)
            score -= 18;
        else if (n >= 3)
            score -= 24;
    }
    return p;
}

// Terms of passed pawns that read pieces and kings: a blocker ahead, the
// enemy king's distance in the endgame, an own rook or queen behind.
int PassedPawnTerms(const Board& board, Side side, uint64_t passed) {
    const Side other = OtherSide(side);
    const int forward = PawnForward(side);
    int score = 0;
    ForSquares(passed, [&](int sq) {
        const Square s(sq);
        const int r = s.RelativeRank(side);
        const int bonus = kPassedPawnBonus[r];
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
    });
    return score;
}

// Pawn structures met before, by both sides' pawn sets. The search meets
// the same few structures at nearly every node.
class PawnCache {
public:
    const PawnStructure* Find(const Board& board, uint64_t white, uint64_t black) {
        if (!entries_) entries_ = std::make_unique<Entry[]>(kSize);
        Entry& e = entries_[Index(white, black)];
        if (e.pawns[kWhite] != white || e.pawns[kBlack] != black) {
            e.pawns[kWhite] = white;
            e.pawns[kBlack] = black;
            e.side[kWhite] = ReadPawnStructure(board, kWhite, white, black);
            e.side[kBlack] = ReadPawnStructure(board, kBlack, black, white);
        }
        return e.side;
    }

private:
    static constexpr int kBits = 13;
    static constexpr size_t kSize = size_t{1} << kBits;
    struct Entry {
        uint64_t pawns[2] = {~uint64_t{0}, ~uint64_t{0}};  // no position has these
        PawnStructure side[2];
    };
    static size_t Index(uint64_t white, uint64_t black) {
        const uint64_t h = (white * 0x9E3779B97F4A7C15ull) ^ (black * 0xC2B2AE3D27D4EB4Full);
        return static_cast<size_t>(h >> (64 - kBits));
    }
    std::unique_ptr<Entry[]> entries_;
};

thread_local PawnCache t_pawn_cache;

int PawnsTerm(const Board& board, Side side, const PawnStructure* structures) {
    const PawnStructure& p = structures[side];
    return p.score + (p.passed ? PassedPawnTerms(board, side, p.passed) : 0);
}

int KingSafetyTerm(const Board& board, Side side, const SideView& other_view) {
    const Side other = OtherSide(side);
    const Square ks = board.KingSquare(side);
    if (!ks.IsValid()) return 0;
    const int k = ks.Value();
    int score = 0;
    if (board.SideToMove() == side && !board.NotInCheck()) score -= 5;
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
        if (on_board && board.PieceAt(ahead + df) == Piece::Make(kPawn, side))
            score += 2;
        else if (board.PawnsOnFile(f - 1, kWhite) == 0 && board.PawnsOnFile(f - 1, kBlack) == 0)
            score -= 1;
    }
    // An enemy rook or queen on the king's file or a neighbouring one.
    const uint64_t near_files = uint64_t{7} << (kf - 1) >> 1;
    if (other_view.heavy_files & near_files) score -= 2;
    return score;
}

// Whether a hung piece can go nowhere safe, or is pinned.
bool IsTrapped(const Board& board, Square s, Piece piece) {
    Square pinner;
    Piece pinner_piece;
    int direction = 0;
    if (FindPinner(board, s, &pinner, &pinner_piece, &direction)) return true;
    Square targets[kMaxReachable];
    const int n = ReachableSquares(board, s, targets);
    for (int i = 0; i < n; ++i) {
        if (!IsHung(board, targets[i], piece)) return false;
    }
    return true;
}

int HungTerm(const Board& board, const SideView& v) {
    EvaluationScratch& scratch = Scratch();
    int count = 0;
    bool trapped = false;
    // Pawns are never hung. The outcome does not depend on the order: the
    // trapped test runs until one hung piece is found trapped.
    const uint64_t pieces =
        v.of_type[kKnight] | v.of_type[kBishop] | v.of_type[kRook] | v.of_type[kQueen] | v.of_type[kKing];
    ForSquares(pieces, [&](int sq) {
        const Square s(sq);
        const Piece piece = board.PieceAt(s);
        if (!IsHung(board, s, piece)) return;
        ++count;
        if (!trapped) trapped = IsTrapped(board, s, piece);
    });
    scratch.hung_count = count;
    scratch.hung_trapped = trapped ? 1 : 0;
    int score = -6 * count;
    if (count > 1) score -= 10;
    if (trapped) score -= 6;
    return score;
}

SideView ViewOf(const Board& board, Side side) {
    SideView v;
    ReadSide(board, side, v);
    return v;
}

}  // namespace

int ScorePieces(const Board& board, Side side) {
    return PiecesTerm(board, side, ViewOf(board, side), ViewOf(board, OtherSide(side)).Pawns());
}

int ScorePawns(const Board& board, Side side) {
    const SideView own = ViewOf(board, side);
    const SideView other = ViewOf(board, OtherSide(side));
    const PawnStructure p = ReadPawnStructure(board, side, own.Pawns(), other.Pawns());
    return p.score + PassedPawnTerms(board, side, p.passed);
}

int ScoreCastling(const Board& board, Side side) {
    const Side other = OtherSide(side);
    const Square ks = board.KingSquare(side);
    if (!ks.IsValid()) return 0;
    const int k = ks.Value();
    // Squares beside the king that leave its rank count as not attacked.
    const auto queen_side = [&] { return AttackedOnRank(board, k, -1, other) || AttackedOnRank(board, k, -2, other); };
    const auto king_side = [&] { return AttackedOnRank(board, k, 1, other) || AttackedOnRank(board, k, 2, other); };
    switch (board.Castling(side)) {
    case kCastleBoth: return -2 - (queen_side() ? 3 : 0) - (king_side() ? 3 : 0);
    case kCastleKingSide: return -4 - (king_side() ? 3 : 0);
    case kCastleQueenSide: return -6 - (queen_side() ? 3 : 0);
    case kCastledKingSide: return 9;
    case kCastledQueenSide: return 6;
    default: return -12;
    }
}

namespace {

int ComputePositional(const Board& board) {
    const Side us = board.SideToMove();
    const Side them = OtherSide(us);
    Scratch().endgame = IsEndgame(board, us) ? 1 : 0;
    SideView views[2];
    ReadSides(board, views[kBlack], views[kWhite]);
    const SideView& own = views[us];
    const SideView& their = views[them];
    const PawnStructure* pawns = us == kWhite ? t_pawn_cache.Find(board, own.Pawns(), their.Pawns())
                                              : t_pawn_cache.Find(board, their.Pawns(), own.Pawns());
    int score = PlacementTerm(board, us, own, pawns[us].placement) + PiecesTerm(board, us, own, their.Pawns()) +
                PawnsTerm(board, us, pawns) + ScoreCastling(board, us) + KingSafetyTerm(board, us, their) +
                HungTerm(board, own);
    score -= PlacementTerm(board, them, their, pawns[them].placement) + PiecesTerm(board, them, their, own.Pawns()) +
             PawnsTerm(board, them, pawns) + ScoreCastling(board, them) + KingSafetyTerm(board, them, own);
    return score;
}

// Positional scores met before, with the scratch values they left. The
// score reads the squares, the side to move and the castling states only
// (and the piece-list order when a side has several queens: such positions
// are not kept), so an entry matching all of them is exact.
class EvaluationCache {
public:
    int Score(const Board& board) {
        if (!entries_) entries_ = std::make_unique<Entry[]>(kSize);
        Entry& e = entries_[board.HashCode() & (kSize - 1)];
        if (Matches(e, board)) {
            Scratch() = e.scratch;
            return e.score;
        }
        const int score = ComputePositional(board);
        if (board.Material(kWhite).CountOf(kQueen) < 2 && board.Material(kBlack).CountOf(kQueen) < 2) {
            std::memcpy(e.squares, Squares(board), sizeof e.squares);
            e.side = static_cast<uint8_t>(board.SideToMove());
            e.castling[0] = board.Castling(0);
            e.castling[1] = board.Castling(1);
            e.score = score;
            e.scratch = Scratch();
            e.valid = true;
        }
        return score;
    }

private:
    static constexpr size_t kSize = size_t{1} << 14;
    struct Entry {
        Piece squares[64];
        uint8_t side = 0;
        CastlingStatus castling[2] = {0, 0};
        bool valid = false;
        int score = 0;
        EvaluationScratch scratch;
    };
    static bool Matches(const Entry& e, const Board& board) {
        if (!e.valid || e.side != board.SideToMove() || e.castling[0] != board.Castling(0) ||
            e.castling[1] != board.Castling(1)) {
            return false;
        }
        return std::memcmp(e.squares, Squares(board), sizeof e.squares) == 0;
    }
    // The board keeps its squares as one array of one-byte pieces, a8 first.
    static const Piece* Squares(const Board& board) { return &board.PieceAt(0); }
    static_assert(sizeof(Piece) == 1);
    std::unique_ptr<Entry[]> entries_;
};

thread_local EvaluationCache t_evaluation_cache;

}  // namespace

int ScorePositional(const Board& board) { return t_evaluation_cache.Score(board); }

}  // namespace engine
