#pragma once

#include <string>
#include <vector>

namespace passerelle {

// One thing a run could not do. `line` is the 1-based line of the input file the problem
// belongs to, or 0 when it belongs to no line.
struct Problem {
    enum class Severity { Warning, Error };
    Severity severity = Severity::Warning;
    long line = 0;
    std::string message;

    friend bool operator==(const Problem&, const Problem&) = default;
};

// What a conversion wrote and what it could not do. The core returns it; each front end
// decides how to tell the user (stderr and an exit status, or a line under the window).
struct Report {
    std::vector<std::string> written; // paths of the files written, in the order written
    std::vector<Problem> problems;
    // What the user should know although nothing went wrong (the text encoding a file was read
    // in, the name a file was written under instead of the usual one).
    std::vector<std::string> notes;

    bool clean() const { return problems.empty(); }
    bool hasErrors() const {
        for (const auto& p : problems)
            if (p.severity == Problem::Severity::Error)
                return true;
        return false;
    }
    void warn(long line, std::string message) {
        problems.push_back({Problem::Severity::Warning, line, std::move(message)});
    }
    void error(long line, std::string message) {
        problems.push_back({Problem::Severity::Error, line, std::move(message)});
    }
};

} // namespace passerelle
