#pragma once

#include "results/CameraResult.h"

#include <optional>
#include <string>
#include <string_view>

// Reading the result file an OMEGA camera writes for each race ("*.cl"): fixed columns on
// 8-bit Windows-1252 lines. Each function reads one kind of line; which line plays which role
// (counted with the header offset) is the conversion's business. Nothing here fails: a column
// past the end of a line reads as empty.
namespace passerelle::clfile {

// Words and labels compared as Windows-1252 bytes.
inline constexpr std::string_view kDepart = "D\xE9part";
inline constexpr std::string_view kWindLabel = "Vitesse du vent :";

// The race number, round and heat that a file's base name gives when the start-list copy
// gives none. The round is still in the camera's letters here; see recodeRound.
struct RaceIdentity {
    std::string raceNumber;
    std::string round;
    std::string heat;
};
RaceIdentity identityFromRaceId(std::string_view raceId);

// The camera's round letters back to LOGICA's digits: "S" -> "1", "SF" -> "3", "F" -> "4";
// any other value is kept.
std::string recodeRound(std::string_view round);

// 1 when line 2 begins with a space (every header line then stands one line lower), else 0.
int headerOffsetFromLine2(std::string_view line);

// The race name line: the whole line without its leading spaces.
std::string raceNameFromLine(std::string_view line);

// The distance line: columns 24 to 33, trimmed.
std::string distanceFromLine(std::string_view line);

// The wind as Scan 'O' Vision prints it after "Vitesse du vent :" (five characters, one
// character after the one that follows the colon, trimmed); nothing when the label is absent.
std::optional<std::string> windAfterLabel(std::string_view line);

// The wind as OSV STAR prints it (columns 18 to 22): " Pas " gives "NC", a value that is not
// negative gets a "+" in front.
std::string starWind(std::string_view line);

// Columns 20 to 34, untrimmed, when the line holds "Départ"; nothing otherwise.
std::optional<std::string> startTimeFromLine(std::string_view line);

// The column-header line above the results: it begins with "Rang".
bool isColumnHeader(std::string_view line);

// One result line in the columns of the chosen camera model, with its time cleaned.
CameraResult parseResultLine(std::string_view line, bool star);

// Trimmed, and cut before the first "*" (the camera's marker of a record or a note).
std::string cleanTime(std::string_view time);

bool holds(std::string_view line, std::string_view word);

} // namespace passerelle::clfile
