#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace passerelle::test {

// A line of a camera file with each piece of text starting at its 1-based column, spaces
// between; the way the camera prints them.
inline std::string at(std::initializer_list<std::pair<std::size_t, std::string>> pieces) {
    std::string line;
    for (const auto& [column, text] : pieces) {
        if (line.size() < column - 1)
            line.resize(column - 1, ' ');
        line.replace(column - 1, std::string::npos, text);
    }
    return line;
}

// Lines joined into a file's bytes, each ending with CR LF.
inline std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

} // namespace passerelle::test
