#include "results/StarlistTempCopy.h"

#include "platform/Text.h"

#include <algorithm>
#include <functional>

namespace passerelle {

namespace {

std::optional<std::string_view> field(std::string_view line, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        auto comma = line.find(',', start);
        if (comma == std::string_view::npos)
            return std::nullopt;
        start = comma + 1;
    }
    return line.substr(start, line.find(',', start) - start);
}

// Start of the last occurrence of `key` in `hay`.
std::optional<std::size_t> lastOccurrence(std::string_view hay, std::string_view key) {
    if (key.size() > hay.size())
        return std::nullopt;
    std::boyer_moore_horspool_searcher searcher(key.rbegin(), key.rend());
    auto [first, last] = searcher(hay.rbegin(), hay.rend());
    if (first == hay.rend())
        return std::nullopt;
    return hay.size() - static_cast<std::size_t>(last - hay.rbegin());
}

// A race line of the copy for a race whose RaceId is `raceId`: "12,S,2,100m CAF," for
// "12S2CAF". A competitor line ("4,123,Marie,DUPONT,ES LYON") has a bib where the round stands;
// one whose lane, bib and first name run together into the RaceId's beginning and whose club is
// empty would be taken for it, as unlikely as a bib of one digit with no name and no club.
bool isRaceLineOf(std::string_view line, std::string_view raceId) {
    auto fields = text::split(line, ',');
    if (fields.size() != 5 || !fields[4].empty() || fields[1].empty())
        return false;
    auto start = std::string(fields[0]) + std::string(fields[1]) + std::string(fields[2]);
    return start.size() <= raceId.size() &&
           text::equalIgnoringCase(raceId.substr(0, start.size()), start);
}

// A race line of any race: number, a round that is no bib (letters), heat, name and an empty
// field.
bool isRaceLine(std::string_view line) {
    auto fields = text::split(line, ',');
    return fields.size() == 5 && fields[4].empty() && !fields[1].empty() &&
           std::none_of(fields[1].begin(), fields[1].end(),
                        [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

StarlistTempCopy::StarlistTempCopy(std::string bytes) : bytes_(std::move(bytes)) {
    // Read the way every other file is: without any CR, each LF ends a line. Turning those LFs
    // into CRs keeps one search for both kinds.
    if (text::endsLinesAtLf(bytes_))
        std::replace(bytes_.begin(), bytes_.end(), '\n', '\r');
}

std::size_t StarlistTempCopy::lineStartBefore(std::size_t pos) const {
    // A line begins after a CR, or after the LF of a CR LF; a lone LF stays inside its line.
    auto cr = pos == 0 ? std::string::npos : bytes_.rfind('\r', pos - 1);
    if (cr == std::string::npos)
        return 0;
    auto start = cr + 1;
    return start < bytes_.size() && bytes_[start] == '\n' ? start + 1 : start;
}

std::optional<StarlistTempCopy::Line> StarlistTempCopy::lastLineBefore(std::size_t limit) const {
    if (limit == 0)
        return std::nullopt;
    auto end = limit;
    if (bytes_[end - 1] == '\n' && end >= 2 && bytes_[end - 2] == '\r')
        end -= 2;
    else if (bytes_[end - 1] == '\r')
        end -= 1;
    return Line{lineStartBefore(end), end};
}

std::optional<StarlistTempCopy::Line>
StarlistTempCopy::lastLineContaining(std::string_view key, std::size_t limit) const {
    if (key.empty())
        return lastLineBefore(limit);
    if (key.find('\r') != std::string_view::npos)
        return std::nullopt; // a CR always ends a line, so no line holds one
    for (;;) {
        auto at = lastOccurrence(std::string_view(bytes_).substr(0, limit), key);
        if (!at)
            return std::nullopt;
        // Without a CR the occurrence lies in one line, unless it holds the LF of a CR LF.
        bool spansLineEnd = false;
        for (auto p = *at; p < *at + key.size() && !spansLineEnd; ++p)
            spansLineEnd = bytes_[p] == '\n' && p > 0 && bytes_[p - 1] == '\r';
        if (spansLineEnd) {
            limit = *at + key.size() - 1;
            continue;
        }
        auto end = bytes_.find('\r', *at);
        return Line{lineStartBefore(*at), end == std::string::npos ? bytes_.size() : end};
    }
}

StarlistTempCopy::Fields
StarlistTempCopy::lastFields(std::string_view key,
                             const std::array<std::size_t, 3>& indices) const {
    Fields found;
    auto missing = found.size();
    auto limit = bytes_.size();
    while (missing > 0) {
        auto line = lastLineContaining(key, limit);
        if (!line)
            break;
        auto text = std::string_view(bytes_).substr(line->start, line->end - line->start);
        for (std::size_t f = 0; f < found.size(); ++f) {
            if (found[f])
                continue;
            if (auto value = field(text, indices[f])) {
                found[f] = std::string(*value);
                --missing;
            }
        }
        limit = line->start;
    }
    return found;
}

std::vector<std::string_view> StarlistTempCopy::raceLines(std::string_view raceId,
                                                          std::string_view nameKey) const {
    // Read from the end: the race's own lines come last, and a race of a few lines is found
    // without reading a whole meeting's start list.
    std::vector<std::string_view> fromEnd;
    std::optional<std::size_t> byNumberAlone; // how many lines follow that one
    for (auto line = lastLineBefore(bytes_.size()); line; line = lastLineBefore(line->start)) {
        auto text = std::string_view(bytes_).substr(line->start, line->end - line->start);
        if (isRaceLineOf(text, raceId)) {
            if (text.find(nameKey) != std::string_view::npos) {
                byNumberAlone = fromEnd.size();
                break;
            }
            if (!byNumberAlone)
                byNumberAlone = fromEnd.size();
        }
        if (!text.empty())
            fromEnd.push_back(text);
    }
    if (byNumberAlone)
        fromEnd.resize(*byNumberAlone);
    return {fromEnd.rbegin(), fromEnd.rend()};
}

bool StarlistTempCopy::lastLineIsRaceOf(std::string_view key, std::string_view raceId) const {
    auto found = lastLineContaining(key, bytes_.size());
    return found &&
           isRaceLineOf(std::string_view(bytes_).substr(found->start, found->end - found->start),
                        raceId);
}

std::optional<std::vector<std::string>>
StarlistTempCopy::raceLineOf(std::string_view raceId) const {
    for (auto line = lastLineBefore(bytes_.size()); line; line = lastLineBefore(line->start)) {
        auto text = std::string_view(bytes_).substr(line->start, line->end - line->start);
        if (isRaceLineOf(text, raceId)) {
            std::vector<std::string> fields;
            for (auto f : text::split(text, ','))
                fields.emplace_back(f);
            return fields;
        }
    }
    return std::nullopt;
}

std::optional<std::string> StarlistTempCopy::raceHolding(std::string_view key) const {
    auto found = lastLineContaining(key, bytes_.size());
    if (!found)
        return std::nullopt;
    for (auto line = lastLineBefore(found->start); line; line = lastLineBefore(line->start)) {
        auto text = std::string_view(bytes_).substr(line->start, line->end - line->start);
        if (isRaceLine(text))
            return std::string(text::trim(text::split(text, ',')[3]));
    }
    return std::string();
}

} // namespace passerelle
