#include "panels.h"

void Make() {
    auto* score = new Score;  // not a window
    // new ScorePanel in a comment is no call
    auto* panel = new ScorePanel;
    delete score;
    delete panel;
}
