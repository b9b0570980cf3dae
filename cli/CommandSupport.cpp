#include "CommandSupport.h"

#include "platform/SystemFileSystem.h"
#include "platform/TextEncoding.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <cctype>

namespace passerelle::cli {

std::optional<std::string> programPathOf(std::string_view command, const std::string& native,
                                         std::ostream& err) {
    auto path = programPathFromNative(native);
    if (path.empty()) {
        err << command << ": chemin inutilisable : " << native << "\n";
        return std::nullopt;
    }
    return path;
}

std::string shownPath(const std::string& programPath) {
#ifdef _WIN32
    return programPath;
#else
    // "c:" is "/". The path may run on into the words of a message ("... non écrit"), which
    // are UTF-8 already: only the bytes that are not UTF-8 are Windows-1252 to convert.
    auto normal = winpath::normalize(programPath);
    if (normal.size() < 3 || (normal[0] != 'c' && normal[0] != 'C'))
        return programPath;
    std::string native = text::utf8FromMixed(std::string_view(normal).substr(2));
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
#endif
}

std::string shownMessage(std::string_view message,
                         const std::function<std::string(const std::string&)>& show,
                         const std::vector<std::string>& given) {
    // The core's messages hold program paths such as "c:\cam\Startlist.csv", each running from
    // its drive to the " : " that follows (a Windows name holds no ":") or to the end.
    std::string out;
    std::size_t at = 0;
    while (at < message.size()) {
        const bool startsPath = (at == 0 || message[at - 1] == ' ' || message[at - 1] == '(') &&
                                at + 2 < message.size() &&
                                std::isalpha(static_cast<unsigned char>(message[at])) &&
                                message[at + 1] == ':' && message[at + 2] == '\\';
        if (!startsPath) {
            out += message[at++];
            continue;
        }
        auto from = at;
        for (const auto& path : given)
            if (!path.empty() && message.substr(at).starts_with(path))
                from = std::max(from, at + path.size());
        auto end = message.find(" : ", from);
        if (end == std::string_view::npos)
            end = message.size();
        const std::string path(message.substr(at, end - at));
        out += show ? show(path) : shownPath(path);
        at = end;
    }
    return out;
}

void printProblems(std::string_view command, const Report& report, std::ostream& err,
                   const std::vector<std::string>& given) {
    for (const auto& note : report.notes)
        err << command << ": note : " << shownMessage(note, {}, given) << "\n";
    for (const auto& p : report.problems) {
        err << command << ": ";
        if (p.line > 0)
            err << "ligne " << p.line << " : ";
        err << (p.severity == Problem::Severity::Error ? "erreur" : "attention") << " : "
            << shownMessage(p.message, {}, given) << "\n";
    }
}

} // namespace passerelle::cli
