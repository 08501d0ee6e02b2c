/*
 * Drives the slot dialogs, the position centre and the board file commands through a running game,
 * with mouse and keyboard events put in a queue beforehand. A modal dialog holds up the test body
 * until it closes, so clicks, keys and timers are scheduled first and the command or DoModal that
 * consumes them comes last. The results are then read from the board, the move log, the clock, the
 * settings and the notices. The fixture supplies scripts and plain pictures, and the click
 * coordinates are derived from the same numbers as those scripts. Tests that start several games
 * in a loop discard the clock before the document between rounds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/dialogs/position_edit_dialog.h"
#include "app/dialogs/save_slot_dialog.h"
#include "app/document/slot_text.h"
#include "dialog_driver.h"
#include "game_fixture.h"
#include "jpeg_fixture.h"
#include "platform/dialogs/file_chooser.h"
#include "test_resources.h"

namespace app::test {
namespace {

using Kind = plat::InputEvent::Kind;

// Has to equal the face position in the slot scripts below, since each click in a slot dialog is
// worked out from it. The extra 6 on the cancel point moves the click from the button's corner
// into its 24 by 24 picture.
constexpr plat::Point kSlotFace{215, 165};
// The slot dialogs' SAVE_CANCEL1 on the screen.
constexpr plat::Point kSlotCancel{kSlotFace.x + 144 + 6, kSlotFace.y + 294 + 6};
// Has to equal the face position in the gameposition script; Cell and EditorButton add to it.
constexpr plat::Point kEditorFace{167, 72};

// The slot dialogs and the position centre with plain pictures, placed as
// the game's scripts place them.
class SlotsTest : public GameTest {
protected:
    SlotsTest() {
        // Each edit lies 30 lower and 3 further left than the one before, the pattern PickSlotAt
        // computes. Changing a row here means changing the formula there.
        const std::string edits =
            "edit EDIT1 0 2001 56 50 348 68 222 246 14 0 9 71\r\n"
            "edit EDIT2 0 2002 53 80 345 98 222 246 14 0 9 71\r\n"
            "edit EDIT3 0 2003 50 110 342 128 222 246 14 0 9 71\r\n"
            "edit EDIT4 0 2004 47 140 339 158 222 246 14 0 9 71\r\n"
            "edit EDIT5 0 2005 44 170 336 188 222 246 14 0 9 71\r\n"
            "edit EDIT6 0 2006 41 200 333 218 222 246 14 0 9 71\r\n";
        const std::string buttons = "jbut SAVE_CANCEL1 2007 144 294\r\njbut GAME_POSITION 2008 110 250\r\n";
        // Only the two saving layouts get the SAVE_MSG picture, so it is the first image view of a
        // save dialog, which the saved-notice test relies on.
        for (const char* layout : {"save", "saveboard"})
            resources.AddScript(layout, "face SAVE_DLG1 215 165\r\n" + buttons + edits + "image SAVE_MSG 232 226\r\n");
        for (const char* layout : {"load", "loadboard"})
            resources.AddScript(layout, "face LOAD_DLG1 215 165\r\n" + buttons + edits);
        std::string editor =
            "face GAMEPOSITION 167 72\r\n"
            "jbut INITPOS 2000 44 355\r\njbut CURRGAME 2001 137 355\r\njbut CLEARALL 2002 240 355\r\n"
            "jbut START 2004 118 391\r\njbut LOAD 2005 278 391\r\njbut SAVE 2006 342 391\r\n"
            "jbut CLOSE 2030 397 391\r\njbut QUICLOAD 2031 371 355\r\njbut QUICSAVE 2032 409 355\r\n"
            "jbut radio ERE 2008 372 262\r\njbut check BW 2037 358 314\r\n";
        // The vertical positions of the six piece rows, shared by both colours. Row 0 is the king,
        // row 1 the queen and row 5 the pawn, so the white pawn button is 2025 at 364, 228.
        const int rows[] = {51, 91, 128, 164, 197, 228};
        for (int i = 0; i < 6; ++i) {
            editor += "jbutd radio B" + std::to_string(i + 1) + "E " + std::to_string(2010 + i) + " 398 " +
                      std::to_string(rows[i]) + "\r\n";
            editor += "jbutd radio W" + std::to_string(i + 1) + "E " + std::to_string(2020 + i) + " 364 " +
                      std::to_string(rows[i]) + "\r\n";
        }
        // The board view begins at 43, 59 within the face, and eight cells of 34 reach from 43 to
        // 315 across. Cell uses the same origin.
        resources.AddScript("gameposition", editor + "view 43 59 315 335\r\n");
        for (const char* face : {"SAVE_DLG1", "LOAD_DLG1"})
            resources.AddJpeg(face, tk::test::SolidJpeg(460, 340, 0x303030));
        resources.AddJpeg("GAMEPOSITION", tk::test::SolidJpeg(450, 430, 0x303030));
        resources.AddJpeg("SAVE_MSG", tk::test::SolidJpeg(40, 16, 0xF0F000));
        for (std::string name :
             {"SAVE_CANCEL1", "GAME_POSITION", "INITPOS", "CURRGAME", "CLEARALL", "START", "LOAD", "SAVE", "CLOSE",
              "QUICLOAD",     "QUICSAVE",      "ERE",     "BW",       "B1E",      "B2E",   "B3E",  "B4E",  "B5E",
              "B6E",          "W1E",           "W2E",     "W3E",      "W4E",      "W5E",   "W6E"}) {
            // Each button needs three pictures, the plain name and the ones with "_" and "D"
            // appended. The different colours keep them apart on the screen.
            resources.AddJpeg(name, tk::test::SolidJpeg(24, 24, 0xC0A040));
            resources.AddJpeg(name + "_", tk::test::SolidJpeg(24, 24, 0x4060A0));
            resources.AddJpeg(name + "D", tk::test::SolidJpeg(24, 24, 0x808080));
        }
    }

    // Schedules a click, then keys, one after the other from now on.
    int64_t ClickAt(int64_t at, plat::Point p) {
        // The pointer is moved before the press so that the button under it is the one at p. The
        // release follows 20 later, and the returned time leaves another 80 before the next input.
        session.Backend().Schedule(at, {Kind::MouseMove, p});
        session.Backend().Schedule(at, {Kind::ButtonDown, p});
        session.Backend().Schedule(at + 20, {Kind::ButtonUp, p});
        return at + 100;
    }
    // A key that also yields a character needs it passed along, as Enter does with 13; the default
    // -1 stands for none.
    int64_t KeyAt(int64_t at, plat::Key key, int character = -1) {
        session.Backend().Schedule(at, {Kind::KeyDown, {}, key, 0, character});
        session.Backend().Schedule(at + 10, {Kind::KeyUp, {}, key});
        return at + 100;
    }
    int64_t TypeAt(int64_t at, const std::string& text) {
        // The characters go out one time unit apart to keep their order. Reading them as unsigned
        // char keeps bytes above 127 from turning negative.
        for (unsigned char c : text) session.Backend().Schedule(at++, {Kind::Character, {}, plat::Key::None, 0, c});
        return at + 100;
    }
    // Picks slot n (1 to 6) of an open slot dialog: into its edit, then Enter.
    int64_t PickSlotAt(int64_t at, int n) {
        // Slot 3, for example, gives x = 215 + 56 - 6 + 20 = 285 and y = 165 + 50 + 60 + 8 = 283,
        // a point inside the third edit. Here n counts from 1, whereas the stored slots count from
        // 0.
        const plat::Point edit{kSlotFace.x + 56 - 3 * (n - 1) + 20, kSlotFace.y + 50 + 30 * (n - 1) + 8};
        return KeyAt(ClickAt(at, edit), plat::Key::Enter, 13);
    }
    // To be called before the command that opens the dialog, because the command does not return
    // until the dialog is done. The 200 leaves time for it to open.
    void PickSlotLater(int n) { PickSlotAt(session.Now() + 200, n); }
    void Start(const Prefs& prefs = {}) {
        GameTest::Start(prefs);
        // Sends notices from the dialogs to the frame too, so that they are recorded there instead
        // of waiting for an answer.
        tk::Env().show_notice = [this](const std::string& text) { frame.ShowMessage(text); };
    }
    // The stored value is inverted: 0 turns the position centre on and 1 turns it off. With it
    // off, a loaded position goes straight into a game.
    void SetCentre(bool centre) { settings.WriteInt("positioncentr", centre ? 0 : 1); }

    tk::test::TestResources resources;
};

TEST_F(SlotsTest, PositionSlotRoundTripStartsANewGameOnIt) {
    Start();
    Play("e2", "e4");
    chess->WriteBoardSlot(2, "Test");
    const std::string saved = Fen();
    Command(cmd::kNewGame);
    SetCentre(false);
    // The third edit is slot index 2, the one written above.
    PickSlotLater(3);
    Command(cmd::kLoadBoard);
    EXPECT_EQ(Fen(), saved);
    // A position carries no history, so the log must be empty, and the clock has to run for the
    // side the loaded position gives the move.
    EXPECT_EQ(chess->GetMoveLog().Count(), 0);
    EXPECT_EQ(chess->GameClock().GetSide(), chess->GetBoard().SideToMove());
    EXPECT_EQ(settings.ReadInt("positioncentr", 0), 1);
}

TEST_F(SlotsTest, CaptionWithBlanksIsStoredAsOneWordAndStillLoads) {
    Start();
    chess->WriteBoardSlot(0, "My test");
    // The raw bytes are compared, as the caption's blank must already be an underscore when stored
    // and not merely when shown.
    const std::vector<uint8_t> bytes = settings.ReadBinary("board0");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "My_test\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\n");
    SetCentre(false);
    PickSlotLater(1);
    Command(cmd::kLoadBoard);
    EXPECT_EQ(Notices("Bad format in file!"), 0);
}

TEST_F(SlotsTest, HostileSlotBytesLeaveTheGameAsItWas) {
    const std::string cases[] = {
        "Bad\n" + std::string(300, 'K') + "\n",
        "Bad\nrnbqkbnr/pppppppp/8/8/8/P7/PPPPPPPP/RNBQKBNR w - - 0 1\n",
        "Bad\nrnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1\n",
        "Bad\nrnbqkbnP/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w - - 0 1\n",
        "Bad\nrnbqkbnr/pppp",
    };
    Start();
    Play("e2", "e4");
    const std::string before = Fen();
    const int moves = chess->GetMoveLog().Count();
    SetCentre(false);
    for (const std::string& bytes : cases) {
        // The bytes are written past the dialog, straight under the key that the fifth edit reads,
        // index 4.
        settings.WriteBinary("board4", {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        PickSlotLater(5);
        Command(cmd::kLoadBoard);
        EXPECT_EQ(Fen(), before) << bytes.substr(0, 40);
        EXPECT_EQ(chess->GetMoveLog().Count(), moves);
    }
    // Notices add up over the loop, so five means that each of the five cases was reported once.
    EXPECT_EQ(Notices("Bad format in file!"), 5);
}

TEST_F(SlotsTest, GameSlotReplaysEveryKindOfMoveAndTakesBack) {
    Start();
    // With two players no engine answers, so the twelve moves are exactly those listed. They
    // include an en passant capture, e5 to f6 after f7 to f5, and castling by both sides.
    chess->SetGameMode(kTwoPlayers);
    const char* moves[][2] = {{"e2", "e4"}, {"d7", "d5"}, {"e4", "e5"}, {"f7", "f5"}, {"e5", "f6"}, {"g8", "f6"},
                              {"g1", "f3"}, {"e7", "e6"}, {"f1", "e2"}, {"f8", "e7"}, {"e1", "g1"}, {"e8", "g8"}};
    for (const auto& move : moves) Play(move[0], move[1]);
    const std::string after = Fen();
    chess->WriteGameSlot(1, "Game");
    Command(cmd::kNewGame);
    PickSlotLater(2);
    Command(cmd::kLoadGame);
    EXPECT_EQ(Fen(), after);
    EXPECT_EQ(chess->GetMoveLog().Count(), 12);
    chess->SetGameMode(kTwoPlayers);  // no engine to answer
    Command(cmd::kTakeBack);
    // The loaded moves must be real entries in the log, so one take-back steps from 12 to 11.
    EXPECT_EQ(chess->GetMoveLog().Current(), 11);
}

TEST_F(SlotsTest, GameSlotStopsAtAnIllegalMoveWithItsText) {
    Start();
    const std::string bytes = "Old\n[Event \"?\"]\n\n1. e4 e5 2. Ke3 Nc6\n";
    settings.WriteBinary("game0", {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    PickSlotLater(1);
    Command(cmd::kLoadGame);
    EXPECT_EQ(Notices("Illegal or invalid move: Ke3"), 1);
    // The two legal moves stay on the board, with e6 as the en passant square, yet the log is
    // empty: play goes on from this position without a history.
    EXPECT_EQ(Fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 1");
    EXPECT_EQ(chess->GetMoveLog().Count(), 0);
}

TEST_F(SlotsTest, EnterInTheFourthSaveEditStoresSlotThreeAndStaysOpen) {
    Start();
    Play("e2", "e4");
    CSaveSlotDlg dialog("save", {0, 0}, &frame, "game", chess.get(), settings);
    // The fourth edit's corner is 47, 140 in the script, which is 56 - 3 * 3 and 50 + 30 * 3.
    const plat::Point edit4{kSlotFace.x + 47 + 20, kSlotFace.y + 140 + 8};
    int64_t at = ClickAt(session.Now() + 200, edit4);
    at = TypeAt(at, "Opening");
    at = KeyAt(at, plat::Key::Enter, 13);
    bool open_after_save = false;
    // The schedule uses absolute times but a timer takes a delay, so the current time is
    // subtracted. The 1500 on top lets the save finish before the dialog is checked and closed.
    actions.StartTimer(9, static_cast<int>(at + 1500 - session.Now()), [&](plat::Window& w, int id) {
        w.StopTimer(id);
        open_after_save = dialog.IsVisible();
        dialog.EndDialog(tk::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), tk::IDCANCEL);
    EXPECT_TRUE(open_after_save);
    const std::vector<uint8_t> stored = settings.ReadBinary("game3");
    ASSERT_FALSE(stored.empty());
    // Seven letters and the line feed make the first 8 bytes, which shows that the caption fills
    // the first line alone.
    EXPECT_EQ(std::string(stored.begin(), stored.end()).substr(0, 8), "Opening\n");
    EXPECT_EQ(dialog.caption, "Opening");
}

TEST_F(SlotsTest, EnterWithNoSlotChosenLoadsNothing) {
    Start();
    Play("e2", "e4");
    const std::string before = Fen();
    SetCentre(false);
    // Enter arrives without a click into an edit first, so no slot has been picked.
    KeyAt(session.Now() + 300, plat::Key::Enter, 13);
    Command(cmd::kLoadBoard);
    EXPECT_EQ(Fen(), before);
}

// The editor board's cell for a square name, on the desktop.
plat::Point Cell(const char* square) {
    // Rank 8 is at the top, so rows count down from it. For e1 the column is 4 and the row 7,
    // giving x = 167 + 43 + 136 + 17 = 363 and y = 72 + 59 + 238 + 17 = 386, the middle of the
    // cell.
    const int column = square[0] - 'a', row = '8' - square[1];
    return {kEditorFace.x + 43 + column * 34 + 17, kEditorFace.y + 59 + row * 34 + 17};
}
// Takes the button's corner as the gameposition script gives it and moves 6 inwards.
plat::Point EditorButton(int x, int y) { return {kEditorFace.x + x + 6, kEditorFace.y + y + 6}; }

TEST_F(SlotsTest, EditorStartsAGameFromBareKings) {
    const struct {
        bool black_to_move;
        engine::Side side;
    } cases[] = {{false, engine::kWhite}, {true, engine::kBlack}};
    for (const auto& c : cases) {
        Start();
        int64_t at = session.Now() + 200;
        at = ClickAt(at, EditorButton(240, 355));  // CLEARALL
        at = ClickAt(at, EditorButton(364, 51));   // white king
        at = ClickAt(at, Cell("e1"));
        at = ClickAt(at, EditorButton(398, 51));  // black king
        at = ClickAt(at, Cell("e8"));
        // CLEARALL leaves White to move in these cases, so a single click on the box gives the
        // move to Black.
        if (c.black_to_move) at = ClickAt(at, EditorButton(358, 314));
        ClickAt(at, EditorButton(118, 391));  // START
        Command(cmd::kPositionCentre);
        EXPECT_EQ(Fen(), std::string("4k3/8/8/8/8/8/8/4K3 ") + (c.black_to_move ? "b" : "w") + " - - 0 1");
        // The other side is the opponent of the one at the mouse, so the player always has the
        // first move from the edited position.
        EXPECT_EQ(chess->GetOtherSide(), engine::OtherSide(c.side));
        EXPECT_EQ(settings.ReadInt("positioncentr", 1), 0);
        clock.reset();  // the clock refers to the document
        chess.reset();
    }
}

TEST_F(SlotsTest, EditorKeepsPieceLimitsInBoardOrder) {
    Start();
    SetPosition("4k3/8/8/8/3Q4/8/PPPPPPPP/3QK3 w - - 0 1");
    CPositionEditDlg dialog(*chess, nullptr, {0, 0}, &frame);
    bool pawn_disabled_at_eight = false;
    int64_t at = session.Now() + 200;
    // A side may have one queen here, so taking in the game's position must drop one of the two.
    at = ClickAt(at, EditorButton(137, 355));  // CURRGAME: two white queens
    at = ClickAt(at, EditorButton(372, 262));  // eraser on h2, then a pawn on a3
    at = ClickAt(at, Cell("h2"));
    at = ClickAt(at, EditorButton(364, 228));
    at = ClickAt(at, Cell("a3"));
    // Runs 100 before the click on CLOSE, while the dialog is still working. Erasing h2 leaves
    // seven pawns and a3 makes eight again, so the pawn button has to be disabled by now.
    actions.StartTimer(7, static_cast<int>(at - session.Now()), [&](plat::Window& w, int id) {
        w.StopTimer(id);
        pawn_disabled_at_eight = dialog.FindButton(std::nullopt, 2025)->disabled_look == 1;
    });
    ClickAt(at + 100, EditorButton(397, 391));  // CLOSE
    EXPECT_EQ(dialog.DoModal(), CPositionEditDlg::kClose);
    auto piece_at = [&](const char* square) { return dialog.board.PieceAt(engine::SquareFromText(square).Value()); };
    // d4 comes before d1 in a8..h1 order, so the queen on d1 goes.
    EXPECT_EQ(piece_at("d4"), engine::Piece::Make(engine::kQueen, engine::kWhite));
    EXPECT_TRUE(piece_at("d1").IsEmpty());
    // With one white queen left, the queen button 2021 is disabled too.
    EXPECT_EQ(dialog.FindButton(std::nullopt, 2021)->disabled_look, 1);
    EXPECT_EQ(piece_at("a3"), engine::Piece::Make(engine::kPawn, engine::kWhite));
    EXPECT_TRUE(pawn_disabled_at_eight);
    EXPECT_EQ(Fen(), "4k3/8/8/8/3Q4/8/PPPPPPPP/3QK3 w - - 0 1");  // CLOSE: the game is untouched
}

TEST_F(SlotsTest, EditorRefusesUnplayablePositions) {
    Start();
    CPositionEditDlg dialog(*chess, nullptr, {0, 0}, &frame);
    int64_t at = session.Now() + 200;
    at = ClickAt(at, EditorButton(372, 262));  // eraser over the black king
    at = ClickAt(at, Cell("e8"));
    at = ClickAt(at, EditorButton(118, 391));  // START refused
    // The initial position brings the black king back, so the second refusal can only come from
    // the pawn.
    at = ClickAt(at, EditorButton(44, 355));   // INITPOS
    at = ClickAt(at, EditorButton(364, 228));  // a white pawn on the last rank, after clearing one
    at = ClickAt(at, EditorButton(372, 262));
    // All eight white pawns are on the board after INITPOS, so one has to go before another can be
    // placed on b8.
    at = ClickAt(at, Cell("a2"));
    at = ClickAt(at, EditorButton(364, 228));
    at = ClickAt(at, Cell("b8"));
    at = ClickAt(at, EditorButton(118, 391));  // START refused again
    ClickAt(at + 3000, EditorButton(397, 391));
    // Ending with kClose shows that neither click on START closed the editor.
    EXPECT_EQ(dialog.DoModal(), CPositionEditDlg::kClose);
    EXPECT_EQ(Notices("Not enough kings"), 1);
    EXPECT_EQ(Notices("No pawn may stand on the first or last rank"), 1);
}

// Answers the next file dialog with a path, as a player typing it would.
void ChooseFileLater(plat::Window& driver, const std::string& path) {
    // The timer goes on firing until a file dialog is among the top-level windows, so the dialog
    // may open later than the first tick. The path is captured by value because this function has
    // returned by then.
    driver.StartTimer(8, 300, [path](plat::Window& w, int id) {
        for (plat::Window* top : plat::TopLevelWindows())
            if (auto* chooser = dynamic_cast<plat::FileChooser*>(top)) {
                w.StopTimer(id);
                chooser->name_line()->SetEditText(path);
                chooser->Accept();
                return;
            }
    });
}

TEST_F(SlotsTest, BoardFileRoundTripPlaysWithoutTheBook) {
    Start();
    Play("e2", "e4");
    const std::string saved = Fen();
    const std::string path = (dir / "game.zqd").string();
    ChooseFileLater(actions, path);
    chess->Perform(cmd::kSaveBoardFile);
    // Opened in binary mode so that the line ending is compared as written: a board file is the
    // FEN and one line feed, without the caption line of a slot.
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, saved + "\n");

    Command(cmd::kNewGame);
    ChooseFileLater(actions, path);
    chess->Perform(cmd::kLoadBoardFile);
    EXPECT_EQ(Fen(), saved);
    // A game begun from a loaded position must not use the opening book.
    EXPECT_FALSE(chess->BookAllowed());
    EXPECT_EQ(chess->GetMoveLog().Count(), 0);
}

// The position centre's Black-to-move box follows each position taken in
// whole, so START hands the move to the side the position gives it: LOAD
// with a board file, CURRGAME and opening the centre with the game's own.
// A mate with Black to move is a position like any other, not refused.
TEST_F(SlotsTest, EditorStartsWithTheSideToMoveOfThePositionTakenIn) {
    const std::string after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    const std::string black_mated = "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4";
    const std::string bare_kings = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    enum class Source { kFile, kCurrentGame, kOpening };
    const struct {
        const char* name;
        Source source;
        std::string position;
        bool box_ticked_first;  // by the player, before the position comes in
        // The FEN once START has run. It keeps the castling rights and side to move but drops the
        // en passant square and counts moves afresh: "e3 0 1" becomes "- 0 1", and "0 4" becomes
        // "0 1".
        std::string started;
    } cases[] = {
        {"a file with Black to move", Source::kFile, after_e4, false,
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
        {"a file with Black mated", Source::kFile, black_mated, false,
         "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 1"},
        {"a file with White to move", Source::kFile, bare_kings, true, bare_kings},
        {"the game's, by CURRGAME", Source::kCurrentGame, bare_kings, true, bare_kings},
        {"the game's, at opening", Source::kOpening, after_e4, false,
         "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const std::string path = (dir / "position.zqd").string();
        if (c.source == Source::kFile) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.position << "\n";
        } else {
            // The player is to move, so the engine rests.
            chess->SetOtherSide(c.position.find(" b ") != std::string::npos ? engine::kWhite : engine::kBlack);
            SetPosition(c.position);
        }
        int64_t at = session.Now() + 200;
        // Puts a different position on the editor's board, so that CURRGAME below has something to
        // replace.
        if (c.source == Source::kCurrentGame) at = ClickAt(at, EditorButton(44, 355));  // INITPOS
        // Ticks Black to move by hand; the position that comes in afterwards has White to move and
        // must clear the box again.
        if (c.box_ticked_first) at = ClickAt(at, EditorButton(358, 314));               // BW
        if (c.source == Source::kFile) {
            at = ClickAt(at, EditorButton(278, 391));  // LOAD, then the file chosen
            ChooseFileLater(actions, path);
            // Gives the file dialog time to open, be answered and close before START is clicked.
            at += 1500;
        }
        if (c.source == Source::kCurrentGame) at = ClickAt(at, EditorButton(137, 355));  // CURRGAME
        at = ClickAt(at, EditorButton(118, 391));                                        // START
        // Should START be refused, the centre is closed rather than left open.
        actions.StartTimer(7, static_cast<int>(at + 1000 - session.Now()), [](plat::Window& w, int id) {
            w.StopTimer(id);
            if (auto* editor = DialogDriver::TopAs<CPositionEditDlg>())
                plat::EndModal(*editor, CPositionEditDlg::kClose);
        });
        // Set to 1 beforehand so that the 0 read at the end can only come from a game started in
        // the centre.
        settings.WriteInt("positioncentr", 1);
        Command(cmd::kPositionCentre);
        // The guard timer may still be waiting when START worked; left running, it could close the
        // editor of the next case.
        actions.StopTimer(7);
        EXPECT_EQ(Fen(), c.started);
        EXPECT_EQ(chess->GetOtherSide(), engine::OtherSide(chess->GetBoard().SideToMove()));
        // If the box stayed at White for the mate position, Black's king would be in check with
        // White to move and START would be refused with this text.
        EXPECT_EQ(Notices("The side not to move must not be in check"), 0);
        EXPECT_EQ(settings.ReadInt("positioncentr", 1), 0);  // the game started from the centre
        clock.reset();
        chess.reset();
        // The frame outlives each round, so its notices are emptied to let every case count from
        // zero.
        frame.notices.clear();
    }
}

TEST_F(SlotsTest, BadBoardFileLeavesTheGameAsItWas) {
    Start();
    Play("e2", "e4");
    const std::string before = Fen();
    const int moves = chess->GetMoveLog().Count();
    const std::string bad = (dir / "bad.zqd").string();
    // The ninth white pawn makes 17 white pieces, so the line is well formed but the position is
    // not acceptable.
    std::ofstream(bad, std::ios::binary) << "rnbqkbnr/pppppppp/8/8/8/P7/PPPPPPPP/RNBQKBNR w - - 0 1\n";
    ChooseFileLater(actions, bad);
    chess->Perform(cmd::kLoadBoardFile);
    EXPECT_EQ(Fen(), before);
    EXPECT_EQ(chess->GetMoveLog().Count(), moves);
    EXPECT_EQ(Notices("Bad format in file!"), 1);
}

// Saving a position from the position centre stores the position and
// leaves the game in progress as it was: its moves, board and clock.
TEST_F(SlotsTest, SavingFromThePositionCentreKeepsTheGame) {
    constexpr const char* kEdited = "4k3/8/8/8/8/8/8/4K3 w - - 0 1";
    for (const bool to_slot : {true, false}) {
        SCOPED_TRACE(to_slot ? "QUICSAVE to a position slot" : "SAVE to a board file");
        Start();
        Play("e2", "e4");
        // Lets the engine reply to e2-e4, which is why the log holds two moves and White is to
        // move further down.
        session.RunFor(5000);
        const std::string game = Fen();
        // Taken just before the centre opens. The scheduled clicks last several seconds, and none
        // of that time may be charged to White.
        const int64_t white_used = chess->GameClock().GetUsed(engine::kWhite);
        const std::string path = (dir / "edited.zqd").string();
        int64_t at = session.Now() + 200;
        at = ClickAt(at, EditorButton(240, 355));  // CLEARALL, then the two kings
        at = ClickAt(at, EditorButton(364, 51));
        at = ClickAt(at, Cell("e1"));
        at = ClickAt(at, EditorButton(398, 51));
        at = ClickAt(at, Cell("e8"));
        if (to_slot) {
            at = ClickAt(at, EditorButton(409, 355));  // QUICSAVE: the slots open
            at = PickSlotAt(at + 300, 1);
            // The slot dialog stays open after a save, so it needs its own cancel click, placed
            // late enough for the save to be done.
            ClickAt(at + 2000, kSlotCancel);
        } else {
            ClickAt(at, EditorButton(342, 391));  // SAVE: the file dialog opens
            // The file dialog is answered by the timer while the centre is open; CLOSE follows
            // 3000 later, after the file has been written.
            ChooseFileLater(actions, path);
            ClickAt(at + 3000, EditorButton(397, 391));  // CLOSE
        }
        Command(cmd::kPositionCentre);
        std::string stored;
        if (to_slot) {
            const std::vector<uint8_t> bytes = settings.ReadBinary("board0");
            stored = std::string(bytes.begin(), bytes.end());
            // Cuts off the caption line, leaving the FEN and its line feed, so both ways of saving
            // compare with the same text.
            stored = stored.substr(stored.find('\n') + 1);
        } else {
            std::ifstream file(path, std::ios::binary);
            stored.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        EXPECT_EQ(stored, std::string(kEdited) + "\n");
        EXPECT_EQ(Fen(), game);
        // Starting a game from the edited position would have emptied the log, so the two moves
        // show that the game was left alone.
        EXPECT_EQ(chess->GetMoveLog().Count(), 2);
        EXPECT_EQ(chess->GetMoveLog().Current(), 2);
        EXPECT_EQ(chess->GameClock().GetUsed(engine::kWhite), white_used);
        EXPECT_EQ(chess->GameClock().GetSide(), engine::kWhite);
        EXPECT_TRUE(chess->LocalToMove());
        clock.reset();  // the clock refers to the document
        chess.reset();
    }
}

// The LAST MOVE box shows the last move on the board, and nothing when
// there is none.
TEST_F(SlotsTest, LastMoveBoxFollowsTheBoard) {
    // Every row starts from the same two-move game, runs its action and names the text expected in
    // the box. The number in front counts half-moves, so Black's first move is "2 e7-e5".
    const struct {
        const char* action;
        std::function<void()> act;
        std::string shown;
    } cases[] = {
        {"new game", [this] { Command(cmd::kNewGame); }, ""},
        {"position slot loaded",
         [this] {
             SetCentre(false);
             PickSlotLater(1);
             Command(cmd::kLoadBoard);
         },
         ""},
        {"take-back to the start",
         [this] {
             Command(cmd::kTakeBack);
             Command(cmd::kTakeBack);
         },
         ""},
        {"one move taken back", [this] { Command(cmd::kTakeBack); }, "1 e2-e4"},
        {"taken back and forward",
         [this] {
             Command(cmd::kTakeBack);
             Command(cmd::kForward);
         },
         "2 e7-e5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        Start();
        // Written before any move is made, so loading this slot yields the initial position, which
        // has no last move.
        chess->WriteBoardSlot(0, "Start");
        chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
        Play("e2", "e4");
        Play("e7", "e5");
        // Asserted rather than expected: an action that should empty the box proves nothing unless
        // the box was filled before.
        ASSERT_EQ(frame.info, "2 e7-e5");
        c.act();
        EXPECT_EQ(frame.info, c.shown);
        clock.reset();
        chess.reset();
    }
}

// "slot saved" is shown for a slot written, never for a write that failed.
TEST_F(SlotsTest, SavedNoticeOnlyAfterTheSlotIsWritten) {
    Start();
    chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
    // A game too long for a slot: the knights go out and back.
    const char* const kKnights[][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    // A knight move takes about four characters, three letters and a blank, so by this count the
    // moves alone fill the slot and their numbers push the text over. Every pass has to add a move
    // to the log, or the loop would not end.
    for (int i = 0; chess->GetMoveLog().Count() * 4 < static_cast<int>(kSlotTextLimit); ++i) {
        // The knights are back on their squares after four half-moves, so the same four entries
        // stay legal for any i. The move has to be built from the current board each time.
        const engine::UndoableMove move(chess->GetBoard(), engine::SquareFromText(kKnights[i % 4][0]),
                                        engine::SquareFromText(kKnights[i % 4][1]), engine::kNoPromotion);
        chess->SetCurrentMove(move);
        chess->Perform(cmd::kUserMove);
    }
    std::vector<bool> saved_shown_at_notice;
    // Looks at the picture at the moment of the notice, because by the time the command returns
    // the dialog is gone. A failed assertion leaves only this callback, so the vector would stay
    // empty and fail the check below.
    frame.on_notice = [&](const std::string&) {
        auto* dialog = DialogDriver::TopAs<CSaveSlotDlg>();
        ASSERT_NE(dialog, nullptr);
        ASSERT_FALSE(dialog->image_views.empty());
        saved_shown_at_notice.push_back(dialog->image_views.front()->IsVisible());
    };
    const int64_t at = PickSlotAt(session.Now() + 200, 1);
    ClickAt(at + 2000, kSlotCancel);
    Command(cmd::kSaveGame);
    // Exactly one notice is allowed, and the "slot saved" picture must have been hidden when it
    // appeared.
    EXPECT_EQ(frame.notices, std::vector<std::string>{"Error saving file!"});
    EXPECT_EQ(saved_shown_at_notice, std::vector<bool>{false});
    // The refused game must not leave a shortened text behind in the slot.
    EXPECT_TRUE(settings.ReadBinary("game0").empty());
}

}  // namespace
}  // namespace app::test
