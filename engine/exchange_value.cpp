/*
 * Plays out the captures on one square with each side's least valuable attacker, keeping the
 * running balance, then works backwards so that either side may stop when going on would cost it.
 */
#include "engine/exchange_value.h"

namespace engine {

int ExchangeValue(const Board& board, const Move& move) {
    const int to = move.To().Value();
    const int from = move.From().Value();
    const Side m = board.PieceAt(from).Side();
    int v = board.PieceAt(to).Type();
    int a = board.PieceAt(from).Type();
    AttackCount own = board.Attacks().At(to, m);
    AttackCount opp = board.Attacks().At(to, OtherSide(m));
    // The moving piece makes the first capture, so it must not be drawn again as a later attacker.
    own.Remove(a);

    int swap[kSwapListSize];
    int n = 0;
    int sum = 0;
    Side s = m;
    // A sequence longer than the list (impossible with real material) is
    // cut short, as if the next capture were not made.
    while (n < kSwapListSize) {
        int val = PieceValue(v);
        if (a == kPawn && Square(to).RelativeRank(s) == 8) val += PieceValue(kQueen) - PieceValue(kPawn);
        sum = s == m ? sum + val : sum - val;
        swap[n++] = sum;
        s = OtherSide(s);
        v = a;
        a = s == m ? own.TakeLeastValuable() : opp.TakeLeastValuable();
        if (a == 0) break;
    }
    // An even count ends with the opponent's capture, which replaces the entry before it: {3, -2}
    // becomes {-2}.
    if (n > 1 && n % 2 == 0) {
        swap[n - 2] = swap[n - 1];
        n = n - 1;
    }
    // The mover picks the higher of stopping and going on, the opponent the lower: {3, -6, -3}
    // gives max(-3, -6) = -3, below 3, so -3.
    for (int i = n; i >= 3; i -= 2) {
        const int x = swap[i - 1] > swap[i - 2] ? swap[i - 1] : swap[i - 2];
        if (x < swap[i - 3]) swap[i - 3] = x;
    }
    return swap[0];
}

}  // namespace engine
