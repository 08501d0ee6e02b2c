// The program's own pack holds every script the face, the glyph font, the
// notice popup and the thinking animation read, every picture those scripts
// name, at the sizes the game's layout depends on, and the sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "pack_reading.h"
#include "platform/resources/program_resources.h"

namespace {

using art_test::Lines;
using art_test::PictureSize;
using art_test::Size;
using art_test::Text;
using art_test::Words;

const plat::ResourcePack& Pack() { return plat::ProgramResources(); }

struct Rect {
    int left, top, right, bottom;
    bool Overlaps(const Rect& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

TEST(ProgramPack, EveryScriptUsesCrLfLineEndsOnly) {
    for (const char* name : {"BUTTONS", "DIGITS", "message", "anim"}) {
        const std::string text = Text(Pack(), name);
        ASSERT_FALSE(text.empty()) << name;
        for (size_t i = 0; i < text.size(); ++i) {
            const bool lone_lf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
            const bool lone_cr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
            EXPECT_FALSE(lone_lf || lone_cr) << name << " byte " << i;
        }
        // The face reader skips the two characters after the last line's numbers.
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    }
}

// The face script as delivered, byte for byte: its readers skip fixed
// character counts, and the frame needs exactly these six views.
constexpr const char* kFaceScript =
    "face FACE2D\r\n"
    "jbut NEW_GAME 2010 696 160\r\njbut LOAD_GAME 2008 696 174\r\njbut SAVE_GAME 2012 696 189\r\n"
    "jbut EXIT 2000 696 203\r\njbut UNDO_MOVE 2046 696 431\r\njbut REDO_MOVE 2047 696 445\r\n"
    "jbut HILIGHT 2055 696 479\r\njbut SHOW_HINT 2004 696 493\r\njbut ACCEPT 2040 696 493\r\n"
    "jbut ANOTHER 2041 696 507\r\njbut PREFERENCES 2051 44 241\r\njbut SEARCH 2042 44 255\r\n"
    "jbut NETWORK 2014 44 270\r\njbut SOUND_FX 2053 44 284\r\njbut VISUAL_FX 2060 44 299\r\n"
    "jbut 2D_3D_VIEW 2050 44 339\r\njbut SKINS 2054 44 353\r\njbut ROTATE_BOARD 2029 44 367\r\n"
    "jbut SERVER 2058 44 401\r\njbut PAUSE 2052 44 442\r\njbut RULES_HELP 2056 44 481\r\n"
    "display 148 11 1 board\r\nlog 659 237 798 421 digits\r\nclock 70 12 150 28 675 12 755 28 digits\r\n"
    "figs 52 548 394 570 400 548 774 570\r\nblink anim\r\ninfo 77 112 142 134 digits\r\n";

TEST(ProgramPack, FaceScriptBuildsTheFaceItsPicturesFit) {
    EXPECT_EQ(Text(Pack(), "BUTTONS"), kFaceScript);
    const auto lines = Lines(Text(Pack(), "BUTTONS"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "face FACE2D");
    EXPECT_EQ(PictureSize(Pack(), "face2d"), (Size{800, 600}));
    const Rect face{0, 0, 800, 600};
    // The board view at (148, 11), sized by the default skin's flat board picture.
    const auto board_line = Words(Lines(Text(art_test::SkinPack(), "BOARD"))[1]);
    const Size flat = PictureSize(art_test::SkinPack(), board_line[1]);
    const Rect board{148, 11, 148 + flat.width, 11 + flat.height};
    const Rect log{659, 237, 798, 421}, figs{52, 548, 774, 570};
    EXPECT_FALSE(board.Overlaps(log) || board.Overlaps(figs)) << "the board view covers other panels";

    std::map<std::string, int> views;
    std::vector<std::pair<std::string, Rect>> buttons;
    for (const auto& line : lines) {
        const auto w = Words(line);
        ASSERT_FALSE(w.empty());
        if (w[0] == "jbut") {
            ASSERT_EQ(w.size(), 5u) << line;
            const Size pressed = PictureSize(Pack(), w[1]);
            const Size normal = PictureSize(Pack(), w[1] + "_");
            ASSERT_GT(pressed.width, 0) << w[1];
            // The window takes its width from NAME and its height from NAME_.
            EXPECT_EQ(pressed, normal) << w[1];
            const int x = std::stoi(w[3]), y = std::stoi(w[4]);
            const Rect r{x, y, x + pressed.width, y + pressed.height};
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= face.right && r.bottom <= face.bottom) << w[1];
            EXPECT_FALSE(r.Overlaps(board)) << w[1] << " lies under the board";
            buttons.emplace_back(w[1], r);
        } else if (w[0] != "face") {
            ++views[w[0]];
        }
    }
    EXPECT_EQ(buttons.size(), 21u);
    // Only ACCEPT shares its place, with SHOW_HINT, which it replaces.
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const bool pair = std::set<std::string>{buttons[i].first, buttons[j].first} ==
                              std::set<std::string>{"SHOW_HINT", "ACCEPT"};
            EXPECT_EQ(buttons[i].second.Overlaps(buttons[j].second), pair)
                << buttons[i].first << " and " << buttons[j].first;
        }
    // Exactly six views, or the frame refuses to start.
    EXPECT_EQ(views, (std::map<std::string, int>{
                         {"display", 1}, {"log", 1}, {"clock", 1}, {"figs", 1}, {"blink", 1}, {"info", 1}}));
}

TEST(ProgramPack, GlyphStripMatchesItsOffsets) {
    const auto lines = Lines(Text(Pack(), "DIGITS"));
    ASSERT_EQ(lines.size(), 28u);
    EXPECT_EQ(Words(lines[0]), (std::vector<std::string>{"digits", "digits_"}));
    const Size strip = PictureSize(Pack(), "digits");
    EXPECT_EQ(strip, (Size{241, 16}));
    EXPECT_EQ(PictureSize(Pack(), "digits_"), strip);

    const char* expected =
        "A0 B10 C20 D30 E40 F49 G57 H67 176 284 393 4102 5111 6120 7128 8137 9146 0155 "
        "-164 :171 O178 *186 X196 =205 N214 R223 Q232 ";
    std::string got;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto w = Words(lines[i]);
        ASSERT_EQ(w.size(), 2u) << lines[i];
        got += w[0] + w[1] + " ";
    }
    EXPECT_EQ(got, expected);

