// Every dialog's layout script is in the program's pack, names only pictures
// the pack holds, at sizes that keep each control on its face and clear of
// the others; the layouts the game's code relies on are exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/resources/program_resources.h"
#include "tests/art/pack_reading.h"

namespace {

using art_test::Lines;
using art_test::PictureSize;
using art_test::Size;
using art_test::Text;
using art_test::Words;

const plat::ResourcePack& Pack() { return plat::ProgramResources(); }

constexpr int kFaceWidth = 800, kFaceHeight = 600;  // the main face the dialogs are placed on
constexpr size_t kMaxWord = 19;                     // the readers' word buffers

// The two tests that sweep over all dialogs take their names from here, so a script left out of
// this list is not checked by them.
const char* const kDialogScripts[] = {
    "promotew",    "promoteb",     "highlight",    "exit",      "new_game", "net_error", "net_ip",
    "registerdlg", "net_new",      "send_message", "dnt_agree", "chatdlg",  "servlist",  "netoptions",
    "preferences", "soundfx",      "visualfx",     "SEARCH1",   "SEARCH2",  "SEARCH3",   "SEARCH4",
    "SECONDARY1",  "SECONDARY2",   "SECONDARY3",   "aipresets", "save",     "load",      "saveboard",
    "loadboard",   "gameposition", "skins",        "history",   "avidlg",
};

// The right and bottom edges lie outside the box. Boxes that only share an edge therefore do not
// overlap: with one ending at x 10 and the next starting there, 10 < 10 is false. A box as large
// as the face still counts as inside it.
struct Box {
    int left, top, right, bottom;
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    bool Inside(const Box& o) const { return left >= o.left && top >= o.top && right <= o.right && bottom <= o.bottom; }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// The box is measured from the face's top left corner, not the screen's; the name serves only the
// failure messages.
struct Control {
    std::string what;
    Box box;
};

// A script read the way the dialog reader reads it: the face, and each
// control with the rectangle it covers; problems found on the way.
struct Layout {
    std::string face;
    // Where the face stands on the main face. It is not added to the controls' boxes.
    int x = 0, y = 0;
    Size face_size;
    std::vector<Control> controls;
    // Kept as text, not raised as failures here, so a test can read a layout for its face alone
    // and leave the rest to the test that reports them.
    std::vector<std::string> problems;
};

bool IsNumber(const std::string& w) {
    // std::isdigit is defined only for unsigned char values and EOF, so the parameter type keeps a
    // negative char away from it.
    const auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    // The empty test must come first, since w[0] is read next. The comparison adds 1 to begin()
    // when there is a leading minus. A name such as 2PLAYER starts with a digit but is not a
    // number.
    return !w.empty() && std::all_of(w.begin() + (w[0] == '-'), w.end(), digit);
}

// Takes four words as left, top, right and bottom, not as a width and a height. The callers check
// the word count first, because at + 3 must exist; std::stoi throws on a word that does not start
// with a number.
Box Rect(const std::vector<std::string>& w, size_t at) {
    return {std::stoi(w[at]), std::stoi(w[at + 1]), std::stoi(w[at + 2]), std::stoi(w[at + 3])};
}

// Parses line by line, choosing the word positions by the first word. A missing script or a bad
// first line ends the reading with no controls; a later bad line is noted and skipped, so one run
// reports the faults of the whole script.
Layout Read(const std::string& script) {
    Layout out;
    const auto lines = Lines(Text(Pack(), script));
    if (lines.empty()) {
        out.problems.push_back("no script");
        return out;
    }
    const auto head = Words(lines[0]);
    if (head.size() != 4 || head[0] != "face" || !IsNumber(head[2]) || !IsNumber(head[3])) {
        out.problems.push_back("first line: " + lines[0]);
        return out;
    }
    out.face = head[1];
    out.x = std::stoi(head[2]);
    out.y = std::stoi(head[3]);
    // A missing face is not entered in the problems; the test of the faces asserts on this width
    // instead.
    out.face_size = PictureSize(Pack(), out.face);
    // Notes a missing picture but returns its size all the same, so the caller carries on and may
    // add a second problem, such as a button too small to click.
    auto picture = [&](const std::string& name) {
        const Size s = PictureSize(Pack(), name);
        if (s.width <= 0) out.problems.push_back("missing picture " + name);
        return s;
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto w = Words(lines[i]);
        if (w.empty()) continue;
        const std::string& key = w[0];
        if (key == "jbut" || key == "jbutd") {
            // at moves past the optional words to the picture's name. In "jbut radio W1 2001 118
            // 60" it stops at 2, in "jbut PROMOTE_OK 2005 83 247" it stays at 1; name, id, x and y
            // must then be exactly the words left.
            size_t at = 1;
            if (at < w.size() && (w[at] == "check" || w[at] == "radio")) ++at;
            if (at < w.size() && (w[at] == "left" || w[at] == "right" || w[at] == "type")) ++at;
            if (w.size() != at + 4 || !IsNumber(w[at + 1]) || !IsNumber(w[at + 2]) || !IsNumber(w[at + 3])) {
                out.problems.push_back("button line: " + lines[i]);
                continue;
            }
            const std::string& name = w[at];
            // The limit applies to the name as the script writes it, without the endings added
            // below for the other looks.
            if (name.size() > kMaxWord) out.problems.push_back("name too long: " + name);
            // The bare name is the pressed look and the one ending in an underscore the normal
            // look; the script names only the first.
            const Size pressed = picture(name), normal = picture(name + "_");
            if (pressed != normal) out.problems.push_back(name + ": its two looks differ in size");
            // Only a jbutd has a greyed look; for a plain jbut the test stops before asking for
            // that picture.
            if (key == "jbutd" && picture(name + "D") != pressed)
                out.problems.push_back(name + ": its greyed look differs in size");
            if (pressed.width < 12 || pressed.height < 12) out.problems.push_back(name + ": too small to click");
            const int x = std::stoi(w[at + 2]), y = std::stoi(w[at + 3]);
            // The line gives only the top left corner; the picture supplies the rest. Width comes
            // from one look and height from the other, which is why the two must be the same size.
            out.controls.push_back({name, {x, y, x + pressed.width, y + normal.height}});
        } else if (key == "image") {
            if (w.size() != 4) {
                out.problems.push_back("image line: " + lines[i]);
                continue;
            }
            const Size s = picture(w[1]);
            const int x = std::stoi(w[2]), y = std::stoi(w[3]);
            out.controls.push_back({"image " + w[1], {x, y, x + s.width, y + s.height}});
        } else if (key == "edit") {
            // The rectangle is words 4 to 7, after the name and two numbers. "edit EDIT1 0 2001 56
            // 50 348 68" and its six further numbers make 14 words and the box (56, 50)-(348, 68),
            // 18 high.
            if (w.size() != 14 || !std::all_of(w.begin() + 2, w.end(), IsNumber)) {
                out.problems.push_back("edit line: " + lines[i]);
                continue;
            }
            const Box b = Rect(w, 4);
            // The edit's font is 0.8 pixel per pixel of height: below 12 it is unreadable.
            if (b.bottom - b.top < 12) out.problems.push_back("edit too low: " + w[1]);
            out.controls.push_back({"edit " + w[1], b});
        } else if (key == "static") {
            // Here the rectangle follows the name directly, at words 2 to 5, with three more
            // numbers after it.
            if (w.size() != 9 || !std::all_of(w.begin() + 2, w.end(), IsNumber)) {
                out.problems.push_back("static line: " + lines[i]);
                continue;
            }
            out.controls.push_back({"static " + w[1], Rect(w, 2)});
        } else if (key == "listbox") {
            // A listbox has no name: its rectangle is words 1 to 4, its thumb picture word 17 and
            // its bar words 18 to 21.
            if (w.size() != 22 || IsNumber(w[17])) {
                out.problems.push_back("listbox line: " + lines[i]);
                continue;
            }
            const Box bar = Rect(w, 18);
            const Size thumb = picture(w[17]);
            // The bar's position divides by its height less the thumb's.
            if (thumb.height >= bar.bottom - bar.top || thumb.width > bar.right - bar.left)
                out.problems.push_back("list thumb does not fit its bar");
            out.controls.push_back({"listbox", Rect(w, 1)});
            // The bar is a control of its own, so it must also keep clear of the list beside it.
            // For servlist that is (228, 65)-(246, 199) next to a list ending at x 222.
            out.controls.push_back({"listbox bar", bar});
        } else if (key == "view" && w.size() == 5 && std::all_of(w.begin() + 1, w.end(), IsNumber)) {
            out.controls.push_back({"view", Rect(w, 1)});  // a view the dialog's code draws
        } else if (key == "view") {
            // name, rectangle, numbers, the thumb, its bar, then pictures the view draws
            size_t at = 2;
            while (at < w.size() && IsNumber(w[at])) ++at;
            // at is now the first word that is not a number, the thumb. It must be 6 or more for
            // the four rectangle numbers to exist, and the length is tested before the bar's words
            // are read. The chatfield line has 17 words with SLIDER at 12, so 12 + 5 just fits.
            if (at < 6 || at + 5 > w.size() || !std::all_of(w.begin() + at + 1, w.begin() + at + 5, IsNumber)) {
                out.problems.push_back("view line: " + lines[i]);
                continue;
            }
            const Box bar = Rect(w, at + 1);
            const Size thumb = picture(w[at]);
            if (thumb.height >= bar.bottom - bar.top || thumb.width > bar.right - bar.left)
                out.problems.push_back("view thumb does not fit its bar");
            // These pictures have no place in the script, so they are only looked up to note
            // missing ones. In the players line they are netgame and sendmessage.
            for (size_t k = at + 5; k < w.size(); ++k) picture(w[k]);
            out.controls.push_back({"view " + w[1], Rect(w, 2)});
            out.controls.push_back({"view bar " + w[1], bar});
        } else {
            out.problems.push_back("unknown line: " + lines[i]);
        }
    }
    return out;
}

TEST(DialogPack, ScriptsUseCrLfAndTheirFacesFitTheScreen) {
    for (const char* name : kDialogScripts) {
        SCOPED_TRACE(name);
        const std::string text = Text(Pack(), name);
        // An empty text has to stop here, because size() - 2 below would wrap round to a huge
        // offset.
        ASSERT_FALSE(text.empty());
        for (size_t i = 0; i < text.size(); ++i) {
            // Each line feed needs a carriage return before it and each carriage return a line
            // feed after it; the tests on i keep the look at the neighbour inside the text.
            const bool lone_lf = text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
            const bool lone_cr = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
            EXPECT_FALSE(lone_lf || lone_cr) << "byte " << i;
        }
        // The reader skips the two characters after a line's last number.
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        const Layout layout = Read(name);
        ASSERT_GT(layout.face_size.width, 0) << "face " << layout.face;
        // The face lies on the main face (the clip theatre covers it whole).
        const Box placed{layout.x, layout.y, layout.x + layout.face_size.width, layout.y + layout.face_size.height};
        // The limit includes the edges, so a face of 800 by 600 placed at 0, 0 fits exactly. One
        // placed at 215, 165 may be at most 585 by 435.
        EXPECT_TRUE(placed.Inside({0, 0, kFaceWidth, kFaceHeight})) << placed;
    }
}

TEST(DialogPack, EveryNamedPictureExistsAndEachControlHasItsOwnRoom) {
    for (const char* name : kDialogScripts) {
        SCOPED_TRACE(name);
        const Layout layout = Read(name);
        // ADD_FAILURE does not stop the test, so every problem of a script is shown and its boxes
        // are still checked.
        for (const auto& p : layout.problems) ADD_FAILURE() << p;
        const Box face{0, 0, layout.face_size.width, layout.face_size.height};
        // Without this a script that gave no controls would pass the loops below unchecked.
        ASSERT_FALSE(layout.controls.empty());
        for (size_t i = 0; i < layout.controls.size(); ++i) {
            const Control& c = layout.controls[i];
            EXPECT_TRUE(c.box.Inside(face)) << c.what << " " << c.box << " leaves the face";
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (size_t j = i + 1; j < layout.controls.size(); ++j)
                EXPECT_FALSE(c.box.Overlaps(layout.controls[j].box)) << c.what << " and " << layout.controls[j].what;
        }
    }
}

// Six slots with ids 2001 to 2006, each 292 wide and 18 high. Each stands 30 lower and 3 further
// left than the one before, from (56, 50) to (41, 200).
constexpr const char* kSlotEdits =
    "edit EDIT1 0 2001 56 50 348 68 222 246 14 0 9 71\r\nedit EDIT2 0 2002 53 80 345 98 222 246 14 0 9 71\r\n"
    "edit EDIT3 0 2003 50 110 342 128 222 246 14 0 9 71\r\nedit EDIT4 0 2004 47 140 339 158 222 246 14 0 9 71\r\n"
    "edit EDIT5 0 2005 44 170 336 188 222 246 14 0 9 71\r\nedit EDIT6 0 2006 41 200 333 218 222 246 14 0 9 71\r\n";
// Saving and loading differ in the face and in the closing SAVE_MSG picture. The first piece is
// made a std::string because two literals cannot be joined with +.
const std::string kSaveSlots = std::string("face SAVE_DLG1 215 165\r\njbut SAVE_CANCEL1 2007 144 294\r\n") +
                               "jbut GAME_POSITION 2008 110 250\r\n" + kSlotEdits + "image SAVE_MSG 232 226\r\n";
const std::string kLoadSlots = std::string("face LOAD_DLG1 215 165\r\njbut SAVE_CANCEL1 2007 144 294\r\n") +
                               "jbut GAME_POSITION 2008 110 250\r\n" + kSlotEdits;

// The layouts the game's code depends on, byte for byte: their ids, names and
// places are what the dialogs' code reads back.
TEST(DialogPack, GivenLayoutsAreExact) {
    const struct {
        const char* name;
        std::string text;
    } given[] = {
        {"promotew",
         "face PROMOTETO 280 120\r\njbut radio W1 2001 118 60\r\njbut radio W2 2002 118 99\r\n"
         "jbut radio W3 2003 118 137\r\njbut radio W4 2004 118 175\r\njbut PROMOTE_OK 2005 83 247\r\n"
         "jbut PROMOTE_CANCEL 2006 144 247\r\n"},
        {"promoteb",
         "face PROMOTETO 280 120\r\njbut radio B1 2001 118 60\r\njbut radio B2 2002 118 99\r\n"
         "jbut radio B3 2003 118 137\r\njbut radio B4 2004 118 175\r\njbut PROMOTE_OK 2005 83 247\r\n"
         "jbut PROMOTE_CANCEL 2006 144 247\r\n"},
        {"highlight",
         "face highlight 171 212\r\njbut check CHECK_BOX_1 2001 94 47\r\njbut check CHECK_BOX_2 2002 94 67\r\n"
         "jbut check CHECK_BOX_3 2004 94 87\r\njbut check CHECK_BOX_4 2005 94 107\r\n"
         "jbut PREF_OK 2008 162 172\r\njbut PREF_CANCEL 2009 252 172\r\n"},
        {"exit", "face EXITDLG 280 140\r\njbut OK_EXIT 2000 57 74\r\njbut CANCEL_EXIT 2001 160 74\r\n"},
        {"new_game",
         "face BLACK_WHITE 280 140\r\njbut WHITE 2001 65 66\r\njbut BLACK 2000 65 107\r\n"
         "jbut NEWNETWORK 2003 65 144\r\njbut 2PLAYER 2004 65 181\r\njbut NEW_CANCEL 2002 106 246\r\n"},
        {"save", kSaveSlots},
        {"saveboard", kSaveSlots},
        {"load", kLoadSlots},
        {"loadboard", kLoadSlots},
        {"gameposition",
         "face GAMEPOSITION 167 72\r\njbut INITPOS 2000 44 355\r\njbut CURRGAME 2001 137 355\r\n"
         "jbut CLEARALL 2002 240 355\r\njbut START 2004 118 391\r\njbut LOAD 2005 278 391\r\n"
         "jbut SAVE 2006 342 391\r\njbut CLOSE 2030 397 391\r\njbut QUICLOAD 2031 371 355\r\n"
         "jbut QUICSAVE 2032 409 355\r\njbut radio ERE 2008 372 262\r\n"
         "jbutd radio B1E 2010 398 51\r\njbutd radio B2E 2011 398 91\r\njbutd radio B3E 2012 398 128\r\n"
         "jbutd radio B4E 2013 398 164\r\njbutd radio B5E 2014 398 197\r\njbutd radio B6E 2015 398 228\r\n"
         "jbutd radio W1E 2020 364 51\r\njbutd radio W2E 2021 364 91\r\njbutd radio W3E 2022 364 128\r\n"
         "jbutd radio W4E 2023 364 164\r\njbutd radio W5E 2024 364 197\r\njbutd radio W6E 2025 364 228\r\n"
         "jbut check BW 2037 358 314\r\nview 43 59 315 335\r\n"},
        {"preferences",
         "face PREFERENCES1 171 212\r\njbut check CHECK_BOX_1 2007 94 47\r\njbut check CHECK_BOX_2 2003 94 67\r\n"
         "jbut check CHECK_BOX_3 2004 94 87\r\njbut check CHECK_BOX_4 2005 94 107\r\n"
         "jbut check CHECK_BOX_5 2006 94 127\r\njbut PREF_OK 2008 162 172\r\njbut PREF_CANCEL 2009 252 172\r\n"},
        {"visualfx",
         "face VISUALFX 171 212\r\njbut check CHECK_BOX_1 2001 94 47\r\njbut check CHECK_BOX_2 2002 94 67\r\n"
         "jbut check CHECK_BOX_3 2003 94 87\r\njbut check CHECK_BOX_4 2004 94 107\r\n"
         "jbut check CHECK_BOX_5 2005 94 127\r\njbut PREF_OK 2008 162 172\r\njbut PREF_CANCEL 2009 252 172\r\n"},
        {"skins",
         "face SKIN_DLG 171 212\r\njbut radio BOARD 2000 57 179\r\njbut radio 2DPIECES 2001 296 179\r\n"
         "jbut radio 3DPIECES 2002 174 179\r\njbut UP 2003 405 93\r\njbut DOWN 2004 405 147\r\n"
         "jbut SKINOK 2005 163 219\r\njbut SKINCANCEL 2006 252 219\r\nview 43 48 400 177\r\n"},
        {"avidlg", "face AVIDLG 0 0\r\njbut AVI_OK 2000 700 560\r\n"},
    };
    // The line ends are part of the comparison, and so is the order of the lines; a change to one
    // of these scripts must be made here too.
    for (const auto& g : given) EXPECT_EQ(Text(Pack(), g.name), g.text) << g.name;

    // Lines given whole inside scripts whose other places are ours.
    const struct {
        const char* name;
        const char* line;
    } lines[] = {
        // The chat's panes keep their colours, pictures and left and top
        // edges, and end higher: the window stays clear of the board's far ranks.
        {"chatdlg", "view chatfield 13 24 312 82 244 156 4 0 8 65 SLIDER 316 24 331 82"},
        {"chatdlg", "view players 346 24 482 104 244 156 4 0 8 65 SLIDER 486 24 501 104 netgame sendmessage"},
        {"servlist", "listbox 22 65 222 197 5 13 75 180 181 52 153 136 127 186 31 57 SCROLL_BAR 228 65 246 199"},
        {"soundfx", "jbut check CHECK_PIECE 2007 94 47"},
        {"soundfx", "jbut check CHECK_SPEECH 2003 94 67"},
        {"soundfx", "jbut check CHECK_MUSIC 2004 94 87"},
        {"soundfx", "jbut PATH 2005 394 132"},
        {"soundfx", "jbut PREF_OK 2008 162 172"},
        {"soundfx", "jbut PREF_CANCEL 2009 252 172"},
        {"SEARCH1", "image ply 289 65"},
        {"SEARCH2", "image secpermov 289 65"},
        {"SEARCH3", "image minpergame 289 65"},
        {"SEARCH4", "image moves 289 50"},
        {"SEARCH4", "image minutes 289 90"},
        {"SEARCH4", "jbut radio RADIO_BUTT_4 2003 76 108"},
        {"SECONDARY2", "image MINPERGAME2 289 65"},
        {"SECONDARY3", "image moves2 289 50"},
        {"SECONDARY3", "image minutes2 289 90"},
        {"SECONDARY1", "jbut SECONDARY_CANCEL 2004 250 173"},
        {"aipresets", "jbut EASY 2000 58 69"},
        {"aipresets", "jbut AICANCEL 2004 105 248"},
    };
    for (const auto& l : lines) {
        // The line may stand anywhere in its script, but it must match whole; the expected text is
        // written without its line end.
        const auto got = Lines(Text(Pack(), l.name));
        EXPECT_NE(std::find(got.begin(), got.end(), l.line), got.end()) << l.name << ": " << l.line;
    }
}

// Ivory pixels (every channel light; brass and the lit amber are not) in the
// left half of a picture, where a radio button's piece sits.
int IvoryPixels(const std::string& name) {
    auto picture = art_test::Picture(Pack(), name);
    // A missing picture gives -1, which can never exceed the other count plus 50, so a missing
    // white piece fails the test below.
    if (!picture) return -1;
    int n = 0;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width() / 2; ++x)
            n += std::min({picture->at(x, y, 1), picture->at(x, y, 2), picture->at(x, y, 3)}) > 170;
    return n;
}

TEST(DialogPack, PromotionPiecesAreDrawnInTheMoversColour) {
    for (const char* look : {"", "_"})
        for (int piece = 1; piece <= 4; ++piece) {
            // Compares the same piece in the same look, W1 with B1 and then W1_ with B1_, eight
            // pairs in all. The margin of 50 keeps a few stray light pixels from deciding the
            // result.
            const std::string white = "W" + std::to_string(piece) + look, black = "B" + std::to_string(piece) + look;
            EXPECT_GT(IvoryPixels(white), IvoryPixels(black) + 50) << white << " against " << black;
        }
}

// A dialog that switches pages keeps the face of the page it opened on, so
// every page of one dialog names the same face, and the edits that carry a
// value from page to page keep their colours.
TEST(DialogPack, PagesOfOneDialogShareTheirFace) {
    const std::vector<std::vector<std::string>> dialogs = {{"SEARCH1", "SEARCH2", "SEARCH3", "SEARCH4"},
                                                           {"SECONDARY1", "SECONDARY2", "SECONDARY3"}};
    for (const auto& pages : dialogs) {
        const std::string face = Read(pages[0]).face;
        // Pages that could not be read have an empty face and would otherwise all agree with each
        // other.
        ASSERT_FALSE(face.empty()) << pages[0];
        std::set<std::string> edit_colours;
        for (const auto& page : pages) {
            const auto lines = Lines(Text(Pack(), page));
            EXPECT_EQ(Read(page).face, face) << page;
            for (const auto& line : lines) {
                const auto w = Words(line);
                if (w.size() == 14 && w[0] == "edit") {
                    // The key is the edit's name with words 8 to 13, for example "EDIT1 222 246 14
                    // 0 9 71". Its id and rectangle are left out, as they may differ between
                    // pages.
                    std::string colours = w[1];
                    for (size_t k = 8; k < 14; ++k) colours += " " + w[k];
                    edit_colours.insert(colours);
                }
            }
        }
        // The set keeps one entry for each name and colouring, so two edits that look alike on
        // each page give two. A third entry means that one of them changed its colours or that
        // another edit was added.
        EXPECT_LE(edit_colours.size(), 2u) << pages[0] << ": PLY and MINUTES differ between pages";
    }
}

// Mean of the three channels over a face rectangle.
double MeanLevel(const std::string& picture, const Box& b) {
    // b must not be empty, since its area is the divisor, and it must lie within the picture,
    // because nothing here clips it.
    auto p = art_test::Picture(Pack(), picture);
    // -1 is below any real mean. With the picture gone the dark squares would still pass their
    // check, but the light ones fail.
    if (!p) return -1;
    double sum = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            for (int c = 1; c <= 3; ++c) sum += p->at(x, y, c);
    return sum / (3.0 * (b.right - b.left) * (b.bottom - b.top));
}

// Two views draw on the face under them: the editor's small board draws its
// pieces on the squares the face holds, a8 light at the top left, in cells of
// an eighth of the view's width and height; the history list writes grey
// text on the face, which must be light for it to read.
TEST(DialogPack, FacesUnderTheirViewsCarryWhatTheViewsDrawOn) {
    // The same rectangle as the view line of gameposition above; the two must change together.
    const Box view{43, 59, 315, 335};
    // The width gives 272 / 8 = 34. The height gives 276 / 8 = 34 too, after the fraction is
    // dropped, so the last 4 rows of pixels belong to no cell.
    const int cell_w = (view.right - view.left) / 8, cell_h = (view.bottom - view.top) / 8;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            const int x = view.left + c * cell_w, y = view.top + r * cell_h;
            // Leaves 4 pixels off each side, so the edge between two squares does not blur the
            // mean. The cell at c 1, r 0 starts at (77, 59) and is measured over (81, 63)-(107,
            // 89). A mean from 120 to 150 passes neither as light nor as dark.
            const double level = MeanLevel("GAMEPOSITION", {x + 4, y + 4, x + cell_w - 4, y + cell_h - 4});
            if ((r + c) % 2 == 0)
                EXPECT_GT(level, 150) << "square " << c << ", " << r << " should be light";
            else
                EXPECT_LT(level, 120) << "square " << c << ", " << r << " should be dark";
        }
    EXPECT_GT(MeanLevel("HISTORY", {44, 49, 178, 244}), 190);
}

// The splash picture and the help page stand in the folder the game runs from.
TEST(DialogPack, SplashAndHelpPageAreBesideTheGame) {
    // The run folder is the parent of the skin folder, whose path comes in as a macro and must be
    // a string literal or convertible to std::string.
    const std::string run_dir = std::string(QV_SKIN_DIR) + "/..";
    const auto picture = tk::DecodeJpegFile(run_dir + "/logo.jpg");
    // Must be an ASSERT, as the next line reads through the picture.
    ASSERT_TRUE(picture) << "logo.jpg";
    EXPECT_TRUE(picture->width() <= kFaceWidth && picture->height() <= kFaceHeight);
    std::ifstream help(run_dir + "/help/help.html");
    ASSERT_TRUE(help) << "help/help.html";
    // Stream buffer iterators read every character, white space included; the empty braces make
    // the end iterator.
    const std::string page{std::istreambuf_iterator<char>(help), {}};
    // Finding the closing tag shows that the page is there up to its end and not cut short.
    EXPECT_NE(page.find("</html>"), std::string::npos);
}

}  // namespace
