/*
 * Checks moves from the board or the network against the legal ones and plays them. OnUserMove and
 * ApplyRemoteMove build the move record while the board still shows the position before the move,
 * set current_move, and only then call ApplyMove, which changes the board, the move log, the
 * history and the clock. ApplyMove also takes a search result, with or without a move, and shows
 * how the game ended. Announce runs last and works from the record alone, since the board has
 * moved on by then.
 */
#include <cstdio>
#include <string>

#include "app/dialogs/promotion_dialog.h"
#include "app/document/chess.h"
#include "app/face/clock.h"
#include "engine/legal_moves.h"
#include "engine/san.h"

namespace app {

namespace {

// Sound ids of the move sounds.
constexpr int kSoundWhiteMoved = 997;
constexpr int kSoundBlackMoved = 998;
constexpr int kSoundCapture = 999;
// This and the next two are bases to which an index is added: a square with index 12 is sound 1012
// as the origin and 1112 as the target.
constexpr int kSoundFromSquare = 1000;
constexpr int kSoundToSquare = 1100;
constexpr int kSoundPiece = 1500;

}  // namespace

bool Chess::IsLegalUserMove(const engine::Board& position, engine::Square from, engine::Square to) {
    if (!from.IsValid() || !to.IsValid() || position.PieceAt(from).IsEmpty()) return false;
    // The generated move carries its promotion (a queen for the test), so the
    // trial never places a piece of no type.
    engine::MoveList moves;
    const int n = engine::MoveGen(position).Generate(moves);
    for (int i = 0; i < n; ++i) {
        // Only the two squares are compared and the first match decides, whatever its promotion:
        // the piece a pawn turns into cannot change whether its own king is left in check.
        if (moves[i].From() == from && moves[i].To() == to) return engine::KeepsKingSafe(position, moves[i]);
    }
    return false;
}

void Chess::OnUserMove() {
    ClearHint();
    const engine::Square from = current_move.From();
    const engine::Square to = current_move.To();
    // The drop was legal when it was posted; a move queued before it may
    // have changed the board since.
    if (!IsLegalUserMove(board, from, to)) return;
    const engine::Side mover = board.SideToMove();
    int promotion = engine::kNoPromotion;
    // The rank counts from the mover's own side, so 8 is the last rank for both: e8 for a white
    // pawn, e1 for a black one.
    if (board.PieceAt(from).Type() == engine::kPawn && to.RelativeRank(mover) == 8) {
        promotion = AskPromotionPiece(mover, Frame().MainWindow(), Frame().FaceOrigin());
    }
    // Built before ApplyMove changes the board, because the record describes the move from this
    // position; Announce and SendMove still need it afterwards.
    const engine::MoveRecord record(board, from, to, promotion);
    current_move = engine::UndoableMove(board, from, to, promotion);
    ApplyMove(record, nullptr, true);
    Announce(record, options_->Flag(engine::Preference::BeepAfterMove) != 0, options_->Speech());
    switch (session_.game_mode) {
    case kAgainstEngine: PostToView(cmd::kGo); break;
    case kTwoPlayers:
        CheckGameEnd();
        session_.local_to_move = true;
        break;
    case kNetworkGame:
        if (!Connected()) break;
        Net().SendMove(record);
        session_.local_to_move = false;
        Frame().SetThinking(true);
        if (const GameResult result = CheckGameEnd(); result != GameResult::kUndecided) Net().GameOver(result);
        break;
    }
}

bool Chess::ApplyRemoteMove(const engine::MoveRecord& move) {
    // The received move serves only to find its legal counterpart; the record and current_move are
    // then built from that one. Without a match the game stays untouched.
    const engine::Move legal = engine::MatchLegalMove(board, move);
    if (legal.IsNull()) return false;
    const engine::MoveRecord record(board, legal);
    current_move = engine::UndoableMove(board, legal);
    ApplyMove(record, nullptr, true);
    Announce(record, options_->Flag(engine::Preference::BeepAfterMove) != 0, options_->Speech());
    return true;
}

void Chess::ApplyMove(const engine::MoveRecord& move, const engine::SearchResult* result, bool add_to_list) {
    if (result) View().ShowSearchStatus(*result);
    const bool played = !move.IsNull();
    if (played) {
        char san[engine::kSanSize];
        // The text must be made before DoMove, as SAN depends on the position the move starts
        // from. The log entry takes current_move, which the caller has to set beforehand.
        engine::MoveToSan(board, move, san);
        last_san = san;
        if (add_to_list) move_log.Add(current_move, last_san);
        board.DoMove(move);
        history_->Add(board, move);
        // A hint belongs to the position it was given for.
        if (hint_list) ClearHint();
        MoveLogChanged();
        RefreshViews();
        View().RedrawNow();
        // Against the engine or over the network the turn flips with each move played; two players
        // share this board, so the player to move is always local.
        session_.local_to_move = session_.game_mode == kTwoPlayers ? true : !session_.local_to_move;
        ShowPlayerToMove();
    }
    if (result && engine::IsEndOfGame(result->state)) {
        switch (result->state) {
        case engine::kEngineMated:
        case engine::kEngineMates: ShowStatus("Checkmate!"); break;
        case engine::kStalemate: ShowStatus("Stalemate!"); break;
        case engine::kDraw: ShowStatus("Draw!"); break;
        case engine::kEngineResigns: {
            // The engine's side: it has just moved, or it is to move.
            const engine::Side engine_side = played ? board.Opponent() : board.SideToMove();
            char text[64];
            std::snprintf(text, sizeof text, "%s resigns!", engine::SideName(engine_side));
            ShowStatus(text);
            break;
        }
        default: break;
        }
        StopClock();
        return;
    }
    // Only a move played advances the time control: a null move would charge
    // the last stint twice.
    if (!played) return;
    UpdateTimeControl();
    // The side now to move is the one that may be in check. Moves from the user or the network
    // come without a result, so they do not show this message.
    if (result && !board.NotInCheck()) ShowStatus("Check!");
}

void Chess::Announce(const engine::MoveRecord& move, bool beep, bool speech) {
    if (move.IsNull()) return;
    const engine::Piece moving = move.MovingPiece();
    if (beep) Sounds().PostSound(moving.Side() == engine::kWhite ? kSoundWhiteMoved : kSoundBlackMoved);
    if (!speech) return;
    Sounds().PostSound(kSoundPiece + moving.Type());
    Sounds().PostSound(kSoundFromSquare + move.From().StandardIndex());
    const engine::Piece captured = move.CapturedPiece();
    if (!captured.IsEmpty() && !captured.IsInvalid()) {
        Sounds().PostSound(kSoundCapture);
        Sounds().PostSound(kSoundPiece + captured.Code());
    }
    Sounds().PostSound(kSoundToSquare + move.To().StandardIndex());
}

}  // namespace app
