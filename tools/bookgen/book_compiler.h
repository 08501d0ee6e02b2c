#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/board.h"
#include "engine/opening_book.h"

namespace bookgen {

// A fault in an opening-line source, with the file and line it is on.
class SourceError : public std::runtime_error {
public:
    SourceError(const std::string& file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
};

// Collects book entries from opening lines written in standard algebraic
// notation with optional weights ("e4:5"), variations in parentheses, and
// writes them as the two books the engine reads.
class BookCompiler {
public:
    // Adds every line of one source; a faulty line is left out and its
    // fault ("file:line: message") kept in Errors().
    void AddSource(std::string_view text, const std::string& file_name);
    const std::vector<std::string>& Errors() const { return errors_; }

    // The bytes of the book of positions with that side to move.
    std::vector<uint8_t> Write(engine::Side side) const;

    // What a reader of the written books fails to give back; empty when
    // every entry is found.
    std::vector<std::string> Verify(const engine::OpeningBook& book) const;

    size_t EntryCount(engine::Side side) const;

private:
    struct Position {
        engine::Board board;              // as first reached
        std::string where;                // file:line of that line
        int order = 0;                    // first appearance
        std::vector<engine::Move> moves;  // the list entry indices refer to
    };
    struct Entry {
        uint32_t hash = 0;
        int index = 0;
        int weight = 1;
        bool weighted = false;  // a weight was written
    };

    void AddMove(const engine::Board& board, const engine::Move& move, int weight, const std::string& file, int line);

    void AddLine(std::string_view line, const std::string& file_name, int line_number);

    std::vector<std::string> errors_;
    std::map<uint32_t, Position> positions_;
    std::map<std::pair<uint32_t, int>, Entry> entries_;
};

}  // namespace bookgen
