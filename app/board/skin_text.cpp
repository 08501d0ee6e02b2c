/*
 * Parses the three skin texts into structs, refusing a text at its first bad line. Each parser
 * lays a WordLines over the text, asks it for a numbered line with a minimum of words, then
 * converts those words with the Read helpers and tests the values where they have limits. Meaning
 * comes from line number and word position alone, so the order of the calls mirrors the layout of
 * the text. A failed step returns nullopt with a message naming the text and the line.
 */
#include "app/board/skin_text.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace app {
namespace {

using tk::Point;

// Splits a text into lines of blank-separated words, refusing what the
// fixed buffers of the format could not hold.
class WordLines {
public:
    // The lines are views into text, which must outlive this object. A blank line in the middle
    // still takes a number, while a closing newline adds no line: "a\n\nb\n" gives three lines,
    // the second empty.
    WordLines(std::string_view text, std::string_view what) : what_(what) {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines_.push_back(line);
            start = end + 1;
        }
    }

    // The words of line n (counted from 1), or nullopt with the reason.
    std::optional<std::vector<std::string_view>> Words(size_t n, size_t count, std::string* error) const {
        // Lines count from 1, so n must not be 0, which would pass this test and then index before
        // the first line.
        if (n > lines_.size()) return Fail(n, "missing", error);
        const std::string_view line = lines_[n - 1];
        if (line.size() > kMaxSkinLine) return Fail(n, "too long", error);
        std::vector<std::string_view> words;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
            // Nothing is stored when blanks end the line, as i and j then both stand at its end.
            if (j > i) words.push_back(line.substr(i, j - i));
            i = j;
        }
        // count is a minimum: further words are returned too, and the parsers leave them unread.
        if (words.size() < count) return Fail(n, "has too few fields", error);
        return words;
    }

    // Returns nullopt itself, so a parser can return the result whatever its optional holds.
    std::nullopt_t Fail(size_t n, std::string_view why, std::string* error) const {
        if (error) *error = std::string(what_) + " line " + std::to_string(n) + " " + std::string(why);
        return std::nullopt;
    }

private:
    std::string_view what_;
    std::vector<std::string_view> lines_;
};

// The whole word must be a number within the limit: "12" passes, while "12x" stops short of the
// end and "8193" is out of range. out may have been written even when the result is false.
bool ReadInt(std::string_view word, int& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end && out >= -kMaxSkinCoordinate && out <= kMaxSkinCoordinate;
}

bool ReadDecimal(std::string_view word, double& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, out);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ReadName(std::string_view word, size_t limit, std::string& out) {
    if (word.size() > limit) return false;
    out = std::string(word);
    return true;
}

// Takes x and y in turn from words[first] on, so the caller must have asked Words for at least
// first + 2 * count words.
bool ReadPoints(const std::vector<std::string_view>& words, size_t first, Point* points, int count) {
    for (int i = 0; i < count; ++i)
        if (!ReadInt(words[first + 2 * i], points[i].x) || !ReadInt(words[first + 2 * i + 1], points[i].y))
            return false;
    return true;
}

bool SpeedOk(double v) { return v > 0.0 && v <= kMaxRowSpeed; }
bool ScaleOk(double v) { return v > 0.0 && v <= kMaxSpriteScale; }

// Rows must run downward and each edge must have width, or the mappings
// between squares and points divide by zero.
bool TrapezoidOk(const std::array<Point, 4>& p) { return p[2].y > p[0].y && p[1].x > p[0].x && p[3].x > p[2].x; }

}  // namespace