    // Each glyph has ink, and none in the column just left of the next
    // glyph's offset, which the font never draws: ink there would be cut off.
    auto mask = art_test::Picture(Pack(), "digits_");
    ASSERT_TRUE(mask);
    std::vector<int> offsets;
    for (size_t i = 1; i < lines.size(); ++i) offsets.push_back(std::stoi(Words(lines[i])[1]));
    offsets.push_back(strip.width);
    // The pen moves six pixels a character, so ink past a glyph's sixth
    // column runs into the next character and spaces the text unevenly.
    constexpr int kAdvance = 6;
    for (size_t j = 0; j + 1 < offsets.size(); ++j) {
        int ink = 0, cut = 0, beyond = 0;
        for (int y = 0; y < mask->height(); ++y) {
            for (int x = offsets[j]; x < offsets[j + 1] - 1; ++x) {
                ink += mask->at(x, y, 1) > 128;
                beyond += x >= offsets[j] + kAdvance && mask->at(x, y, 1) > 40;
            }
            cut += mask->at(offsets[j + 1] - 1, y, 1) > 40;
        }
        EXPECT_GT(ink, 3) << "glyph " << j;
        EXPECT_EQ(cut, 0) << "glyph " << j << " reaches the column that is never drawn";
        EXPECT_EQ(beyond, 0) << "glyph " << j << " is wider than the pen's advance";
    }
}

TEST(ProgramPack, PopupAnimationIndicatorsAndThumbsHaveTheirSizes) {
    EXPECT_EQ(Lines(Text(Pack(), "message")),
              (std::vector<std::string>{"face message 236 178", "static msg 35 3 342 10 45 255 0"}));
    EXPECT_EQ(Lines(Text(Pack(), "anim")),
              (std::vector<std::string>{"animation 2 43", "anim002", "anim003", "anim004"}));
    const struct {
        const char* name;
        Size size;
    } pictures[] = {
        {"message", {355, 32}}, {"anim002", {144, 13}}, {"anim003", {144, 13}}, {"anim004", {144, 13}},
        {"whiteai", {62, 54}},  {"blackai", {62, 54}},  {"whitepl", {62, 54}},  {"blackpl", {62, 54}},
        {"whitenet", {62, 54}}, {"blacknet", {62, 54}},
    };
    for (const auto& p : pictures) EXPECT_EQ(PictureSize(Pack(), p.name), p.size) << p.name;

    // The popup writes its line, centred on the static, on rows 11 to 20 of
    // the plaque: the plaque's dark band must lie under all of it.
    auto plaque = art_test::Picture(Pack(), "message");
    ASSERT_TRUE(plaque);
    for (int y = 11; y <= 20; ++y)
        for (int x = 40; x <= 336; ++x) {
            const int light = plaque->at(x, y, 1) + plaque->at(x, y, 2) + plaque->at(x, y, 3);
            ASSERT_LT(light, 3 * 40) << "the popup's line would fall off the band at " << x << ", " << y;
        }

    // The list box's bar is 18 pixels wide and its thumb 6 high.
    const Size bar = PictureSize(Pack(), "SCROLL_BAR");
    EXPECT_EQ(bar.height, 6);
    EXPECT_TRUE(bar.width > 0 && bar.width <= 18);

    // Bitmap 145: 13 x 4 at 8 bits with a palette, bottom-up rows.
    const auto bmp = Pack().FindBytes("BITMAP", plat::ResourceId(145));
    ASSERT_GE(bmp.size(), 54u);
    int32_t width, height;
    uint16_t bits;
    std::memcpy(&width, bmp.data() + 18, 4);
    std::memcpy(&height, bmp.data() + 22, 4);
    std::memcpy(&bits, bmp.data() + 28, 2);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(width, 13);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(bits, 8);
}

// A playable RIFF/WAVE: PCM, mono or stereo, with a data chunk of whole samples.
double WaveSeconds(std::span<const uint8_t> b) {
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return -1;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size;
        std::memcpy(&size, b.data() + at + 4, 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            std::memcpy(&format, b.data() + at + 8, 2);
            std::memcpy(&channels, b.data() + at + 10, 2);
            std::memcpy(&rate, b.data() + at + 12, 4);
            std::memcpy(&bits, b.data() + at + 22, 2);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (format != 1 || channels == 0 || bits != 16 || rate == 0 || at + 8 + size > b.size()) return -1;
            return static_cast<double>(size) / (channels * 2) / rate;
        }
        at += 8 + size + (size & 1);
    }
    return -1;
}

