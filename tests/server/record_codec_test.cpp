// The server's own reading of the wire: the exact bytes a client sends, the
// length forms, and what a hostile stream may claim.
#include <gtest/gtest.h>

#include <sstream>

#include "case_name.h"
#include "server/record_codec.h"
#include "server/record_reader.h"

namespace {

using server::Kind;
using server::ParseStatus;
using server::Record;

// Checks how records are read from and written to a byte stream, against bytes spelled out in hex.
// Hex() makes the bytes, ParseRecord() reads them, and the tests compare the status, the number of
// bytes consumed and the fields with what they expect, often a record built by Make(). The last
// tests feed RecordReader instead, which gathers chunks through Append() and hands records out
// through Next(). Where {} is passed as limits the parser's default caps apply, and the expected
// refusals depend on them.
std::vector<uint8_t> Hex(const std::string& text) {
    std::istringstream in(text);
    std::vector<uint8_t> out;
    std::string byte;
    while (in >> byte) {
        if (byte == "|") continue;
        out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    }
    return out;
}

Record Make(Kind k, std::string from, std::string to, std::vector<uint8_t> payload = {}) {
    Record r = server::PlainRecord(k, std::move(from), std::move(to));
    r.payload = std::move(payload);
    return r;
}

// Keeps zero bytes, because it goes by the string's length: std::string("hi\0", 3) gives 68 69 00,
// while a string made from the literal without the 3 would end at the zero and give two bytes.
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// One record in both forms. On the wire come the kind in four bytes, low byte first, an FF, the
// sender and the addressee each behind a length, a four-byte payload length and the payload.
// "public chat" is 0E 00 00 00 (14), FF, 03 and "abc", 00 for no addressee, then 3 and 68 69 00:
// 17 bytes in all.
struct WireCase {
    const char* what;
    const char* hex;
    Record expected;
    friend void PrintTo(const WireCase& c, std::ostream* out) { *out << c.what; }
};

class ClientBytes : public testing::TestWithParam<WireCase> {};

// Each record is read whole from exactly its bytes, no prefix of them reads
// as a record, and writing it back gives the same bytes.
TEST_P(ClientBytes, ReadWholeAndOnlyWhole) {
    const WireCase& c = GetParam();
    std::vector<uint8_t> wire = Hex(c.hex);
    Record r;
    auto res = server::ParseRecord(wire, {}, r);
    ASSERT_EQ(res.status, ParseStatus::kComplete) << c.what;
    EXPECT_EQ(res.consumed, wire.size());
    EXPECT_EQ(r, c.expected);
    // Cuts at each length from 0 to one byte short of the whole. The answer has to be kIncomplete,
    // as kMalformed would make a record that merely arrives in pieces look like a broken stream.
    for (size_t cut = 0; cut < wire.size(); ++cut) {
        Record partial;
        EXPECT_EQ(server::ParseRecord(std::span(wire).first(cut), {}, partial).status, ParseStatus::kIncomplete)
            << c.what << " cut at " << cut;
    }
    EXPECT_EQ(server::EncodeRecord(r), wire);
}

// The bars only separate fields for the eye, and Hex() skips them. A negative rating is in two's
// complement, so -2 is FE FF FF FF. Kind 99 must be read like the others: the parser does not
// refuse a kind for being unknown.
INSTANTIATE_TEST_SUITE_P(
    Records, ClientBytes,
    testing::Values(
        WireCase{"public chat", "0E 00 00 00 | FF | 03 61 62 63 | 00 | 03 00 00 00 | 68 69 00",
                 Make(Kind::kChat, "abc", "", Bytes(std::string("hi\0", 3)))},
        WireCase{"login", "00 00 00 00 | FF | 03 61 62 63 | 00 | 03 00 00 00 | 70 77 00",
                 Make(Kind::kLogin, "abc", "", Bytes(std::string("pw\0", 3)))},
        WireCase{"offer", "03 00 00 00 | FF | 03 61 62 63 | 03 62 6F 62 | 00 00 00 00",
                 Make(Kind::kOffer, "abc", "bob")},
        WireCase{"accept", "04 00 00 00 FF 03 61 62 63 03 62 6F 62 00 00 00 00", Make(Kind::kAccept, "abc", "bob")},
        WireCase{"refuse", "05 00 00 00 FF 03 61 62 63 03 62 6F 62 00 00 00 00", Make(Kind::kRefuse, "abc", "bob")},
        WireCase{"withdraw", "06 00 00 00 FF 03 61 62 63 03 62 6F 62 00 00 00 00", Make(Kind::kWithdraw, "abc", "bob")},
        WireCase{"give up", "0D 00 00 00 FF 03 61 62 63 03 62 6F 62 00 00 00 00", Make(Kind::kGiveUp, "abc", "bob")},
        WireCase{"remind", "0F 00 00 00 FF 03 61 62 63 03 62 6F 62 00 00 00 00", Make(Kind::kRemind, "abc", "bob")},
        WireCase{"wait for offers", "09 00 00 00 | FF | 03 61 62 63 | 00 | 00 00 00 00",
                 Make(Kind::kWaitOffers, "abc", "")},
        WireCase{"move e2-e4",
                 "01 00 00 00 | FF | 03 61 62 63 | 03 62 6F 62 | 11 00 00 00 |"
                 " 00 00 00 00 | 34 | 24 | 00 00 | 07 00 00 00 | 09 | 00 | 00 | 00 | 00",
                 Make(Kind::kMove, "abc", "bob", Hex("00 00 00 00 34 24 00 00 07 00 00 00 09 00 00 00 00"))},
        WireCase{"rating of a win, +2", "10 00 00 00 | FF | 03 61 62 63 | 00 | 05 00 00 00 | 02 00 00 00 00",
                 Make(Kind::kRating, "abc", "", Hex("02 00 00 00 00"))},
        WireCase{"rating of a loss, -2", "10 00 00 00 FF 03 61 62 63 00 05 00 00 00 FE FF FF FF 00",
                 Make(Kind::kRating, "abc", "", Hex("FE FF FF FF 00"))},
        WireCase{"top 20", "12 00 00 00 | FF | 03 61 62 63 | 00 | 06 00 00 00 | 54 4F 50 32 30 00",
                 Make(Kind::kServerInfo, "abc", "", Bytes(std::string("TOP20\0", 6)))},
        WireCase{"statistics", "12 00 00 00 FF 03 61 62 63 00 0A 00 00 00 53 54 41 54 49 53 54 49 43 00",
                 Make(Kind::kServerInfo, "abc", "", Bytes(std::string("STATISTIC\0", 10)))},
        WireCase{"news", "12 00 00 00 FF 03 61 62 63 00 05 00 00 00 4E 45 57 53 00",
                 Make(Kind::kServerInfo, "abc", "", Bytes(std::string("NEWS\0", 5)))},
        WireCase{"empty record", "07 00 00 00 FF 00 00 00 00 00 00", Make(Kind::kServerTest, "", "")},
        WireCase{"unknown kind", "63 00 00 00 FF 00 00 00 00 00 00", Make(static_cast<Kind>(99), "", "")}),
    [](const testing::TestParamInfo<WireCase>& param) { return testsupport::CaseName(param.param.what); });

TEST(RecordCodec, NameLengthFormsAtTheirBoundaries) {
    struct Form {
        size_t length;
        const char* header;
    };
    // Up to 254 the length is one byte; from 255 on, an FF leads to a 16-bit length, and FF FF FF
    // to a 32-bit one. 65534 would fit 16 bits, but would then read FF FE FF, the mark of a UTF-16
    // name, so it needs the 32-bit form.
    const Form forms[] = {{254, "FE"}, {255, "FF FF 00"}, {65533, "FF FD FF"}, {65534, "FF FF FF FE FF 00 00"}};
    // The default limits refuse even a name of 257 bytes, so the two longest names could not be
    // read back under them.
    server::RecordLimits roomy{1 << 20, 1 << 20};
    for (const Form& f : forms) {
        Record r = Make(Kind::kChat, std::string(f.length, 'n'), "");
        std::vector<uint8_t> wire = server::EncodeRecord(r);
        std::vector<uint8_t> header = Hex(f.header);
        // The sender's length starts at offset 5, behind the four bytes of the kind and the FF.
        ASSERT_TRUE(std::equal(header.begin(), header.end(), wire.begin() + 5)) << f.length;
        EXPECT_EQ(wire[5 + header.size()], 'n');
        Record back;
        auto res = server::ParseRecord(wire, roomy, back);
        ASSERT_EQ(res.status, ParseStatus::kComplete) << f.length;
        EXPECT_EQ(back, r);
    }
}

TEST(RecordCodec, Utf16NamesArriveInCodePage1252) {
    struct Case {
        const char* text_utf16;
        std::string expected;
    };
    // The length behind the FF FE FF mark counts 16-bit units, not bytes or characters. In the
    // fourth case 03 covers six bytes, the surrogates D83D DE00 and then 0021; the pair becomes
    // one question mark, which leaves two characters.
    const Case cases[] = {
        {"FF FE FF 02 68 00 69 00", "hi"},
        {"FF FE FF 02 AC 20 E9 00", "\x80\xE9"},              // euro sign, e acute
        {"FF FE FF 02 A9 03 41 00", "?A"},                    // Greek omega has no byte
        {"FF FE FF 03 3D D8 00 DE 21 00", "?!"},              // a pair of surrogates is one character
        {"FF FE FF FF 02 00 68 00 69 00", "hi"},              // the 16-bit length form
        {"FF FE FF FF FF FF 02 00 00 00 68 00 69 00", "hi"},  // the 32-bit length form
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> wire = Hex("0E 00 00 00 FF");
        std::vector<uint8_t> name = Hex(c.text_utf16);
        wire.insert(wire.end(), name.begin(), name.end());
        for (uint8_t b : Hex("00 00 00 00 00")) wire.push_back(b);
        Record r;
        auto res = server::ParseRecord(wire, {}, r);
        ASSERT_EQ(res.status, ParseStatus::kComplete) << c.text_utf16;
        EXPECT_EQ(res.consumed, wire.size());
        EXPECT_EQ(r.from, c.expected) << c.text_utf16;
    }
}

TEST(RecordCodec, NegativeOrZeroLengthMeansNoPayload) {
    for (const char* len : {"00 00 00 00", "FF FF FF FF", "00 00 00 80"}) {
        std::vector<uint8_t> wire = Hex(std::string("0E 00 00 00 FF 00 00 ") + len + " 41 42");
        Record r;
        auto res = server::ParseRecord(wire, {}, r);
        ASSERT_EQ(res.status, ParseStatus::kComplete) << len;
        // Four bytes of kind, the FF, two empty names of one byte each and the four-byte length
        // make 11. That holds for FF FF FF FF too, which is -1 when read as a signed length.
        EXPECT_EQ(res.consumed, 11u) << "the bytes after belong to the next record";
        EXPECT_TRUE(r.payload.empty());
    }
}

// A length past a cap is refused as soon as its field is there: the reader
// never waits for, or makes room for, what the peer claims.
TEST(RecordCodec, OversizedLengthsAreRefusedFromTheirHeader) {
    // Each stream ends with the length or mark at issue and has none of the claimed bytes behind
    // it, so an answer of kIncomplete would mean that the parser is waiting for them. Lengths have
    // their low byte first: 01 01 is 257 and 01 10 00 00 is 4097.
    const char* streams[] = {
        "0E 00 00 00 FF FF 01 01",                       // name of 257 bytes
        "0E 00 00 00 FF FF FF FF FF FF FF FF",           // name of 4 GiB
        "0E 00 00 00 FF FF FE FF FF FF FF FF FF FF 7F",  // UTF-16 name whose doubled size overflows 32 bits
        "0E 00 00 00 FF FF FE FF FF FE FF",              // a second UTF-16 mark
        "0E 00 00 00 FF 00 FF 01 01",                    // addressee too long
        "0E 00 00 00 FF 00 00 01 10 00 00",              // payload of 4097 bytes
        "0E 00 00 00 FF 00 00 FF FF FF 7F",              // payload of 2 GiB
    };
    for (const char* s : streams) {
        Record r;
        auto res = server::ParseRecord(Hex(s), {}, r);
        EXPECT_EQ(res.status, ParseStatus::kMalformed) << s;
        EXPECT_STRNE(res.error, "") << s;
    }
    Record r;
    // The cap itself is still allowed: 00 10 00 00 is 4096, one less than the payload length
    // refused above.
    std::vector<uint8_t> at_cap = Hex("0E 00 00 00 FF 00 00 00 10 00 00");
    at_cap.resize(at_cap.size() + 4096, 'x');
    EXPECT_EQ(server::ParseRecord(at_cap, {}, r).status, ParseStatus::kComplete);
}

TEST(RecordReader, DeliversRecordsWholeAndInOrderWhateverTheChunks) {
    std::vector<uint8_t> stream;
    std::vector<Record> sent = {Make(Kind::kChat, "abc", "", Bytes(std::string("hi\0", 3))),
                                Make(Kind::kOffer, "abc", "bob"), Make(Kind::kServerTest, "", "")};
    for (const Record& r : sent) {
        auto bytes = server::EncodeRecord(r);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    }
    // The stream is 17 + 17 + 11 = 45 bytes. In chunks of 16 the first record ends one byte into
    // the second chunk; as one chunk of 45, a single Append() holds all three records and Next()
    // has to be called until it has no more.
    for (size_t chunk : {size_t{1}, size_t{3}, size_t{16}, stream.size()}) {
        server::RecordReader reader;
        std::vector<Record> got;
        for (size_t i = 0; i < stream.size(); i += chunk) {
            reader.Append(std::span(stream).subspan(i, std::min(chunk, stream.size() - i)));
            // Reused by each Next() in the loop below, so nothing of the record before may linger:
            // in the 45-byte chunk the offer follows the chat and must come out with an empty
            // payload.
            Record r;
            while (reader.Next(r) == server::RecordReader::Result::kRecord) got.push_back(r);
        }
        EXPECT_EQ(got, sent) << "chunks of " << chunk;
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

TEST(RecordReader, StaysMalformedAfterABadLength) {
    server::RecordReader reader;
    // Claims a name of 257 bytes and sends none of it; Next() must report this at once, and
    // Error() then has a text for it.
    reader.Append(Hex("0E 00 00 00 FF FF 01 01"));
    Record r;
    EXPECT_EQ(reader.Next(r), server::RecordReader::Result::kMalformed);
    EXPECT_STRNE(reader.Error(), "");
}

}  // namespace
