/*
 * Checks resource packs from manifest to lookup. Packs are written in memory with WritePack or by
 * the respack tool, then opened from bytes, from a file or as the embedded pack, and searched by
 * type and by name or id. Many tests damage a valid pack at known offsets or offer bad input, and
 * expect a refusal with a fitting message instead of a partly usable pack. The byte helpers at the
 * top know the pack's layout, so a change of format must be carried into them and the damage
 * cases.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fifo_guard.h"
#include "platform/crc32.h"
#include "platform/resources/pack_format.h"
#include "platform/resources/pack_manifest.h"
#include "platform/resources/pack_writer.h"
#include "platform/resources/program_resources.h"
#include "platform/resources/resource_pack.h"
#include "platform/resources/resource_stream.h"
#include "temp_dir.h"

namespace {

using plat::PackError;
using plat::ResourcePack;

// A literal passed here ends at its first zero byte, because its length is found while converting
// to string_view.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Text(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The order matters, since the damage cases pick entries by position: 1 is the picture, 2 has a
// numeric id and 4 is empty.
std::vector<uint8_t> SamplePack() {
    return plat::WritePack({{"TXT", "BUTTONS", Bytes("face FACE2D\r\njbut EXIT 2000\r\n")},
                            {"JPEG", "face2d", Bytes("\xFF\xD8 picture")},
                            {"WAVE", 997, Bytes("RIFF....WAVE")},
                            {"BITMAP", 145, Bytes("BM")},
                            {"TXT", "empty", {}}});
}

// Writes the lowest byte first, as the pack stores its numbers. The four bytes must already exist;
// the vector is not grown.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened before the shift, because as a promoted int a value of 128 or more
    // would not fit after moving up 24 bits.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// Byte offset of an entry's directory record; the records follow the header directly and have a
// fixed size.
size_t Record(size_t entry) { return plat::pack::kHeaderSize + entry * plat::pack::kRecordSize; }

TEST(ResourcePack, LooksUpByNameAndIdWithoutRegardToCase) {
    auto pack = ResourcePack::FromBytes(SamplePack(), "sample");
    ASSERT_EQ(pack.entries().size(), 5u);
    EXPECT_EQ(Text(pack.FindBytes("txt", "buttons")), "face FACE2D\r\njbut EXIT 2000\r\n");
    EXPECT_EQ(Text(pack.FindBytes("jpeg", "FACE2D")), "\xFF\xD8 picture");
    EXPECT_EQ(Text(pack.FindBytes("Wave", 997)), "RIFF....WAVE");
    EXPECT_EQ(Text(pack.FindBytes("WAVE", "#997")), "RIFF....WAVE");
    EXPECT_EQ(Text(pack.FindBytes("bitmap", 145)), "BM");
    // A name that reads as a number is not the number.
    EXPECT_EQ(pack.FindBytes("WAVE", "997").size(), 0u);
    // An empty entry and a missing one both give zero bytes from FindBytes, so only Find can tell
    // them apart.
    ASSERT_NE(pack.Find("TXT", "EMPTY"), nullptr);
    EXPECT_EQ(pack.Find("TXT", "EMPTY")->size, 0u);
}

TEST(ResourcePack, ReportsWhetherTheTypeOrTheNameIsMissing) {
    auto pack = ResourcePack::FromBytes(SamplePack(), "sample");
    // Ids outside 16 bits, such as -1 and 70000, count as names not found, not as an error of
    // their own. "TX" shows that the start of an existing type is no match.
    struct Case {
        const char* type;
        plat::ResourceId id;
        plat::LookupFailure failure;
    } cases[] = {
        {"TXT", "history", plat::LookupFailure::kNameNotFound}, {"WAVE", 1500, plat::LookupFailure::kNameNotFound},
        {"WAVE", -1, plat::LookupFailure::kNameNotFound},       {"WAVE", 70000, plat::LookupFailure::kNameNotFound},
        {"STRING", 144, plat::LookupFailure::kTypeNotFound},    {"TX", "BUTTONS", plat::LookupFailure::kTypeNotFound},
    };
    for (const auto& c : cases) {
        plat::LookupFailure failure = plat::LookupFailure::kNone;
        EXPECT_EQ(pack.Find(c.type, c.id, &failure), nullptr) << c.type << " " << c.id.ToString();
        EXPECT_EQ(failure, c.failure) << c.type << " " << c.id.ToString();
    }
    EXPECT_STREQ(plat::Describe(plat::LookupFailure::kTypeNotFound), "resource type not found");
}

// Opening a pack reads every type and name; kept together right after the
// directory, they leave the data of pictures and sounds unread until used.
TEST(ResourcePack, WriterKeepsEveryTypeAndNameBeforeAnyData) {
    const std::vector<uint8_t> pack = SamplePack();
    // The entry count is stored at offset 8 of the header, after the magic and the version.
    const uint32_t count = Get32(pack, 8);
    uint32_t strings_end = 0, data_begin = UINT32_MAX;
    for (size_t i = 0; i < count; ++i) {
        // Within a record, the type's offset is at 0, its length at 4, the name's length at 6, the
        // name's offset or the numeric id at 8, and the data's offset at 12, size at 16 and
        // checksum at 20.
        const size_t at = Record(i);
        const uint16_t type_length = pack[at + 4] | (pack[at + 5] << 8);
        const uint16_t name_length = pack[at + 6] | (pack[at + 7] << 8);
        strings_end = std::max(strings_end, Get32(pack, at) + type_length);
        // A name length of 0 marks a numeric id. The field at 8 is then the id itself and must not
        // be taken for an offset.
        if (name_length > 0) strings_end = std::max(strings_end, Get32(pack, at + 8) + name_length);
        data_begin = std::min(data_begin, Get32(pack, at + 12));
    }
    EXPECT_LE(strings_end, data_begin);
    EXPECT_EQ(Text(ResourcePack::FromBytes(pack, "t").FindBytes("jpeg", plat::ResourceId("FACE2D"))),
              "\xFF\xD8 picture");
}

TEST(ResourcePack, StreamEndsAtTheEntrysSize) {
    // Two neighbouring entries: reading the first must never run into the second.
    auto pack = ResourcePack::FromBytes(
        plat::WritePack({{"TXT", "a", Bytes("face FACE2D 42")}, {"TXT", "b", Bytes("NEXT")}}), "t");
    // The entry is 14 bytes long. Reading the number has to stop at the end with 42 and eof set,
    // even though another entry exists in the same pack.
    plat::ResourceStream in(pack.FindBytes("TXT", "a"));
    std::string word, last;
    int number = 0;
    in >> word >> word >> number;
    EXPECT_EQ(word, "FACE2D");
    EXPECT_EQ(number, 42);
    EXPECT_TRUE(in.eof());
    in >> last;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(last, "");

    // The failed read left failbit set, and seekg does nothing until it is cleared. The same holds
    // after the getline and the refused seek below.
    in.clear();
    in.seekg(5);
    std::getline(in, last);
    EXPECT_EQ(last, "FACE2D 42");
    in.clear();
    EXPECT_EQ(in.seekg(15).fail(), true);  // past the end is refused
    in.clear();
    in.seekg(-2, std::ios::end);
    EXPECT_EQ(in.get(), '4');
}

// Each case damages a valid pack; the reader must refuse it with a message.
// The program's embedded pack is refused for the same damage to its shape,
// though its data's checksums are left to the build.
TEST(ResourcePack, RefusesDamagedPacks) {
    const auto good = SamplePack();
    // "message" is a part of the expected error text, so a case passes only if the intended check
    // refuses the pack. The repeated-entry case copies 12 bytes, the type and name fields, and
    // leaves that entry's data fields as they were.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    } cases[] = {
        {"empty file", [](auto& b) { b.clear(); }, "shorter than its header"},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "not a resource pack"},
        {"unknown version", [](auto& b) { b[4] = 9; }, "unknown version"},
        {"truncated", [](auto& b) { b.pop_back(); }, "truncated"},
        {"truncated, size patched",
         [](auto& b) {
             b.resize(b.size() - 3);
             // With the header's size corrected, the plain length check passes, and the refusal
             // has to come from an entry that now reaches beyond the end.
             Put32(b, 12, uint32_t(b.size()));
         },
         "outside the file"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "header says"},
        {"huge count", [](auto& b) { Put32(b, 8, 0xFFFFFFFFu); }, "does not fit"},
        {"count one too many", [](auto& b) { Put32(b, 8, Get32(b, 8) + 1); }, "outside the file"},
        {"data beyond the end", [](auto& b) { Put32(b, Record(1) + 16, 0xFFFFFFF0u); }, "outside the file"},
        {"data inside the directory", [](auto& b) { Put32(b, Record(1) + 12, 4); }, "outside the file"},
        {"overlapping data",
         [](auto& b) {
             Put32(b, Record(1) + 12, Get32(b, Record(0) + 12));
             Put32(b, Record(1) + 16, 2);
             // Entry 1 now claims the first two data bytes of entry 0. Its checksum is made to
             // match them, so that only the overlap is left to object to.
             Put32(b, Record(1) + 20, plat::Crc32(std::span(b).subspan(Get32(b, Record(0) + 12), 2)));
         },
         "overlap"},
        {"name over data", [](auto& b) { Put32(b, Record(0) + 8, Get32(b, Record(0) + 12)); }, "overlap"},
        {"id above 16 bits", [](auto& b) { Put32(b, Record(2) + 8, 0x10000); }, "above 65535"},
        {"empty type",
         [](auto& b) {
             // The type length takes two bytes, and both must be zero.
             b[Record(0) + 4] = 0;
             b[Record(0) + 5] = 0;
         },
         "type of 0"},
        {"control byte in a name", [](auto& b) { b[Get32(b, Record(0) + 8)] = '\n'; }, "unreadable name"},
        {"flipped data bit", [](auto& b) { b[Get32(b, Record(1) + 12)] ^= 1; }, "checksum"},
        {"repeated entry", [](auto& b) { std::copy_n(b.begin() + Record(0), 12, b.begin() + Record(4)); }, "repeats"},
    };
    for (const auto& c : cases) {
        // Damage is done to a fresh copy, so the cases cannot add up.
        auto bytes = good;
        c.damage(bytes);
        try {
            ResourcePack::FromBytes(bytes, "skin/bad.dll");
            // Reached only if nothing was thrown, so an accepted pack counts as a failure.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const PackError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("\"skin/bad.dll\" is damaged"), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.name << ": " << what;
        }
        // The flipped data bit is the one case whose message is "checksum". FromBytes must refuse
        // it, while FromEmbedded must accept it; all other damage is refused by both.
        const bool data_only = std::string_view(c.message) == "checksum";
        try {
            ResourcePack::FromEmbedded(bytes, "program resources");
            EXPECT_TRUE(data_only) << c.name << ": accepted as the program's pack";
        } catch (const PackError& e) {
            EXPECT_FALSE(data_only) << c.name << ": " << e.what();
        }
    }
}

TEST(ResourcePack, EveryTruncationIsRefused) {
    const auto good = SamplePack();
    // Runs from 0 bytes to one less than the full size; the full length is the valid pack itself.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_THROW(ResourcePack::FromBytes(std::span(good).first(n), "cut"), PackError) << n;
}

TEST(ResourcePack, WriterRefusesWhatTheReaderWould) {
    using Inputs = std::vector<plat::PackInput>;
    // The first two lists hold entries that clash only once case is ignored and "#997" is read as
    // the id 997. The others hold a single bad entry; 65536 is one more than the largest id.
    const Inputs cases[] = {
        {{"TXT", "a", {}}, {"txt", "A", {}}},       // same resource twice, by case
        {{"WAVE", 997, {}}, {"wave", "#997", {}}},  // same id in both spellings
        {{"", "a", {}}},
        {{"T T", "a", {}}},
        {{"TXT", "", {}}},
        {{"TXT", "#x", {}}},
        {{"TXT", std::string(300, 'a'), {}}},
        {{"WAVE", 65536, {}}},
    };
    for (const auto& inputs : cases) EXPECT_THROW(plat::WritePack(inputs), std::invalid_argument);
}

TEST(PackManifest, ParsesNamesIdsQuotesAndBuildFiles) {
    // Mixes CRLF and LF endings, tabs and leading blanks. The lone quote in the comment line must
    // not count as unbalanced.
    const char* text =
        "# comment with \"quotes\r\n"
        "\r\n"
        "JPEG face2d   pictures/face2d.jpg\r\n"
        "  WAVE\t997 sounds/997.wav\n"
        "TXT \"two words\" \"scripts/a b.txt\"\n"
        "BOOK BOOKW $build/books/bookw.bin\n";
    // Plain paths are resolved against the third argument, while a path that begins with $build
    // goes to the fourth.
    auto lines = plat::ParseManifest(text, "m.txt", "/src/res", "/build");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].type, "JPEG");
    EXPECT_EQ(lines[0].id.name(), "face2d");
    EXPECT_EQ(lines[0].file, "/src/res/pictures/face2d.jpg");
    EXPECT_TRUE(lines[1].id.numeric());
    EXPECT_EQ(lines[1].id.id(), 997);
    EXPECT_EQ(lines[2].id.name(), "two words");
    EXPECT_EQ(lines[2].file, "/src/res/scripts/a b.txt");
    EXPECT_EQ(lines[3].file, "/build/books/bookw.bin");
    EXPECT_EQ(lines[3].line, 6);
}

TEST(PackManifest, ErrorsNameTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"JPEG face2d\n", "m.txt:1: expected TYPE NAME FILE"},
        {"\nJPEG a b c\n", "m.txt:2: expected TYPE NAME FILE"},
        {"TXT \"open x\n", "m.txt:1: unbalanced quotes"},
        {"WAVE 99999 x.wav\n", "m.txt:1: bad resource name or id"},
    };
    for (const auto& [text, message] : cases) {
        try {
            plat::ParseManifest(text, "m.txt", "/s", "/b");
            ADD_FAILURE() << text;
        } catch (const plat::ManifestError& e) {
            // rfind with position 0 can match only at the start, so the message must begin with
            // the expected text and may go on after it.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

// Runs the real tool through the shell and returns the status from std::system, 0 on success.
// Paths are put in single quotes and so must not contain one; error output is dropped because some
// tests expect failure.
int RunRespack(const TempDir& dir, const std::string& manifest) {
    std::string command = std::string(QV_BUILD_DIR) + "/tools/respack/respack --manifest '" +
                          (dir / manifest).string() + "' --output '" + (dir / "out/skin01.dll").string() +
                          "' --build-dir '" + (dir / "build").string() + "' --depfile '" +
                          (dir / "out/skin01.d").string() + "' 2>/dev/null";
    return std::system(command.c_str());
}

TEST(Respack, BuildsAPackTheReaderAccepts) {
    TempDir dir;
    // The length is given because the data contains a zero byte, at which a plain literal would be
    // cut off.
    dir.Write("art/board.jpg", std::string("\xFF\xD8\x00\x01jpeg", 8));
    dir.Write("art/BOARD.txt", "flat board.jpg\r\n");
    dir.Write("build/books/bookw.bin", "book");
    // The manifest lies in art, and its plain file names are found next to it; $build stands for
    // the folder passed as --build-dir.
    dir.Write("art/skin.txt",
              "# a skin\nJPEG board board.jpg\nTXT BOARD BOARD.txt\nBOOK BOOKW $build/books/bookw.bin\n");
    ASSERT_EQ(RunRespack(dir, "art/skin.txt"), 0);

    auto pack = ResourcePack::FromFile(dir / "out/skin01.dll");
    EXPECT_EQ(Text(pack.FindBytes("jpeg", "BOARD")), std::string("\xFF\xD8\x00\x01jpeg", 8));
    EXPECT_EQ(Text(pack.FindBytes("TXT", "board")), "flat board.jpg\r\n");
    EXPECT_EQ(Text(pack.FindBytes("BOOK", "BOOKW")), "book");
    // The depfile must name inputs from both places, the build folder and the manifest's own, so
    // that a build can notice when they change.
    std::string depfile = ReadWholeFile(dir / "out/skin01.d");
    EXPECT_NE(depfile.find("books/bookw.bin"), std::string::npos);
    EXPECT_NE(depfile.find("art/board.jpg"), std::string::npos);
}

TEST(Respack, FailsOnAMissingFileOrARepeatedEntryAndWritesNothing) {
    TempDir dir;
    dir.Write("a.txt", "x");
    // The first entry is good and only the second file is missing, so the tool must leave no pack
    // behind even after a valid start.
    dir.Write("missing.txt", "TXT a a.txt\nTXT b nothere.txt\n");
    dir.Write("repeated.txt", "TXT a a.txt\nTXT A a.txt\n");
    // The last name is never written, which covers a manifest that can't be opened.
    for (const char* manifest : {"missing.txt", "repeated.txt", "absent-manifest.txt"}) {
        EXPECT_NE(RunRespack(dir, manifest), 0) << manifest;
        EXPECT_FALSE(std::filesystem::exists(dir / "out/skin01.dll")) << manifest;
    }
}

// A FIFO with no writer in a skin's place used to block the program for good.
TEST(ResourcePack, FromFileRefusesWhatIsNoPackFileWithoutBlocking) {
    TempDir dir;
    // Makes a directory with a pack's name, so the path exists but is no regular file.
    std::filesystem::create_directories(dir / "skin/folder.dll");
    ASSERT_EQ(mkfifo((dir / "skin/fifo.dll").c_str(), 0600), 0);
    for (const char* name : {"skin/missing.dll", "skin/folder.dll", "skin/fifo.dll"}) {
        bool refused = false;
        // Opening a FIFO for reading normally waits for a writer. The guard reports whether the
        // call came back without one, and the lambda records separately that it came back with a
        // PackError.
        const bool in_time = qvtest::ReturnsWithoutAWriter(dir / name, [&] {
            try {
                ResourcePack::FromFile(dir / name);
            } catch (const PackError&) {
                refused = true;
            }
        });
        EXPECT_TRUE(in_time) << name;
        EXPECT_TRUE(refused) << name;
    }
}

TEST(ProgramResources, AreEmbeddedInTheExecutable) {
    // The test program links the embedded pack; an unlinked pack has no origin.
    EXPECT_EQ(plat::ProgramResources().origin(), "program resources");
}

}  // namespace
