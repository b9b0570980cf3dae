#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace passerelle {

// A race's StarlistTemp copy, read once and searched in memory. The copy holds the start list
// up to the race, the race's own lines last, and a look-up wants the last line that contains a
// key: searching the text from its end finds it at once, however long the copy, and without
// cutting the whole copy into lines first.
class StarlistTempCopy {
public:
    // A copy holding no CR at all (edited with a Unix tool) ends its lines at each LF.
    explicit StarlistTempCopy(std::string bytes);

    using Fields = std::array<std::optional<std::string>, 3>;

    // Fields `indices` (0-based, split at every ",") of the last line that contains `key`, the
    // same as reading every line in order and letting each matching line set the fields it
    // has: a field that the last matching line lacks comes from the latest matching line that
    // has it, and one that no matching line has is absent. Lines end at CR LF or a lone CR
    // (at LF in a copy without CR).
    // An empty key matches every line.
    Fields lastFields(std::string_view key, const std::array<std::size_t, 3>& indices) const;

    // The competitor lines of the race `raceId` names, in order: those after its race line.
    // That is the last line that reads as a race line (number, round, heat, name and an empty
    // field) whose number, round and heat begin `raceId` (case ignored, as a file name's) and
    // that holds `nameKey` (the start of the race name, as the race data are looked up);
    // failing that, the last one that only reads so. A competitor without a club whose lane,
    // bib and first name happen to begin the RaceId reads so too; the name tells them apart.
    // All lines of a copy without any (the competitors above a start list's first race).
    // Empty lines are left out.
    std::vector<std::string_view> raceLines(std::string_view raceId,
                                            std::string_view nameKey) const;

    // Whether the last line that contains `key` (where lastFields takes them) is a race line of
    // `raceId` (as raceLines reads one): false when it belongs to another race.
    bool lastLineIsRaceOf(std::string_view key, std::string_view raceId) const;
    // The fields of the last race line of `raceId`, whatever its name; none when there is none.
    std::optional<std::vector<std::string>> raceLineOf(std::string_view raceId) const;

    // Whether a line contains `key`, and the name of the race whose lines hold the last such line
    // (empty when no race line stands above it): where a look-up by `key` took its fields.
    std::optional<std::string> raceHolding(std::string_view key) const;

private:
    struct Line {
        std::size_t start, end;
    };
    // The last line that ends before `limit` (the start of a line, or the end of the text) and
    // contains `key`.
    std::optional<Line> lastLineContaining(std::string_view key, std::size_t limit) const;
    std::optional<Line> lastLineBefore(std::size_t limit) const;
    std::size_t lineStartBefore(std::size_t pos) const;

    std::string bytes_;
};

} // namespace passerelle
