/*
 * Turns manifest text into a list of entries, one line at a time. Each line is split into fields,
 * of which the second becomes a resource id and the third a path under one of two folders. The
 * first bad line throws with the manifest's name and the line number, so a partly good manifest
 * yields nothing.
 */
#include "platform/resources/pack_manifest.h"

#include <algorithm>

namespace plat {
namespace {

constexpr std::string_view kBuildPrefix = "$build/";

// Splits a line into blank-separated fields, honouring double quotes.
bool SplitFields(std::string_view line, std::vector<std::string>& fields) {
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) return true;
        std::string field;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            field = line.substr(i + 1, close - i - 1);
            i = close + 1;
            // A closing quote has to end the field: "a b"c is refused, neither joined nor split.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') return false;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
            field = line.substr(i, end - i);
            i = end;
        }
        fields.push_back(std::move(field));
    }
}

ResourceId ParseName(const std::string& text) {
    // Five digits are enough for each 16-bit id and cannot overflow stoi. 70000 still passes here,
    // but comes out as an invalid id, which the caller rejects.
    bool digits = !text.empty() && text.size() <= 5 &&
                  std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? ResourceId(std::stoi(text)) : ResourceId(text);
}

}  // namespace

std::vector<ManifestLine> ParseManifest(std::string_view text, const std::string& manifest_name,
                                        const std::filesystem::path& source_dir,
                                        const std::filesystem::path& build_dir) {
    std::vector<ManifestLine> lines;
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline has taken all the text, so the rest becomes empty and the
        // loop ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank and comment lines are skipped, so that messages give the line's
        // true place in the text.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto fail = [&](const std::string& what) {
            throw ManifestError(manifest_name + ":" + std::to_string(number) + ": " + what);
        };
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        std::vector<std::string> fields;
        if (!SplitFields(line, fields)) fail("unbalanced quotes");
        if (fields.size() != 3) fail("expected TYPE NAME FILE");
        ResourceId id = ParseName(fields[1]);
        if (!id.valid()) fail("bad resource name or id \"" + fields[1] + "\"");
        std::string_view file = fields[2];
        std::filesystem::path path =
            file.starts_with(kBuildPrefix) ? build_dir / file.substr(kBuildPrefix.size()) : source_dir / file;
        lines.push_back({fields[0], id, path, number});
    }
    return lines;
}

}  // namespace plat
