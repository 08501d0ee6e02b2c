// Records come from the network: the reader and every payload parser must
// survive any bytes, cut anywhere.
#include <cstddef>
#include <cstdint>
#include <span>

#include "net/move_block.h"
#include "net/payloads.h"
#include "net/record_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    // The first byte chooses where the stream is cut into arrivals.
    const size_t step = size > 0 ? data[0] % 13 + 1 : 1;
    net::RecordReader reader;
    net::CMessage m;
    for (size_t at = 0; at < size; at += step) {
        reader.Feed(bytes.subspan(at, std::min(step, size - at)));
        for (auto status = reader.Next(m);
             status == net::RecordReader::Status::kRecord || status == net::RecordReader::Status::kUnfitName;
             status = reader.Next(m)) {
            if (status != net::RecordReader::Status::kRecord) continue;
            const std::string text = m.Text();
            (void)net::ReadMoveBlock(m.data);
            (void)net::SplitPlayerList(text, m.to);
            (void)net::ParsePlayerLine(text);
            (void)net::ParseServerInfo(text);
        }
    }
    return 0;
}
