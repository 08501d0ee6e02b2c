/*
 * Lists the skin packs that offer each of three parts, draws a preview of the selected one and
 * stores the choices on confirmation. The constructor reads the stored names; the view line then
 * scans the packs, matches them with those names, turns on a radio button and creates the preview
 * window. Each part has a name list, a preview list and one index, reached together through
 * Part(), so scanning, stepping and drawing share their code. Previews are drawn on first use and
 * kept until the next scan.
 */
#include "app/dialogs/skins_dialog.h"

#include <iterator>
#include <sstream>

#include "app/board/display.h"
#include "app/board/skin_pictures.h"
#include "platform/files/path_resolution.h"
#include "toolkit/environment.h"
#include "toolkit/files/file_list.h"

namespace app {
namespace {

constexpr int kShadow = 1;
constexpr const char* kSkinFolder = "skin\\";
constexpr const char* kPartTexts[3] = {"BOARD", "PLAIN", "VOLUME"};
constexpr const char* kPartSetting = "skindlg";
constexpr int kPartCount = 3;
// Pawn, knight, bishop, rook, queen, king.
constexpr const char* kPieceWords[] = {"PESHKA", "HORSE", "SLON", "LADYA", "FERS", "KOROL"};
// A preview larger than this comes from a broken script.
constexpr int kMaxPreviewSide = 1024;

// Where a row of pieces starts, its step, and the two rows' name prefixes.
struct PieceRows {
    const char* black;
    const char* white;
    const char* mask;
    tk::Point black_at;
    tk::Point white_at;
    int step;
};
constexpr PieceRows kFlatRows{"BP", "WP", "MP", {34, 23}, {14, 28}, 54};
constexpr PieceRows kVolumeRows{"BV", "WV", "MV", {30, 10}, {10, 30}, 50};
constexpr int kFlatBoxWidth = 54;
constexpr int kOpaque = 255;

// Turns a part id into an array index: 2002 gives 2. The id must be in range already, since a
// smaller one would wrap to a huge size_t.
size_t Slot(int part) { return static_cast<size_t>(part - CSkinsDlg::kBoardPart); }
bool IsPart(int id) { return id >= CSkinsDlg::kBoardPart && id < CSkinsDlg::kBoardPart + kPartCount; }

// A piece box from the row's first picture (w x h).
tk::Size FlatBox(int w, int h) { return {kFlatBoxWidth, kFlatBoxWidth * h / w}; }
// The quotient h / w is a whole number, so the height grows in steps of 22: a 50 x 120 picture
// gives 22 * 2 + 44 = 88, and a width of 88 * 50 / 120 = 36.
tk::Size VolumeBox(int w, int h) {
    const int height = 22 * (h / w) + 44;
    return {height * w / h, height};
}

void Composite(const tk::CSkinImage& piece, tk::CSkinImage& onto, tk::Point at, tk::Size box) {
    tk::Rect rect = tk::Rect::FromSize(at, box);
    piece.CompositeOnto(onto, rect, kOpaque);
}

// Draws one row of six pieces; false when a picture is missing or bad.
bool DrawRow(SkinPictures& pictures, const PieceRows& rows, const char* prefix, tk::Point at, bool flat,
             tk::CSkinImage& onto) {
    tk::Size box;
    for (size_t i = 0; i < std::size(kPieceWords); ++i) {
        tk::CSkinImage piece;
        const std::string word = kPieceWords[i];
        // Both rows use the same masks: "BPPESHKA" and "WPPESHKA" each go with "MPPESHKA". A
        // failure ends the row but leaves the pieces already drawn.
        if (!pictures.Masked(piece, prefix + word, rows.mask + word, kOpaque)) return false;
        piece.SwapRedBlue();  // masked pictures hold red first, the preview blue first
        const int w = piece.GetWidth(), h = piece.GetHeight();
        // The first piece fixes the box for the whole row, so all six get the same size whatever
        // their own pictures measure.
        if (i == 0) box = flat ? FlatBox(w, h) : VolumeBox(w, h);
        Composite(piece, onto, at + tk::Point{static_cast<int>(i) * rows.step, 0}, box);
    }
    return true;
}

}  // namespace

std::optional<plat::ResourcePack> OpenSkinPack(const std::string& name) {
    if (!SkinNameStaysInFolder(name)) return std::nullopt;
    const std::string stored = kSkinFolder + name;
    if (!plat::FileExists(stored)) return std::nullopt;
    try {
        return plat::ResourcePack::FromFile(plat::ResolvePath(stored));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

CSkinsDlg::CSkinsDlg(plat::Window* parent, tk::Point face_origin, plat::SettingsStore& settings)
    : CSkinDialog("skins", face_origin, parent, false, kShadow), settings_(settings) {
    for (int part = 0; part < kPartCount; ++part)
        stored_[static_cast<size_t>(part)] = settings_.ReadString(kSkinSettings[part], kDefaultSkin);
}

// Hands out references, not copies: a write to names, index or previews through the result changes
// the dialog's own fields.
CSkinsDlg::PartList CSkinsDlg::Part(int part) {
    switch (part) {
    case kPlainPart: return {plain_names, plain_index, previews[1]};
    case kVolumePart: return {volume_names, volume_index, previews[2]};
    default: return {board_names, board_index, previews[0]};
    }
}

const std::vector<std::string>& CSkinsDlg::NamesOf(int part) const {
    return part == kPlainPart ? plain_names : part == kVolumePart ? volume_names : board_names;
}

int CSkinsDlg::IndexOf(int part) const {
    return part == kPlainPart ? plain_index : part == kVolumePart ? volume_index : board_index;
}

std::string CSkinsDlg::ChosenName(int part) const {
    if (!IsPart(part)) part = kBoardPart;
    const auto& names = NamesOf(part);
    const int index = IndexOf(part);
    if (names.empty() || index < 0 || index >= static_cast<int>(names.size())) return stored_[Slot(part)];
    return names[static_cast<size_t>(index)];
}

int CSkinsDlg::ShownPart() const {
    for (int part = kBoardPart; part < kBoardPart + kPartCount; ++part)
        if (GetButtonState(part) == 1) return part;
    return kBoardPart;
}

// Every pack below "skin", named by its path there in capitals; a pack that
// cannot be read is left out. A stored name selects its entry only when it
// is spelt exactly as listed.
void CSkinsDlg::ScanSkins() {
    tk::CFileList files;
    files.ScanFolder(kSkinFolder, "DLL");
    const size_t prefix = std::string(kSkinFolder).size();
    for (int part = kBoardPart; part < kBoardPart + kPartCount; ++part) {
        PartList list = Part(part);
        list.names.clear();
        list.previews.clear();
        // Entry 0 stays selected when no listed name equals the stored one.
        list.index = 0;
    }
    for (const auto& item : files.items) {
        const std::string path = item->GetPath();
        if (path.size() <= prefix) continue;
        const std::string name = path.substr(prefix);
        const auto pack = OpenSkinPack(name);
        if (!pack) continue;
        for (int part = kBoardPart; part < kBoardPart + kPartCount; ++part) {
            // A pack joins the list of each part it has a TXT resource for, so one pack can stand
            // in several lists.
            if (!pack->Find("TXT", plat::ResourceId(kPartTexts[Slot(part)]))) continue;
            PartList list = Part(part);
            // Before the push_back the size is the position this name is about to get. The
            // previews grow in step with the names, so one index serves both.
            if (name == stored_[Slot(part)]) list.index = static_cast<int>(list.names.size());
            list.names.push_back(name);
            list.previews.emplace_back();
        }
    }
}

void CSkinsDlg::OnViewLine(const std::string& rest) {
    std::istringstream in(rest);
    tk::Rect rect;
    if (!(in >> rect.left >> rect.top >> rect.right >> rect.bottom)) return;
    // Scanning comes before the size check, so a rectangle of unusable size still leaves filled
    // lists to confirm, only without a preview window.
    ScanSkins();
    preview_size = {rect.Width(), rect.Height()};
    const auto fits = [](int side) { return side > 0 && side <= kMaxPreviewSide; };
    if (!fits(preview_size.width) || !fits(preview_size.height)) return;
    // Must be filled before LoadPreview() runs, which returns it for an empty list and copies it
    // as the background of each drawing.
    empty_preview_.FillColor(preview_size.width, preview_size.height, kPreviewColour);
    int part = settings_.ReadInt(kPartSetting, kBoardPart);
    if (!IsPart(part)) part = kBoardPart;  // any other value would check no radio button
    SetButtonState(part, 1);
    view = plat::CreateOwnedWindow<tk::CImgView>([&](tk::CImgView& preview) {
        preview.SetImage(LoadPreview(part));
        return preview.Create(rect.TopLeft(), this, kPreviewId);
    });
    if (view) image_views.push_back(view);
}

// A preview is made once per pack and kept while the dialog is open.
const tk::CSkinImage& CSkinsDlg::LoadPreview(int part) {
    PartList list = Part(part);
    if (list.names.empty()) return empty_preview_;
    auto& slot = list.previews[static_cast<size_t>(list.index)];
    if (slot) return *slot;
    // Starting from the background means that a pack that fails still fills its slot, so it is not
    // read again and its error is not repeated at each visit.
    tk::CSkinImage picture = empty_preview_;
    const std::string& name = list.names[static_cast<size_t>(list.index)];
    if (const auto pack = OpenSkinPack(name)) {
        SkinPictures pictures(*pack, part == kBoardPart ? kMaxBoardPictureSide : kMaxSpritePictureSide);
        if (part == kBoardPart) {
            tk::CSkinImage board;
            if (pictures.Colour(board, "BOARDPREVIEW")) Composite(board, picture, {0, 0}, board.GetSize());
        } else {
            const bool flat = part == kPlainPart;
            const PieceRows& rows = flat ? kFlatRows : kVolumeRows;
            // White is drawn over black, as the rows start only 5 (flat) or 20 (volume) pixels
            // apart in height. A failed black row skips the white one.
            if (DrawRow(pictures, rows, rows.black, rows.black_at, flat, picture))
                DrawRow(pictures, rows, rows.white, rows.white_at, flat, picture);
        }
        if (!pictures.ok()) tk::ShowMessageBox("Damaged skin " + name + ": " + pictures.error());
    }
    slot = std::move(picture);
    return *slot;
}

void CSkinsDlg::ShowPreview(int part) {
    if (!view) return;
    view->SetImage(LoadPreview(part));
    view->Redraw();
}

int CSkinsDlg::OnButton(const std::string& button_name, int command_id) {
    if (button_name == "SKINOK") {
        Confirm();
        return 0;
    }
    if (button_name == "SKINCANCEL") return 0;
    const int step = button_name == "UP" ? 1 : button_name == "DOWN" ? -1 : 0;
    int part = ShownPart();
    int result = 1;
    // ShownPart() can still name the previously checked button here, so a radio press takes its
    // part from the command id.
    if (IsPart(command_id)) {
        // A radio button: the dialog base still checks it.
        part = command_id;
        result = 0;
    }
    PartList list = Part(part);
    const int count = static_cast<int>(list.names.size());
    // Adding count keeps the sum from going negative: with three packs, DOWN from 0 gives (0 - 1 +
    // 3) % 3 = 2 and UP from 2 gives 6 % 3 = 0. An empty list must skip this, or it would divide
    // by zero.
    if (count > 0) list.index = (list.index + step + count) % count;
    ShowPreview(part);
    return result;
}

int CSkinsDlg::OnOkHook() {
    Confirm();
    return 0;
}

// A part no pack offers keeps its stored setting.
void CSkinsDlg::Confirm() {
    settings_.WriteInt(kPartSetting, ShownPart());
    for (int part = kBoardPart; part < kBoardPart + kPartCount; ++part)
        if (!NamesOf(part).empty()) settings_.WriteString(kSkinSettings[Slot(part)], ChosenName(part));
}

void CSkinsDlg::OnDestroy() {
    // Cleared first, so that ShowPreview() does nothing once the window is being destroyed.
    view = nullptr;
    CSkinDialog::OnDestroy();
}

}  // namespace app
