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
// key: searching from the end finds it at once, however long the copy.
class StarlistTempCopy {
public:
    explicit StarlistTempCopy(std::string bytes);

    using Fields = std::array<std::optional<std::string>, 3>;

    // Fields `indices` (0-based, split at every ",") of the last line that contains `key`, the
    // same as reading every line in order and letting each matching line set the fields it
    // has: a field that the last matching line lacks comes from the latest matching line that
    // has it, and one that no matching line has is absent. An empty key matches every line.
    Fields lastFields(std::string_view key, const std::array<std::size_t, 3>& indices) const;

    std::size_t lineCount() const { return lines_.size(); }

private:
    struct Span {
        std::size_t start;
        std::size_t size;
    };

    std::string_view line(std::size_t i) const {
        return std::string_view(bytes_).substr(lines_[i].start, lines_[i].size);
    }
    // The last line above line `before` that contains `key`.
    std::optional<std::size_t> lastLineContaining(std::string_view key, std::size_t before) const;

    std::string bytes_;
    std::vector<Span> lines_;
};

} // namespace passerelle
