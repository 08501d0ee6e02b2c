#pragma once
// A small synthetic skin pack with solid colours, written into a "skin"
// folder of a temporary current directory, so board view tests can probe
// pixels and load skins exactly as the game does.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/board/display.h"
#include "app/board/perspective_scale.h"
#include "app/face/clock.h"
#include "app/face/main_frame.h"
#include "jpeg_fixture.h"
#include "platform/files/current_directory.h"
#include "platform/resources/pack_writer.h"
#include "platform/ui/window_system.h"
#include "temp_dir.h"

namespace app::test {

// The perspective board of the view's worked numbers.
inline constexpr int kCorners[8] = {100, 50, 500, 50, 20, 450, 580, 450};
inline constexpr double kNearSpeed = 1.0;
inline constexpr double kFarSpeed = 0.6;
inline constexpr int kCellMaskSide = 16;

// Colours of the synthetic pictures.
inline constexpr uint32_t kFlatBoardColour = 0x605030;
inline constexpr uint32_t kFlatTurnedColour = 0x506030;
inline constexpr uint32_t kPerspectiveColour = 0x304050;
inline constexpr uint32_t kPerspectiveTurnedColour = 0x305040;
inline constexpr uint32_t kLookColours[3] = {0xFF0000, 0x00FF00, 0x0000FF};

// Sprite i (Black pawn 0 ... White king 11) has its own colour.
inline uint32_t SpriteColour(int i) { return static_cast<uint32_t>((40 + i * 16) << 16 | (220 - i * 12) << 8 | 60); }
inline uint32_t ReflectionColour(int i) { return SpriteColour(i) ^ 0x808080; }

inline std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Top-left of the 16 x 16 highlight cell centred on display cell (row, column).
inline void CellCorner(int row, int column, int& x, int& y) {
    CPerspectiveScale scale;
    scale.Set(kFarSpeed, kNearSpeed);
    const double s = scale.Forward((row - 0.5) / 8);
    const double left = kCorners[0] * (1 - s) + kCorners[4] * s;
    const double right = kCorners[2] * (1 - s) + kCorners[6] * s;
    x = static_cast<int>(left + (column - 0.5) * (right - left) / 8) - kCellMaskSide / 2;
    y = static_cast<int>(kCorners[1] + (kCorners[5] - kCorners[1]) * s) - kCellMaskSide / 2;
}

inline std::string SyntheticBoardText() {
    std::string t = "perspective B3";
    for (int v : kCorners) t += " " + std::to_string(v);
    t += " 1.0 0.6\r\nflat B2 20 20 420 420\r\noutline 100 50 500 50 580 450 20 450\r\n"
         "flatlooks L1 L2 L3 LM\r\nlooks P1 P2 P3\r\n";
    for (int i = 0; i < 64; ++i) {
        int x = 0, y = 0;
        CellCorner(8 - i / 8, i % 8 + 1, x, y);
        t += "CM " + std::to_string(x) + " " + std::to_string(y) + "\r\n";
    }
    return t;
}

inline std::string SyntheticPlainText() {
    std::string t;
    for (int i = 0; i < 12; ++i) t += "p" + std::to_string(i) + " F" + std::to_string(i) + " FM\r\n";
    return t;
}

// Pieces 20 x 40 standing on (10, 38), kings 30 x 70 on (15, 68);
// reflections hanging from the top middle; shadows 30 x 10 centred.
inline bool IsKing(int sprite) { return sprite % 6 == 5; }
inline std::string SyntheticVolumeText(const std::string& scales = "1.0 0.75") {
    std::string t = scales + "\r\n";
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        if (IsKing(i))
            t += "v" + n + " V" + n + " KM R" + n + " KM SM 15 68 15 2 15 5\r\n";
        else
            t += "v" + n + " V" + n + " VM R" + n + " VM SM 10 38 10 2 15 5\r\n";
    }
    return t;
}

struct PackParts {
    std::string board = SyntheticBoardText();
    std::string plain = SyntheticPlainText();
    std::string volume = SyntheticVolumeText();
};

