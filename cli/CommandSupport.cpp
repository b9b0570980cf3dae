#include "CommandSupport.h"

#include "platform/DriveMap.h"
#include "platform/NativePath.h"
#include "platform/SystemFileSystem.h"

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
    if (auto native = DriveMap::systemDefault().toNative(programPath))
        return bytesFromNative(*native);
    return programPath;
#endif
}

void printProblems(std::string_view command, const Report& report, std::ostream& err) {
    for (const auto& p : report.problems) {
        err << command << ": ";
        if (p.line > 0)
            err << "ligne " << p.line << " : ";
        err << (p.severity == Problem::Severity::Error ? "erreur" : "attention") << " : "
            << p.message << "\n";
    }
}

} // namespace passerelle::cli
