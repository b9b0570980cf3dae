#pragma once

#include <string>

namespace passerelle {

// One result line of a camera result file. Name1 and Name2 hold the two names in the order the
// camera printed them until the StarlistTemp copy replaces them by FirstName and LastName.
struct CameraResult {
    std::string rank; // or a status word once the time rules have moved it here
    std::string lane;
    std::string bib;
    std::string name1;
    std::string name2;
    std::string club;
    std::string time;

    // A line with no rank, bib or lane stands for nothing and is passed over.
    bool blank() const { return rank.empty() && bib.empty() && lane.empty(); }

    friend bool operator==(const CameraResult&, const CameraResult&) = default;
};

} // namespace passerelle
