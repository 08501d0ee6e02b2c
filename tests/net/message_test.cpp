/*
 * Pins the wire format and the payload parsers down to single bytes. Records are built from
 * literal bytes or small helpers, encoded or fed to a RecordReader, and compared field by field. A
 * record is a four-byte kind, a 0xFF byte, sender, receiver, a four-byte payload length and the
 * payload, with numbers lowest byte first. The tests keep the reader's outcomes apart: a record, a
 * need for more bytes, an unfit name, which costs one record, and an error, which ends the stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/board.h"
#include "net/message.h"
#include "net/move_block.h"
#include "net/payloads.h"
#include "net/record_reader.h"
#include "wire_bytes.h"

namespace net {
namespace {

using test::Bytes;

std::vector<uint8_t> Span(const std::string& s) { return {s.begin(), s.end()}; }

// Leaves the payload empty, which is written as length 0. WithText differs even for an empty text:
// its closing zero byte makes the length 1.
CMessage Make(int kind, std::string from, std::string to) {
    CMessage m;
    m.kind = kind;
    m.from = std::move(from);
    m.to = std::move(to);
    return m;
}

CMessage WithText(int kind, std::string from, std::string to, std::string text) {
    CMessage m;
    m.SetText(kind, from, to, text);
    return m;
}

// Decodes a whole stream, expecting every byte used.
std::vector<CMessage> ReadAll(const std::string& bytes) {
    // The loop stops on any status but kRecord, so both checks after it are needed: one catches an
    // error, the other a cut record left in the buffer.
    RecordReader reader;
    reader.Feed(Span(bytes));
    std::vector<CMessage> out;
    CMessage m;
    while (reader.Next(m) == RecordReader::Status::kRecord) out.push_back(m);
    EXPECT_FALSE(reader.failed()) << reader.error();
    EXPECT_EQ(reader.pending(), 0u);
    return out;
}

TEST(WireFormat, RecordsAreWrittenByteForByte) {
    engine::Board board;
    board.SetInitialPosition();
    // Squares count row by row from a8 = 0, so e2 is 6 * 8 + 4 = 52 and e4 is 4 * 8 + 4 = 36; they
    // show up as 0x34 and 0x24 in the payload.
    const engine::MoveRecord e2e4(board, engine::Move(52, 36));
    const auto block = PackMoveBlock(e2e4);
    CMessage move;
    // Given 16 bytes, Set makes a payload of 17 (0x11), one closing zero byte more. The ratings
    // follow the same rule: their four bytes have length 5, and -2 begins with 0xFE.
    move.Set(MSG_MOVE, "abc", "bob", block.data(), 16);

    struct Case {
        const char* what;
        CMessage message;
        std::string bytes;
    } cases[] = {
        {"public chat", WithText(MSG_CHAT, "abc", "", "hi"),
         Bytes({0x0E, 0, 0, 0, 0xFF, 3, 'a', 'b', 'c', 0, 3, 0, 0, 0, 'h', 'i', 0})},
        {"login", WithText(MSG_LOGIN, "abc", "", "pw"),
         Bytes({0, 0, 0, 0, 0xFF, 3, 'a', 'b', 'c', 0, 3, 0, 0, 0, 'p', 'w', 0})},
        {"offer", Make(MSG_OFFER, "abc", "bob"),
         Bytes({3, 0, 0, 0, 0xFF, 3, 'a', 'b', 'c', 3, 'b', 'o', 'b', 0, 0, 0, 0})},
        {"give up", Make(MSG_GIVE_UP, "abc", "bob"),
         Bytes({0x0D, 0, 0, 0, 0xFF, 3, 'a', 'b', 'c', 3, 'b', 'o', 'b', 0, 0, 0, 0})},
        {"wait for offers", Make(MSG_WAIT_OFFERS, "abc", ""),
         Bytes({9, 0, 0, 0, 0xFF, 3, 'a', 'b', 'c', 0, 0, 0, 0, 0})},
        {"move e2-e4", move, Bytes({1, 0, 0, 0, 0xFF, 3,    'a', 'b', 'c', 3, 'b', 'o', 'b', 0x11, 0, 0, 0,
                                    0, 0, 0, 0, 0x34, 0x24, 0,   0,   7,   0, 0,   0,   9,   0,    0, 0, 0})},
        {"rating +2", RatingRecord("abc", 2),
         Bytes({0x10, 0, 0, 0, 0xFF, 3, 'a', 'b', 'c', 0, 5, 0, 0, 0, 2, 0, 0, 0, 0})},
        {"rating -2", RatingRecord("abc", -2),
         Bytes({0x10, 0, 0, 0, 0xFF, 3, 'a', 'b', 'c', 0, 5, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0})},
        {"top 20", WithText(MSG_SERVER_INFO, "abc", "", "TOP20"),
         Bytes({0x12, 0, 0, 0, 0xFF, 3, 'a', 'b', 'c', 0, 6, 0, 0, 0, 'T', 'O', 'P', '2', '0', 0})},
        {"empty chat line", WithText(MSG_CHAT, "", "", ""), Bytes({0x0E, 0, 0, 0, 0xFF, 0, 0, 1, 0, 0, 0, 0})},
        {"empty record", Make(MSG_SERVER_TEST, "", ""), Bytes({7, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeRecord(c.message), c.bytes) << c.what;
        // and read back to the same fields
        const auto back = ReadAll(c.bytes);
        ASSERT_EQ(back.size(), 1u) << c.what;
        EXPECT_EQ(back[0].kind, c.message.kind) << c.what;
        EXPECT_EQ(back[0].from, c.message.from) << c.what;
        EXPECT_EQ(back[0].to, c.message.to) << c.what;
        EXPECT_EQ(back[0].data, c.message.data) << c.what;
    }
}

// Up to 254 the length is one byte. Then 0xFF announces a 16-bit length, and 0xFF 0xFF 0xFF a
// 32-bit one. 65534 already needs the longest form, because in 16 bits it would be written 0xFF
// 0xFE 0xFF, the mark that opens a wide text. 70000 is 0x11170, hence 0x70 0x11 1 0.
TEST(WireFormat, NameLengthsUseTheThreeForms) {
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, Bytes({0})},
        {254, Bytes({0xFE})},
        {255, Bytes({0xFF, 0xFF, 0x00})},
        {65533, Bytes({0xFF, 0xFD, 0xFF})},
        {65534, Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0})},
        {70000, Bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 1, 0})},
    };
    for (const Case& c : cases) {
        const std::string name(c.length, 'n');
        std::string out;
        WriteArchiveText(name, out);
        EXPECT_EQ(out, c.prefix + name) << c.length;
        const auto back = ReadAll(Bytes({1, 0, 0, 0, 0xFF}) + out + Bytes({0, 0, 0, 0, 0}));
        ASSERT_EQ(back.size(), 1u) << c.length;
        EXPECT_EQ(back[0].from, name);
    }
}

// Names the code page cannot write are refused, never mapped: "?A" for all
// of these would make different people one.
TEST(WireFormat, RecordsWithNamesOutsideTheCodePageAreRefusedAndTheStreamGoesOn) {
    struct Case {
        const char* what;
        std::string units;  // UTF-16LE, then "A"
    };
    const Case cases[] = {
        {"lone high surrogate", Bytes({0x00, 0xD8})},
        {"lone low surrogate", Bytes({0x00, 0xDC})},
        {"surrogate pair", Bytes({0x3D, 0xD8, 0x00, 0xDE})},
        {"character outside the code page", Bytes({0x3A, 0x02})},
    };
    for (const Case& c : cases) {
        const std::string wide_name = test::WideText(c.units + Bytes({'A', 0}));
        for (const bool as_sender : {true, false}) {
            const std::string names = as_sender ? wide_name + Bytes({0}) : Bytes({0}) + wide_name;
            RecordReader reader;
            reader.Feed(Span(test::Le32(MSG_CHAT) + Bytes({0xFF}) + names + test::Le32(0) +
                             test::Record(MSG_REMIND, "a", "b")));
            CMessage m;
            // The reader has to use up the whole bad record when it reports it; otherwise the next
            // call would start in the middle and not find MSG_REMIND.
            EXPECT_EQ(reader.Next(m), RecordReader::Status::kUnfitName) << c.what;
            ASSERT_EQ(reader.Next(m), RecordReader::Status::kRecord) << c.what;
            EXPECT_EQ(m.kind, MSG_REMIND) << c.what;
            EXPECT_EQ(reader.pending(), 0u) << c.what;
        }
    }
}

TEST(WireFormat, ReadingAcceptsWideTextsAndOddLengths) {
    // "hi" and "é€" in UTF-16 arrive in code page 1252.
    const auto wide = ReadAll(Bytes({0x0E, 0,    0,    0, 0xFF, 0xFF, 0xFE, 0xFF, 2, 'h', 0, 'i', 0,
                                     0xFF, 0xFE, 0xFF, 2, 0xE9, 0,    0xAC, 0x20, 0, 0,   0, 0}));
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].from, "hi");
    // The counts in the wide form are UTF-16 units, so 2 stands for four bytes. U+00E9 stays 0xE9
    // and U+20AC becomes 0x80.
    EXPECT_EQ(wide[0].to, "\xE9\x80");

    // A negative len carries no payload; the next record follows at once.
    const auto negative =
        ReadAll(test::Le32(MSG_CHAT) + Bytes({0xFF, 0, 0}) + test::Le32(-5) + test::Record(MSG_REMIND, "a", "b"));
    ASSERT_EQ(negative.size(), 2u);
    EXPECT_EQ(negative[0].len, 0);
    EXPECT_EQ(negative[0].Text(), "");
    EXPECT_EQ(negative[1].kind, MSG_REMIND);

    // A text without a zero byte is taken whole; an unknown kind is still a record.
    const auto unterminated = ReadAll(test::Record(99, "x", "", "abc"));
    ASSERT_EQ(unterminated.size(), 1u);
    EXPECT_EQ(unterminated[0].kind, 99);
    EXPECT_EQ(unterminated[0].Text(), "abc");
    EXPECT_EQ(WithText(MSG_CHAT, "", "", "a\0b").Text(), "a");
}

TEST(WireFormat, RecordsAreTakenOnlyWhenWholeWhateverTheCuts) {
    const std::string stream = test::TextRecord(MSG_CHAT, "abc", "", "hello") + test::Record(MSG_OFFER, "bob", "abc") +
                               test::Record(MSG_MOVE, "bob", "abc", std::string(17, '\0'));
    const auto whole = ReadAll(stream);
    ASSERT_EQ(whole.size(), 3u);
    // Different steps put the cuts at different places inside kinds, names, lengths and payloads.
    // Next is called until it gives no more records, since one piece can finish a record and begin
    // another.
    for (size_t step = 1; step <= 7; ++step) {
        RecordReader reader;
        std::vector<int> kinds;
        for (size_t at = 0; at < stream.size(); at += step) {
            reader.Feed(Span(stream.substr(at, step)));
            CMessage m;
            while (reader.Next(m) == RecordReader::Status::kRecord) kinds.push_back(m.kind);
        }
        EXPECT_EQ(kinds, (std::vector<int>{MSG_CHAT, MSG_OFFER, MSG_MOVE})) << step;
        EXPECT_EQ(reader.pending(), 0u);
    }
    // A cut record is never delivered.
    RecordReader reader;
    reader.Feed(Span(stream.substr(0, stream.size() - 1)));
    CMessage m;
    EXPECT_EQ(reader.Next(m), RecordReader::Status::kRecord);
    EXPECT_EQ(reader.Next(m), RecordReader::Status::kRecord);
    EXPECT_EQ(reader.Next(m), RecordReader::Status::kNeedMore);
}

// A name's length in its 32-bit form: narrow bytes, or wide UTF-16 units.
std::string NameLength(uint32_t length, bool wide) {
    // After the wide mark 0xFF 0xFE 0xFF the length starts afresh, so the wide form repeats the
    // three 0xFF bytes before its 32-bit number.
    return (wide ? Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}) : Bytes({0xFF, 0xFF, 0xFF})) +
           test::Le32(static_cast<int32_t>(length));
}

// The limit counts bytes: a wide name may have half as many characters.
TEST(WireFormat, NamesAtTheLimitAreReadInBothForms) {
    const struct {
        bool wide;
        uint32_t length;
    } cases[] = {{false, kMaxFieldBytes}, {true, kMaxFieldBytes / 2}};
    for (const auto& c : cases) {
        const std::string name(static_cast<size_t>(c.length) * (c.wide ? 2 : 1), c.wide ? '\0' : 'n');
        std::string units = name;
        // Wide units are two bytes, low byte first: the buffer starts as zeros and each even place
        // gets 'n', giving 'n', 0, 'n', 0.
        if (c.wide)
            for (size_t i = 0; i < units.size(); i += 2) units[i] = 'n';
        const auto read = ReadAll(test::Le32(MSG_CHAT) + Bytes({0xFF}) + NameLength(c.length, c.wide) + units +
                                  Bytes({0}) + test::Le32(0));
        ASSERT_EQ(read.size(), 1u) << (c.wide ? "wide" : "narrow");
        EXPECT_EQ(read[0].from, std::string(c.length, 'n'));
    }
}

TEST(WireFormat, LengthsOverTheLimitAreAnErrorThatStopsReading) {
    const std::string header = test::Le32(MSG_CHAT) + Bytes({0xFF});
    // Each case stops at the length or mark at fault, without the bytes it promises. The reader
    // must reject the number itself; waiting for the rest would give kNeedMore.
    const std::string cases[] = {
        header + Bytes({0, 0}) + test::Le32(static_cast<int32_t>(kMaxFieldBytes + 1)),
        header + NameLength(kMaxFieldBytes + 1, false),
        header + NameLength(kMaxFieldBytes / 2 + 1, true),
        header + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),                    // 2 GiB name
        header + Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}),  // wide: 2 x length would wrap
        header + Bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}),                          // the wide mark twice
        header + Bytes({0, 0}) + test::Le32(INT32_MAX),
    };
    for (const std::string& bytes : cases) {
        RecordReader reader;
        reader.Feed(Span(bytes));
        CMessage m;
        EXPECT_EQ(reader.Next(m), RecordReader::Status::kError) << bytes.size();
        EXPECT_FALSE(reader.error().empty());
        // A length that cannot be followed leaves no way to find the next record, so even a good
        // one fed afterwards is not read.
        reader.Feed(Span(test::Record(MSG_OFFER, "a", "b")));
        EXPECT_EQ(reader.Next(m), RecordReader::Status::kError);
    }
}

TEST(WireFormat, MoveBlocksAreReadOnlyWithSquaresAndPromotionInRange) {
    // Puts from at byte 4, to at byte 5 and the promotion, low byte first, at bytes 8 to 11. The
    // 0xAA in the other bytes shows that the reader pays them no heed. Both size checks keep a
    // shortened block from being written past its end.
    auto block = [](int from, int to, int32_t promotion, size_t size = 17) {
        std::vector<uint8_t> b(size, 0xAA);
        if (size > 5) b[4] = static_cast<uint8_t>(from), b[5] = static_cast<uint8_t>(to);
        for (int i = 0; i < 4 && 8 + i < static_cast<int>(size); ++i)
            b[8 + i] = static_cast<uint8_t>(static_cast<uint32_t>(promotion) >> (8 * i));
        return b;
    };
    // Squares run from 0 to 63, and 12 bytes are the least that hold the promotion: 11 cut off its
    // last byte. A promotion of 0 is accepted and counts as 7 after NormalisedPromotion, while 1,
    // 6 and -1 are refused.
    struct Case {
        std::vector<uint8_t> bytes;
        bool read;
        int promotion;
    } cases[] = {
        {block(52, 36, 7), true, 7},
        {block(12, 4, 5), true, 5},
        {block(12, 4, 0), true, 7},
        {block(52, 36, 7, 12), true, 7},
        {block(52, 36, 7, 11), false, 0},
        {block(64, 36, 7), false, 0},
        {block(52, 200, 7), false, 0},
        {block(12, 4, 6), false, 0},
        {block(12, 4, 1), false, 0},
        {block(12, 4, -1), false, 0},
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        const auto move = ReadMoveBlock(c.bytes);
        ASSERT_EQ(move.has_value(), c.read) << c.bytes.size();
        if (move) {
            EXPECT_EQ(engine::NormalisedPromotion(move->Promotion()), c.promotion);
        }
    }
}

TEST(Payloads, PlayerLinesAndListsReadAsTheServerWritesThem) {
    // The rating stands in the last pair of parentheses, so a(b)(1500)1 keeps a(b) as the name,
    // and a number too large is held at INT32_MAX. accessible comes from the line's last
    // character: open(12 has no closing parenthesis, so its rating is 0, yet the final 2 gives
    // accessible 2.
    struct Case {
        const char* line;
        const char* name;
        int rating, accessible;
    } cases[] = {
        {"a(b)(1500)1", "a(b)", 1500, 1},
        {"x(12)", "x", 12, 0},
        {"noparen1", "", 0, 1},
        {"neg(-7)0", "neg", -7, 0},
        {"big(99999999999)1", "big", INT32_MAX, 1},
        {"open(12", "open", 0, 2},
        {"sp( 40 )1", "sp", 40, 1},
    };
    for (const Case& c : cases) {
        const PlayerEntry e = ParsePlayerLine(c.line);
        EXPECT_EQ(e.name, c.name) << c.line;
        EXPECT_EQ(e.rating, c.rating) << c.line;
        EXPECT_EQ(e.accessible, c.accessible) << c.line;
    }
    // The own name is matched with case, so me is dropped and Me stays. The blank line gives no
    // entry, and a name of 60 letters is not shortened.
    const std::string long_line = std::string(60, 'L') + "(3)1";
    EXPECT_EQ(SplitPlayerList("me(5)1\nbob(3)0\n\n" + long_line + "\nMe(1)1", "me"),
              (std::vector<std::string>{"bob(3)0", long_line, "Me(1)1"}));
}

TEST(Payloads, InformationPagesSplitIntoRows) {
    using Rows = std::vector<std::string>;
    // The heading chooses the page, and -1 with no rows means that none fits. Runs of spaces or
    // line ends leave no empty rows. A row holds at most 1999 characters, so 2500 come out as 1999
    // and 501.
    struct Case {
        std::string text;
        int page;
        Rows rows;
    } cases[] = {
        {"Top20: a(5) b(3)", 0, {"Top20:", "a(5)", "b(3)"}},
        {"Statistics:\tplayers=4  games=2\n", 1, {"Statistics:", "players=4", "games=2"}},
        {"News: l1\r\nl2\r\n", 2, {"News:", "l1", "l2"}},
        {"News:\r\nfirst\r\n\r\nlast", 2, {"News:", "first", "last"}},
        {"Weather: sunny", -1, {}},
        {"", -1, {}},
        {"Top20:", 0, {"Top20:"}},
        {"Top20: " + std::string(2500, 'w'), 0, {"Top20:", std::string(1999, 'w'), std::string(501, 'w')}},
    };
    for (const Case& c : cases) {
        const ServerInfoPage page = ParseServerInfo(c.text);
        EXPECT_EQ(page.page, c.page) << c.text;
        EXPECT_EQ(page.rows, c.rows) << c.text;
    }
}

TEST(Payloads, TracesNeverShowAPassword) {
    // The password is the login record's payload, so Describe has to leave that text out for this
    // kind.
    EXPECT_EQ(Describe(WithText(MSG_LOGIN, "abc", "", "secret")).find("secret"), std::string::npos);
}

}  // namespace
}  // namespace net
