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

} // namespace

StarlistTempCopy::StarlistTempCopy(std::string bytes) : bytes_(std::move(bytes)) {
    for (auto l : text::splitLines(bytes_))
        lines_.push_back({static_cast<std::size_t>(l.data() - bytes_.data()), l.size()});
}

std::optional<std::size_t> StarlistTempCopy::lastLineContaining(std::string_view key,
                                                                std::size_t before) const {
    if (before == 0)
        return std::nullopt;
    if (key.empty())
        return before - 1;
    if (key.find('\r') != std::string_view::npos)
        return std::nullopt; // a CR always ends a line, so no line holds one
    if (key.find('\n') != std::string_view::npos) {
        // A lone LF stays inside its line, but the LF of a CR LF belongs to no line: only a
        // line by line search tells them apart. Such keys come from damaged files only.
        for (auto i = before; i-- > 0;)
            if (line(i).find(key) != std::string_view::npos)
                return i;
        return std::nullopt;
    }
    // Without CR or LF in the key, an occurrence in the whole text lies inside one line, so one
    // backward search over the text above line `before` finds the line.
    auto end = before < lines_.size() ? lines_[before].start : bytes_.size();
    auto at = lastOccurrence(std::string_view(bytes_).substr(0, end), key);
    if (!at)
        return std::nullopt;
    auto next =
        std::upper_bound(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(before), *at,
                         [](std::size_t offset, const Span& s) { return offset < s.start; });
    return static_cast<std::size_t>(next - lines_.begin()) - 1;
}

StarlistTempCopy::Fields
StarlistTempCopy::lastFields(std::string_view key,
                             const std::array<std::size_t, 3>& indices) const {
    Fields found;
    auto missing = found.size();
    auto before = lines_.size();
    while (missing > 0) {
        auto i = lastLineContaining(key, before);
        if (!i)
            break;
        for (std::size_t f = 0; f < found.size(); ++f) {
            if (found[f])
                continue;
            if (auto value = field(line(*i), indices[f])) {
                found[f] = std::string(*value);
                --missing;
            }
        }
        before = *i;
    }
    return found;
}

} // namespace passerelle
