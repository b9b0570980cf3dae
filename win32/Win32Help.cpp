/*
 * Looks for guide.html in the given folder and hands it to the system to open. It reports the path
 * it tried, whether the file was there and whether the launch worked, and on failure gives a
 * French reason taken from the launch's error code.
 */
#include "Win32Help.h"

#include "Text.h"

#include <shellapi.h>

namespace passerelle::win32 {

Win32Help::Win32Help(std::wstring folder, Launch launch)
    : folder_(std::move(folder)), launch_(std::move(launch)) {}

Help::Opening Win32Help::openGuide() {
    Opening opening;
    std::wstring guide = folder_;
    // A backslash is added only when one is missing, so a folder given with or without a trailing
    // separator gives the same path.
    if (!guide.empty() && guide.back() != L'\\')
        guide += L'\\';
    guide += L"guide.html";
    opening.where = utf8(guide);
    const DWORD attributes = GetFileAttributesW(guide.c_str());
    opening.found =
        attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!opening.found)
        return opening;
    const INT_PTR result =
        launch_ ? launch_(guide)
                : reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", guide.c_str(), nullptr,
                                                          nullptr, SW_SHOWNORMAL));
    opening.opened = result > 32;
    if (opening.opened)
        return opening;
    switch (result) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
        opening.why = "aucun navigateur n'est associé aux pages HTML sur ce PC";
        break;
    case SE_ERR_ACCESSDENIED:
        opening.why = "accès refusé";
        break;
    default:
        opening.why = "le système a répondu par l'erreur " + std::to_string(result);
        break;
    }
    return opening;
}

} // namespace passerelle::win32
