#include "platform/SystemError.h"

#include <cerrno>

namespace passerelle {

std::string describeError(std::error_code error) {
    auto condition = error.default_error_condition();
    if (condition.category() == std::generic_category()) {
        switch (static_cast<std::errc>(condition.value())) {
        case std::errc::no_such_file_or_directory: return "introuvable";
        case std::errc::permission_denied:
        case std::errc::operation_not_permitted: return "accès refusé";
        case std::errc::no_space_on_device: return "disque plein";
        case std::errc::read_only_file_system: return "disque en lecture seule";
        case std::errc::is_a_directory: return "c'est un dossier";
        case std::errc::not_a_directory: return "un élément du chemin n'est pas un dossier";
        case std::errc::file_exists: return "existe déjà";
        case std::errc::device_or_resource_busy:
        case std::errc::text_file_busy: return "fichier utilisé par un autre programme";
        case std::errc::filename_too_long: return "nom trop long";
        case std::errc::invalid_argument: return "nom invalide";
        case std::errc::io_error: return "erreur d'entrée-sortie";
        case std::errc::too_many_files_open: return "trop de fichiers ouverts";
        case std::errc::not_enough_memory: return "mémoire insuffisante";
        default: break;
        }
    }
    return error.message();
}

std::string describeErrno(int errnoValue) {
    return describeError(std::error_code(errnoValue, std::generic_category()));
}

} // namespace passerelle
