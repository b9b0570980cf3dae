#pragma once

#include "platform/Report.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace passerelle::cli {

// The program path of a native path typed on the command line; when no drive holds it, says
// so on `err` as "<command>: chemin inutilisable : <path>" and gives nothing.
std::optional<std::string> programPathOf(std::string_view command, const std::string& native,
                                         std::ostream& err);

// A program path shown the way the user typed paths: native on Linux, as it is on Windows.
std::string shownPath(const std::string& programPath);

// A message of the core with each program path in it ("c:\cam\Startlist.csv") shown by
// `show` (shownPath when not given). A path runs from its drive to the " : " that follows it
// (a Windows name holds no ":"), or to the end; one that begins with a path of `given` (those
// the command was given) runs at least to that path's end, so that a Linux folder whose name
// holds " : " is shown whole.
std::string shownMessage(std::string_view message,
                         const std::function<std::string(const std::string&)>& show = {},
                         const std::vector<std::string>& given = {});

// One line per note, "<command>: note : <note>", then one per problem:
// "<command>: [ligne N : ]erreur|attention : <message>"; paths shown native (see shownMessage
// for `given`).
void printProblems(std::string_view command, const Report& report, std::ostream& err,
                   const std::vector<std::string>& given = {});

} // namespace passerelle::cli
