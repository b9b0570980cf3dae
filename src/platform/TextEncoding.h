#pragma once

#include "platform/Report.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Start lists and camera result files are Windows-1252 text, but a file saved by today's
// editors or exported by other meet software may come as UTF-8 or UTF-16. Such a file is turned
// into Windows-1252 as soon as it is read, so that everything downstream, and every file
// written, is the same as from the file saved in Windows-1252.
namespace passerelle::text {

enum class Encoding {
    Windows1252, // no mark and not UTF-8: the bytes pass through unchanged
    Utf8,        // a UTF-8 mark, or valid UTF-8 holding at least one multi-byte sequence
    Utf16Le,     // a UTF-16 little-endian mark
    Utf16Be,     // a UTF-16 big-endian mark
};

// What a reader is told about a file it has to read as Windows-1252.
struct Windows1252Text {
    std::string bytes; // Windows-1252, line ends as the file had them; empty after a failure
    Encoding encoding = Encoding::Windows1252;
    // Each line (1-based, counted as the readers split the converted text) that held characters
    // Windows-1252 lacks, and what became of them, in UTF-8: "Ł devenu L, 日 devenu ?" (its
    // nearest letters, "?" where no letter is near, nothing for an accent or an invisible
    // character: "U+200B supprimé"), each different change once, the first kCharactersNamed of
    // them, then "…" when the line held more.
    struct Replaced {
        long line = 0;
        std::string changes;
        std::size_t characters = 0; // how many different changes `changes` names
    };
    std::vector<Replaced> replaced;
    static constexpr std::size_t kCharactersNamed = 10;
    std::string failure; // why the file cannot be read as text at all; empty when it can

    bool ok() const { return failure.empty(); }
};

// Reads a file's bytes as text: a byte-order mark decides UTF-8 or UTF-16; without one, text
// that is valid UTF-8 with at least one multi-byte sequence is UTF-8; anything else is
// Windows-1252 and passes through untouched. A character Windows-1252 lacks becomes its nearest
// letters ("Ł" -> "L", "ĳ" -> "ij"), or "?" where no letter is near; an accent given apart from
// its letter joins it ("e" and U+0301 -> "é") or, where the code page lacks the result, drops.
// UTF-16 without a mark, or of an odd length, is a failure (nothing must be made from it).
Windows1252Text toWindows1252(std::string bytes);

// The same for a reader that reports to the user: says once which encoding was read when it
// was not Windows-1252 (a note), each line where a character was replaced (a warning), and why
// a file cannot be read at all (an error, and nothing comes back).
std::optional<std::string> asWindows1252(std::string bytes, Report& report);

// Whether a warning of asWindows1252 says that characters were replaced ("ligne 8 : Ł devenu L
// (absent de Windows-1252)", or the count of the lines beyond those said).
bool saysCharactersReplaced(std::string_view message);

// A line that joins the program's own words (UTF-8) with names from elsewhere (paths in the
// system's 8-bit code page, race names as the files give them in Windows-1252), as UTF-8 for
// a text file: every well-formed UTF-8 sequence is kept, every other byte read as Windows-1252.
std::string utf8FromMixed(std::string_view bytes);

// "UTF-8", "UTF-16 LE", "UTF-16 BE", "Windows-1252".
std::string_view encodingName(Encoding encoding);

} // namespace passerelle::text