inline std::vector<plat::PackInput> SyntheticPackInputs(const PackParts& parts = {}) {
    using tk::test::GreyJpeg;
    using tk::test::SolidJpeg;
    std::vector<plat::PackInput> in;
    auto jpeg = [&](const std::string& name, std::vector<uint8_t> bytes) { in.push_back({"JPEG", name, bytes}); };
    if (!parts.board.empty()) in.push_back({"TXT", std::string("BOARD"), Bytes(parts.board)});
    if (!parts.plain.empty()) in.push_back({"TXT", std::string("PLAIN"), Bytes(parts.plain)});
    if (!parts.volume.empty()) in.push_back({"TXT", std::string("VOLUME"), Bytes(parts.volume)});
    jpeg("B3", SolidJpeg(600, 500, kPerspectiveColour));
    jpeg("B3_", SolidJpeg(600, 500, kPerspectiveTurnedColour));
    jpeg("B2", SolidJpeg(600, 500, kFlatBoardColour));
    jpeg("B2_", SolidJpeg(600, 500, kFlatTurnedColour));
    for (int i = 0; i < 3; ++i) {
        jpeg("L" + std::to_string(i + 1), SolidJpeg(440, 440, kLookColours[i]));
        jpeg("P" + std::to_string(i + 1), SolidJpeg(600, 500, kLookColours[i]));
    }
    jpeg("LM", GreyJpeg(50, 50, 255));
    jpeg("CM", GreyJpeg(kCellMaskSide, kCellMaskSide, 255));
    jpeg("FM", GreyJpeg(50, 50, 255));
    jpeg("VM", GreyJpeg(20, 40, 255));
    jpeg("KM", GreyJpeg(30, 70, 255));
    jpeg("SM", GreyJpeg(30, 10, 0));
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        jpeg("F" + n, SolidJpeg(50, 50, SpriteColour(i)));
        const int w = IsKing(i) ? 30 : 20, h = IsKing(i) ? 70 : 40;
        jpeg("V" + n, SolidJpeg(w, h, SpriteColour(i)));
        jpeg("R" + n, SolidJpeg(w, h, ReflectionColour(i)));
    }
    return in;
}

// A temporary current directory with a "skin" folder; the previous current
// directory comes back at the end.
class SkinFolder {
public:
    SkinFolder() {
        std::filesystem::create_directories(root_ / "skin");
        plat::SetCurrentDirectory(root_.string());
    }
    ~SkinFolder() { plat::SetCurrentDirectory(previous_); }
    SkinFolder(const SkinFolder&) = delete;
    SkinFolder& operator=(const SkinFolder&) = delete;

    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        const auto path = root_ / "skin" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WritePack(const std::string& relative, const std::vector<plat::PackInput>& inputs) const {
        Write(relative, plat::WritePack(inputs));
    }
    // The delivered default pack, copied in.
    void AddDefaultPack() const {
        std::filesystem::copy_file(std::string(QV_SKIN_DIR) + "/skin01.dll", root_ / "skin" / "skin01.dll");
    }
    const std::filesystem::path& Root() const { return root_; }

private:
    std::string previous_ = plat::CurrentDirectory();
    TempDir temp_;
    std::filesystem::path root_ = temp_.path();
};

// The frame with its real face and a real board view (stored in `board`),
// its clock stopped; null when the face cannot be built.
inline std::unique_ptr<CMainFrame> MakeFaceWithBoard(plat::SettingsStore& settings, Chess& document, Display*& board) {
    auto make_board = [&](plat::Window& f, std::string_view line, plat::Point origin) -> plat::ViewWindow* {
        board = Display::CreateForFrame(&settings, f, document, line, origin);
        return board;
    };
    auto frame = std::make_unique<CMainFrame>(settings, document, make_board);
    if (!frame->CreateFrame(plat::DesktopSize()) || !board) return nullptr;
    frame->clock_view()->StopTicking();
    return frame;
}

}  // namespace app::test
