/*
 * Turns system error codes into short French messages for the user. describeError maps portable
 * error conditions and, on Windows, hands system-category codes to describeWindowsError.
 * describeErrno wraps an errno value so that it goes through the same mapping. Codes with no entry
 * fall back to the standard library's text, or on Windows to "erreur système" followed by the
 * number.
 */
#include "platform/SystemError.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace passerelle {

std::string describeError(std::error_code error) {
#ifdef _WIN32
    // The standard library reports failed Windows calls with their own codes.
    if (error.category() == std::system_category())
        return describeWindowsError(static_cast<unsigned long>(error.value()));
#endif
    // default_error_condition maps a platform code onto a portable condition where one exists,
    // which lets one switch serve codes from either category.
    auto condition = error.default_error_condition();
    if (condition.category() == std::generic_category()) {
        switch (static_cast<std::errc>(condition.value())) {
        case std::errc::no_such_file_or_directory:
            return "introuvable";
        case std::errc::permission_denied:
        // Both "not allowed" conditions read the same to the user.
        case std::errc::operation_not_permitted:
            return "accès refusé";
        case std::errc::no_space_on_device:
            return "disque plein";
        case std::errc::read_only_file_system:
            return "disque en lecture seule";
        case std::errc::is_a_directory:
            return "c'est un dossier";
        case std::errc::not_a_directory:
            return "un élément du chemin n'est pas un dossier";
        case std::errc::file_exists:
            return "existe déjà";
        case std::errc::device_or_resource_busy:
        case std::errc::text_file_busy:
            return "fichier utilisé par un autre programme";
        case std::errc::filename_too_long:
            return "nom trop long";
        case std::errc::invalid_argument:
            return "nom invalide";
        case std::errc::io_error:
            return "erreur d'entrée-sortie";
        case std::errc::too_many_files_open:
            return "trop de fichiers ouverts";
        case std::errc::not_enough_memory:
            return "mémoire insuffisante";
        default:
            break;
        }
    }
    // This is the category's own text, used for conditions with no entry above.
    return error.message();
}

std::string describeErrno(int errnoValue) {
    // Wrapping the errno value in generic_category sends it straight to the switch in
    // describeError.
    return describeError(std::error_code(errnoValue, std::generic_category()));
}

#ifdef _WIN32

std::string describeWindowsError(unsigned long code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return "introuvable";
    case ERROR_INVALID_DRIVE:
        return "lecteur introuvable";
    case ERROR_NOT_READY:
        return "lecteur non prêt";
    case ERROR_ACCESS_DENIED:
        return "accès refusé";
    case ERROR_SHARING_VIOLATION:
    // A sharing violation, a lock violation and a mapped file all mean another process holds the
    // file.
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return "fichier utilisé par un autre programme";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return "disque plein";
    case ERROR_WRITE_PROTECT:
        return "disque en lecture seule";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return "existe déjà";
    case ERROR_DIRECTORY:
        return "un élément du chemin n'est pas un dossier";
    case ERROR_FILENAME_EXCED_RANGE:
        return "nom trop long";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return "nom invalide";
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
        return "réseau inaccessible";
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return "erreur d'entrée-sortie";
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
        return "périphérique débranché";
    case ERROR_TOO_MANY_OPEN_FILES:
        return "trop de fichiers ouverts";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return "mémoire insuffisante";
    default:
        // An unlisted code, for example 1234, gives "erreur système 1234".
        return "erreur système " + std::to_string(code);
    }
}

#endif

} // namespace passerelle
