/*
 * Loads and saves positions and games, in the numbered slots of the store or, for positions, in
 * board files. A stored setting decides whether the position commands open the position centre or
 * the slot dialog, and each of the two can lead to the other. A loaded position is read into the
 * board first and then becomes a new game through StartLoadedPosition, while a loaded game is
 * rebuilt by replaying its moves. The slot writers and StoreSlot share one way of reporting a
 * failed save.
 */
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/dialogs/save_slot_dialog.h"
#include "app/document/chess.h"
#include "app/document/slot_text.h"
#include "app/face/clock.h"
#include "app/game_name.h"
#include "engine/fen.h"
#include "platform/dialogs/file_chooser.h"
#include "platform/files/current_directory.h"
#include "platform/ui/message_box.h"

namespace app {
namespace {

constexpr const char* kPositionCentreSetting = "positioncentr";
constexpr const char* kProblemsFolder = "problems";
constexpr const char* kBadFormat = "Bad format in file!";
constexpr const char* kSaveError = "Error saving file!";
// A board file is one FEN line; nothing beyond this is looked at.
constexpr size_t kBoardFileReadLimit = 4096;

plat::FileDialogOptions BoardFileOptions(plat::ChooserMode mode) {
    plat::FileDialogOptions options;
    options.mode = mode;
    options.title = mode == plat::ChooserMode::Save ? "Save Board" : "Load Board";
    options.filter_label = "Board file (*.zqd)";
    options.pattern = "*.zqd";
    options.default_extension = "zqd";
    options.file_name = "*.zqd";
    options.overwrite_prompt = true;
    return options;
}

// The slot a load dialog's result names, or -1 for anything but a slot.
int SlotOfResult(int result) {
    // With kFirstEdit + 2 the slot is 2; kFirstEdit + kSlotCount is one past the last slot and
    // gives -1, as does any result below kFirstEdit.
    const int slot = result - CSaveSlotDlg::kFirstEdit;
    return slot >= 0 && slot < CSaveSlotDlg::kSlotCount ? slot : -1;
}

}  // namespace

bool Chess::MayInterruptConnection() {
    if (!Connected()) return true;
    if (plat::ShowMessageBox("Interrupt Connection?", kGameName, plat::MessageBoxButtons::YesNo) ==
        plat::MessageBoxResult::Yes)
        Net().CloseConnection();
    // The connection is asked again instead of trusting the answer: after "No" it normally still
    // stands and the result is false, but if it ended while the box was open the caller may go on.
    return !Connected();
}

// The stored value is inverted: 0, which is also the default when nothing was stored, means the
// position centre, and 1 means the slot dialog.
bool Chess::SlotsOpenCentre() const { return store_.ReadInt(kPositionCentreSetting, 0) == 0; }

void Chess::SetSlotsOpenCentre(bool centre) { store_.WriteInt(kPositionCentreSetting, centre ? 0 : 1); }

int Chess::RunSlotDialog(const std::string& layout, const std::string& prefix, bool saving) {
    CSaveSlotDlg dialog(layout, Frame().FaceOrigin(), GetMainFrame(), prefix, saving ? this : nullptr, store_);
    return dialog.DoModal();
}

// The caller must have filled the board already. The loaded position may have Black to move, so
// the clock is switched to the board's side after the reset.
void Chess::StartLoadedPosition() {
    ResetGame();
    time_.clock_model.SwitchTo(board.SideToMove());
    InvalidateClock();
    RefreshViews();
}

void Chess::OnLoadBoard() {
    ClearHint();
    if (SlotsOpenCentre()) return OpenPositionCentre();
    const int result = RunSlotDialog("loadboard", "board", false);
    if (result == CSaveSlotDlg::kGamePosition) return OpenPositionCentre();
    const int slot = SlotOfResult(result);
    if (slot < 0) return;
    const std::vector<uint8_t> bytes = store_.ReadBinary(SlotName("board", slot));
    // An empty slot ends the command without a message, and the current game goes on.
    if (bytes.empty()) return;
    if (!ReadPositionSlot(bytes, board)) {
        // A bad slot costs the game on the board nothing.
        ShowStatus(kBadFormat);
        return;
    }
    StartLoadedPosition();
    SetSlotsOpenCentre(false);
}

void Chess::OnSaveBoard() {
    if (SlotsOpenCentre()) return OpenPositionCentre();
    SavePositionToSlots(board);
}

// Lends the position to WriteBoardSlot through slot_position_ for as long as the dialog is open.
// The position may be a local of the caller, so the pointer must not outlive this call.
void Chess::SavePositionToSlots(const engine::Board& position) {
    const engine::Board* before = slot_position_;
    slot_position_ = &position;
    const int result = RunSlotDialog("saveboard", "board", true);
    // Put back before the position centre can open, since a save started there comes through here
    // again. The earlier value is restored, not null, so nested calls keep their own position.
    slot_position_ = before;
    if (result == CSaveSlotDlg::kGamePosition) return OpenPositionCentre();
    if (result != tk::IDCANCEL) SetSlotsOpenCentre(false);
}

void Chess::OnSaveGame() { RunSlotDialog("save", "game", true); }

void Chess::OnLoadGame() {
    ClearHint();
    const int slot = SlotOfResult(RunSlotDialog("load", "game", false));
    if (slot < 0) return;
    const std::vector<uint8_t> bytes = store_.ReadBinary(SlotName("game", slot));
    if (bytes.empty()) return;
    // A game slot is replayed from the standard starting position. From here on the old game is
    // given up, which is why the cancelled dialog and the empty slot are dealt with above.
    board.SetInitialPosition();
    move_log.Clear();
    ReplaceHistory();
    const GameReplay replay = ReplayGameSlot(bytes);
    for (size_t i = 0; i < replay.moves.size(); ++i) {
        // The same order as in ApplyMove: the move is built on the position before it, and the
        // history takes the board after it.
        const engine::UndoableMove move(board, replay.moves[i]);
        move_log.Add(move, replay.move_texts[i]);
        board.DoMove(move);
        History().Add(board, move);
    }
    if (!replay.bad_token.empty()) {
        ShowStatus("Illegal or invalid move: " + replay.bad_token);
        move_log.Clear();
    }
    MoveLogChanged();
    // The time-control states carry on: only the game's moves were replaced.
    ResetPlayState();
    session_.other_side = engine::kBlack;
    // The side follows from the moves replayed: after three single moves it is Black's turn.
    time_.clock_model.SwitchTo(board.SideToMove());
    RefreshViews();
}

bool Chess::StoreSlot(const std::string& name, const std::optional<std::string>& text) {
    // A missing text is tested first, so its size is read only when there is one. Text over the
    // limit is refused before the store is touched, and a nonzero result from the store counts as
    // failure.
    if (!text || text->size() > kSlotTextLimit ||
        store_.WriteBinary(name, {reinterpret_cast<const uint8_t*>(text->data()), text->size()}) != 0) {
        ShowStatus(kSaveError);
        return false;
    }
    return true;
}

bool Chess::WriteBoardSlot(int slot, const std::string& caption) {
    if (slot < 0 || slot >= CSaveSlotDlg::kSlotCount) return false;
    // Without a position lent by SavePositionToSlots, the board of the game is saved.
    return StoreSlot(SlotName("board", slot),
                     PositionSlotText(StoredCaption(caption), slot_position_ ? *slot_position_ : board));
}

bool Chess::WriteGameSlot(int slot, const std::string& caption) {
    if (slot < 0 || slot >= CSaveSlotDlg::kSlotCount) return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    GameSlotHeader header;
    header.caption = StoredCaption(caption);
    // The C library counts years from 1900 and months from 0, so March 2024 arrives as 124 and 2.
    header.year = local.tm_year + 1900;
    header.month = local.tm_mon + 1;
    header.day = local.tm_mday;
    header.engine_plays_white = session_.other_side == engine::kWhite;
    std::vector<std::string> texts;
    for (const engine::LogEntry& entry : move_log.Entries()) texts.push_back(entry.Text());
    return StoreSlot(SlotName("game", slot), GameSlotText(header, texts));
}

void Chess::LoadBoardFile() {
    const std::optional<std::string> path = plat::RunFileDialog(BoardFileOptions(plat::ChooserMode::Open));
    if (!path || path->empty()) return;
    std::ifstream file(*path, std::ios::binary);
    std::string line(kBoardFileReadLimit, '\0');
    // If the file could not be opened, nothing is read and gcount() is 0, so it ends up in the
    // same branch as an empty file. A file of 60 bytes fails to fill the buffer, but the line is
    // still cut to exactly those 60.
    file.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<size_t>(file.gcount()));
    if (line.empty()) {
        // Nothing read: the game goes on untouched.
        ShowStatus("Can't read " + *path);
        return;
    }
    if (!ReadBoardFileText(line, board)) {
        ShowStatus(kBadFormat);
        return;
    }
    StartLoadedPosition();
    engine_.book_allowed = false;
}

void Chess::LoadProblemFile() {
    // The current folder is the game's again afterwards, whether or not
    // "problems" could be entered.
    plat::CurrentDirectoryGuard keep;
    plat::SetCurrentDirectory(kProblemsFolder);
    Perform(cmd::kLoadBoardFile);
}

void Chess::SaveBoardFile(const engine::Board& position) {
    const std::optional<std::string> path = plat::RunFileDialog(BoardFileOptions(plat::ChooserMode::Save));
    if (!path || path->empty()) return;
    std::ostringstream text;
    engine::WriteFen(text, position);
    // Written beside the file and renamed over it, so a failed write never
    // destroys the board file that was there.
    const std::string temporary = *path + ".part";
    bool written = false;
    {
        // The inner scope closes the file before it is renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text.str();
        // Flushed before the state is tested: an error in writing buffered text would otherwise
        // appear only when the destructor closes the file, where it goes unnoticed.
        file.flush();
        written = static_cast<bool>(file);
    }
    if (written) written = std::rename(temporary.c_str(), path->c_str()) == 0;
    if (!written) {
        std::remove(temporary.c_str());
        plat::ShowMessageBox(kSaveError, "Save Board");
    }
}

}  // namespace app
