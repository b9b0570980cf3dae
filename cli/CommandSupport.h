#pragma once

#include "platform/Report.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace passerelle::cli {

// The program path of a native path typed on the command line; when no drive holds it, says
// so on `err` as "<command>: chemin inutilisable : <path>" and gives nothing.
std::optional<std::string> programPathOf(std::string_view command, const std::string& native,
                                         std::ostream& err);

// A program path shown the way the user typed paths: native on Linux, as it is on Windows.
std::string shownPath(const std::string& programPath);

// One line per problem: "<command>: [ligne N : ]erreur|attention : <message>".
void printProblems(std::string_view command, const Report& report, std::ostream& err);

} // namespace passerelle::cli