TEST(ProgramPack, MoveSoundsReminderAndEverySpokenMoveArePlayable) {
    std::vector<int> ids = {997, 998, 800, 999};
    for (int type = 1; type <= 6; ++type) {
        ids.push_back(1500 + type);      // moving piece, or a captured Black piece
        ids.push_back(1500 + 8 + type);  // captured White piece
    }
    for (int square = 0; square < 64; ++square) {
        ids.push_back(1000 + square);
        ids.push_back(1100 + square);
    }
    for (int id : ids) {
        const double seconds = WaveSeconds(Pack().FindBytes("WAVE", plat::ResourceId(id)));
        // Sounds play one after another: each must be short.
        EXPECT_TRUE(seconds > 0.05 && seconds < 1.5) << "WAVE " << id << ": " << seconds << " s";
    }
}

}  // namespace

namespace {

TEST(Packs, EveryPictureDecodesWithTheGamesDecoder) {
    for (const plat::ResourcePack* pack : {&plat::ProgramResources(), &art_test::SkinPack()}) {
        int pictures = 0;
        for (const auto& entry : pack->entries()) {
            if (!plat::EqualsNoCase(entry.type, "JPEG")) continue;
            ++pictures;
            EXPECT_TRUE(tk::DecodeJpeg(pack->Bytes(entry)).has_value())
                << pack->origin() << ": " << entry.id.ToString();
        }
        EXPECT_GT(pictures, 50) << pack->origin();
    }
}

}  // namespace
