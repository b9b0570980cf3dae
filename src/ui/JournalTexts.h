#pragma once

#include <string_view>
#include <vector>

namespace passerelle {

// Every text the journal can write, one pattern each, where "…" stands for what changes from
// one line to the next (a file, a folder, a number, the reason the system gives). The
// operator's guide explains each one in its tables « Le journal dit … », and the tests hold
// the three together: each pattern is built from the program's own texts, each entry the
// program writes matches a pattern, and the guide quotes every pattern and nothing else.
//
// A new message: add its pattern here and its row to the guide's table.
struct JournalText {
    std::string_view pattern;
    // A part of a line rather than a whole one (a problem or a reason after a colon): the
    // guide explains it, an entry holds it after another pattern's "…".
    bool detail = false;
};

const std::vector<JournalText>& journalTexts();

// Whether `text` reads as `pattern`, each "…" of the pattern standing for any text.
bool matchesJournalText(std::string_view pattern, std::string_view text);

} // namespace passerelle
