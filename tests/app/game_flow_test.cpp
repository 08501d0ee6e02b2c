/*
 * Plays games through the document without a real display, posting moves as the board view would
 * and reading the effects from the fake frame and view, the recorded sounds, the clock and the
 * move log. Start must come first in a test, because it creates the document and ties it to those
 * fakes. A test then makes a game choice or loads a position, and Play runs the loop until idle,
 * so an engine reply is already made when the checks run.
 */
#include "game_fixture.h"

namespace app::test {
namespace {

using engine::kBlack;
using engine::kWhite;

TEST_F(GameTest, TwoPlayersReachFoolsMate) {
    Start();
    chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
    session.RunUntilIdle();
    Play("f2", "f3");
    Play("e7", "e5");
    Play("g2", "g4");
    EXPECT_TRUE(frame.notices.empty());
    session.RunFor(5000);
    Play("d8", "h4");
    EXPECT_EQ(frame.notices, std::vector<std::string>{"Checkmate!"});
    EXPECT_FALSE(chess->GameClock().IsRunning());
    // White is to move after the mate, so White's reading is the one that would change if the
    // clock went on during the next 20 seconds.
    const int64_t shown = chess->GameClock().Shown(kWhite);
    session.RunFor(20000);
    EXPECT_EQ(chess->GameClock().Shown(kWhite), shown) << "a stopped clock stands";
    // The log counts single moves, not pairs: f3, e5, g4 and Qh4 make 4, the number that the info
    // line also carries.
    EXPECT_EQ(chess->GetMoveLog().Current(), 4);
    EXPECT_EQ(chess->LastSan(), "Qh4");
    EXPECT_EQ(frame.info, "4 d8-h4");
}

TEST_F(GameTest, TwoPlayersSeeCheckAndStalemate) {
    Start();
    chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
    SetPosition("7k/8/5K2/6Q1/8/8/8/8 w - - 0 1");
    Play("g5", "g7");  // mate
    SetPosition("7k/8/5K2/8/8/8/8/6Q1 w - - 0 1");
    Play("g1", "g6");  // stalemate
    SetPosition("7k/8/5K2/8/8/8/8/3Q4 w - - 0 1");
    Play("d1", "d8");  // check
    // The frame keeps its notices across the three positions, so this one list also proves that no
    // position gave a second notice.
    EXPECT_EQ(frame.notices, (std::vector<std::string>{"Checkmate!", "Stalemate!", "Check!"}));
    // Black is to move now, yet the turn is still local because both sides are played here.
    EXPECT_TRUE(chess->LocalToMove());
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

TEST_F(GameTest, EngineAnswersFromTheBookThenBySearch) {
    Prefs prefs;
    prefs.use_book = true;
    Start(prefs);
    chess->OnNewGameChoice(cmd::kChoiceWhite);
    session.RunUntilIdle();
    Play("e2", "e4");
    // Two entries: the player's e4 and the book's reply.
    ASSERT_EQ(chess->GetMoveLog().Current(), 2);
    EXPECT_EQ(chess->GetSearchResult().nodes, 0) << "a book move needs no search";
    EXPECT_EQ(chess->GetBoard().SideToMove(), engine::kWhite);
    EXPECT_TRUE(chess->LocalToMove());
    // Out of the book: a queen on the rim is no opening line.
    SetPosition("rnbqkbnr/pppppppp/8/8/8/7Q/PPPPPPPP/RNB1KBNR b KQkq - 0 1");
    // The loaded position has Black to move; clearing the flag gives that turn to the engine
    // before kGo starts it.
    chess->SetLocalToMove(false);
    chess->Perform(cmd::kGo);
    session.RunUntilIdle();
    // Loading a position began a new log, so the engine's move is entry one and not three.
    ASSERT_EQ(chess->GetMoveLog().Current(), 1);
    EXPECT_GT(chess->GetSearchResult().nodes, 0);
    // The depth comes from the default of 2 in Prefs::ply, with the search type "Ply".
    EXPECT_EQ(chess->GetSearchResult().depth, 2);
    EXPECT_TRUE(chess->LocalToMove());
    EXPECT_EQ(frame.players.back(), (std::pair<engine::Side, int>{engine::kWhite, kPlayerLocal}));
}

TEST_F(GameTest, EngineTakesWhiteAfterTheBlackChoice) {
    Start();
    chess->OnNewGameChoice(cmd::kChoiceBlack);
    session.RunUntilIdle();
    // Choosing Black turns the board and leaves the first move to the engine, hence one logged
    // move before the player has done anything.
    EXPECT_TRUE(view.turned);
    EXPECT_EQ(chess->GetOtherSide(), engine::kWhite);
    EXPECT_EQ(chess->GetMoveLog().Current(), 1);
    EXPECT_EQ(chess->GetBoard().SideToMove(), engine::kBlack);
    EXPECT_TRUE(chess->LocalToMove());
}

TEST_F(GameTest, EngineMatedWithoutAMoveEndsTheGameSilently) {
    Prefs prefs;
    prefs.speech = true;
    Start(prefs);
    SetPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    // These 3000 ms pass on White's clock before the move and are the 3 seconds checked below.
    session.RunFor(3000);
    Play("a1", "a8");
    EXPECT_EQ(frame.notices, std::vector<std::string>{"Checkmate!"});
    EXPECT_FALSE(chess->GameClock().IsRunning());
    EXPECT_FALSE(chess->LocalToMove()) << "the player cannot pick up a piece";
    // Only the player's move was announced; its time was charged once.
    EXPECT_EQ(sounds.ids, (std::vector<int>{997, 1504, 1000, 1156}));
    EXPECT_EQ(chess->GameClock().GetUsed(engine::kWhite), 3);
    EXPECT_EQ(chess->GetMoveLog().Current(), 1);
    EXPECT_FALSE(frame.thinking);
}

TEST_F(GameTest, EnginePromotes) {
    Prefs prefs;
    prefs.ply = 3;
    Start(prefs);
    SetPosition("8/8/8/8/8/k7/1p6/7K w - - 0 1");
    Play("h1", "g2");
    ASSERT_EQ(chess->GetMoveLog().Current(), 2);
    // Entries count from 0, so entry 0 is the king's move and entry 1 the engine's promotion.
    const engine::LogEntry& reply = chess->GetMoveLog().Entry(1);
    EXPECT_EQ(reply.Kind(), engine::kPromotion);
    EXPECT_EQ(reply.Promotion(), engine::kQueen);
    EXPECT_EQ(chess->GetBoard().PieceAt(reply.To()), engine::Piece::Make(engine::kQueen, engine::kBlack));
    EXPECT_EQ(chess->LastSan(), "b1=Q");
}

// The sounds of moves in the order they are posted, with "Speech" on.
TEST_F(GameTest, MoveSoundsComeInOrder) {
    Prefs prefs;
    prefs.speech = true;
    Start(prefs);
    // A spoken move is 1500 plus the piece type, 1000 plus the origin and 1100 plus the target,
    // squares counted from a1 = 0: e2-e4 gives 1501, 1012 and 1128. A capture puts 999 and an id
    // for the taken piece before the target. Castling names the king's move alone, and en passant
    // names the landing square d6 (1143), not the taken pawn's d5.
    const struct {
        const char* fen;
        const char* from;
        const char* to;
        std::vector<int> ids;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2", "e4", {997, 1501, 1012, 1128}},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", {997, 1501, 1028, 999, 1501, 1135}},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", {997, 1506, 1004, 1106}},
        {"4k3/8/8/6n1/8/5N2/8/4K3 b - - 0 1", "g5", "f3", {998, 1502, 1038, 999, 1510, 1121}},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5", "d6", {997, 1501, 1036, 999, 1501, 1143}},
    };
    for (const auto& c : cases) {
        SetPosition(c.fen);
        // With two players no engine reply can add its own sounds after the move under test.
        chess->SetGameMode(kTwoPlayers);
        sounds.ids.clear();
        Play(c.from, c.to);
        EXPECT_EQ(sounds.ids, c.ids) << c.fen;
    }
}

TEST_F(GameTest, SoundsOfAGameAlternateSides) {
    Prefs prefs;
    prefs.beep = true;
    Start(prefs);
    Play("e2", "e4");
    Play("d2", "d4");
    EXPECT_EQ(sounds.ids, (std::vector<int>{997, 998, 997, 998}));
    chess->GetOptions().SetFlag(engine::Preference::BeepAfterMove, 0);
    chess->GetOptions().SetFlag(engine::Preference::Speech, 1);
    sounds.ids.clear();
    Play("g1", "f3");
    // Three ids for each side at least, now that the beeps 997 and 998 are off. A capture in the
    // reply would add two more, which is why its target is read from the back and not at index 5.
    ASSERT_GE(sounds.ids.size(), 6u);
    EXPECT_EQ(std::vector<int>(sounds.ids.begin(), sounds.ids.begin() + 3), (std::vector<int>{1502, 1006, 1121}));
    // Then the engine's reply, whole.
    const engine::LogEntry& reply = chess->GetMoveLog().Entry(chess->GetMoveLog().Current() - 1);
    EXPECT_EQ(sounds.ids[3], 1500 + reply.MovingPiece().Type());
    EXPECT_EQ(sounds.ids[4], 1000 + reply.From().StandardIndex());
    EXPECT_EQ(sounds.ids.back(), 1100 + reply.To().StandardIndex());
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

// "Can Resign" chosen in the preferences reaches the engine's next search.
TEST_F(GameTest, PreferencesReachTheNextSearch) {
    Start();
    SetPosition("4k3/8/8/8/8/8/3QQ3/4K3 b - - 0 1");
    chess->SetLocalToMove(false);
    chess->Perform(cmd::kGo);
    EXPECT_NE(chess->GetSearchResult().state, engine::kEngineResigns);
    chess->GetOptions().SetFlag(engine::Preference::CanResign, 1);
    // The first search ran on this position, so it is loaded afresh; only the resign option
    // differs in the second run.
    SetPosition("4k3/8/8/8/8/8/3QQ3/4K3 b - - 0 1");
    chess->SetLocalToMove(false);
    chess->Perform(cmd::kGo);
    EXPECT_EQ(chess->GetSearchResult().state, engine::kEngineResigns);
    EXPECT_EQ(frame.notices.back(), "Black resigns!");
}

}  // namespace
}  // namespace app::test