std::optional<BoardText> ParseBoardText(std::string_view text, std::string* error) {
    const WordLines in(text, "BOARD");
    BoardText board;
    // Word 1 names the picture, words 2 to 9 are the four corners, and words 10 and 11 are the
    // near and far speeds, in that order.
    auto words = in.Words(1, 12, error);
    if (!words) return std::nullopt;
    if ((*words)[0].size() > kMaxSkinLine || !ReadName((*words)[1], kMaxBoardPictureName, board.perspective_picture) ||
        !ReadPoints(*words, 2, board.trapezoid.data(), 4) || !ReadDecimal((*words)[10], board.near_speed) ||
        !ReadDecimal((*words)[11], board.far_speed))
        return in.Fail(1, "is malformed", error);
    if (!TrapezoidOk(board.trapezoid)) return in.Fail(1, "gives no playing area", error);
    if (!SpeedOk(board.near_speed) || !SpeedOk(board.far_speed)) return in.Fail(1, "gives bad row speeds", error);

    if (!(words = in.Words(2, 6, error))) return std::nullopt;
    Point corners[2];
    if (!ReadName((*words)[1], kMaxBoardPictureName, board.flat_picture) || !ReadPoints(*words, 2, corners, 2))
        return in.Fail(2, "is malformed", error);
    board.flat_rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (board.flat_rect.Width() < kMinFlatBoardSide || board.flat_rect.Height() < kMinFlatBoardSide)
        return in.Fail(2, "gives no playing area", error);

    if (!(words = in.Words(3, 9, error))) return std::nullopt;
    // Word 0 is skipped here; words 1 to 8 fill the four outline points.
    if (!ReadPoints(*words, 1, board.outline.data(), 4)) return in.Fail(3, "is malformed", error);

    if (!(words = in.Words(4, 5, error))) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (!ReadName((*words)[1 + i], kMaxSkinWord, board.flat_looks[i])) return in.Fail(4, "is malformed", error);
    if (!ReadName((*words)[4], kMaxSkinWord, board.flat_mask)) return in.Fail(4, "is malformed", error);

    if (!(words = in.Words(5, 4, error))) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (!ReadName((*words)[1 + i], kMaxSkinWord, board.perspective_looks[i]))
            return in.Fail(5, "is malformed", error);

    for (size_t i = 0; i < board.cells.size(); ++i) {
        const size_t n = 6 + i;
        if (!(words = in.Words(n, 3, error))) return std::nullopt;
        HighlightCellLine& cell = board.cells[i];
        if (!ReadName((*words)[0], kMaxSkinWord, cell.mask) || !ReadInt((*words)[1], cell.x) ||
            !ReadInt((*words)[2], cell.y))
            return in.Fail(n, "is malformed", error);
    }
    return board;
}

std::optional<PlainText> ParsePlainText(std::string_view text, std::string* error) {
    const WordLines in(text, "PLAIN");
    PlainText plain;
    for (int i = 0; i < kSpriteCount; ++i) {
        const size_t n = 1 + static_cast<size_t>(i);
        auto words = in.Words(n, 3, error);
        if (!words) return std::nullopt;
        PlainLine& line = plain.lines[static_cast<size_t>(i)];
        if (!ReadName((*words)[0], kMaxSkinWord, line.name) || !ReadName((*words)[1], kMaxSkinWord, line.picture) ||
            !ReadName((*words)[2], kMaxSkinWord, line.mask))
            return in.Fail(n, "is malformed", error);
    }
    return plain;
}

std::optional<VolumeText> ParseVolumeText(std::string_view text, std::string* error) {
    const WordLines in(text, "VOLUME");
    VolumeText volume;
    auto words = in.Words(1, 2, error);
    if (!words) return std::nullopt;
    if (!ReadDecimal((*words)[0], volume.near_scale) || !ReadDecimal((*words)[1], volume.far_scale))
        return in.Fail(1, "is malformed", error);
    if (!ScaleOk(volume.near_scale) || !ScaleOk(volume.far_scale)) return in.Fail(1, "gives bad scales", error);
    for (int i = 0; i < kSpriteCount; ++i) {
        const size_t n = 2 + static_cast<size_t>(i);
        if (!(words = in.Words(n, 12, error))) return std::nullopt;
        VolumeLine& line = volume.lines[static_cast<size_t>(i)];
        // The order here is the order of the words in the line; swapping two entries would put
        // names in the wrong fields.
        std::string* names[] = {&line.name,       &line.piece,           &line.piece_mask,
                                &line.reflection, &line.reflection_mask, &line.shadow_mask};
        for (size_t w = 0; w < 6; ++w)
            if (!ReadName((*words)[w], kMaxSkinWord, *names[w])) return in.Fail(n, "is malformed", error);
        // Words 6 to 11 hold three points; words 8 and 9, for example, give the reflection offset.
        Point points[3];
        if (!ReadPoints(*words, 6, points, 3)) return in.Fail(n, "is malformed", error);
        line.anchor = points[0];
        line.reflection_offset = points[1];
        line.shadow_offset = points[2];
    }
    return volume;
}

}  // namespace app
