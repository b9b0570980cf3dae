# find_package(CLI11) for the cross build. CLI11 is header-only, so the host's headers serve,
# but adding the host's /usr/include to the include path would bring every Linux header in:
# a folder of the build tree holds a link to CLI/ alone.
if(TARGET CLI11::CLI11)
    return()
endif()

find_path(PASSERELLE_CLI11_INCLUDE CLI/CLI.hpp PATHS /usr/include /usr/local/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PASSERELLE_CLI11_INCLUDE)
    set(CLI11_FOUND FALSE)
    set(CLI11_NOT_FOUND_MESSAGE "CLI/CLI.hpp not found (Debian package libcli11-dev)")
    return()
endif()

set(_passerelle_cli11_dir ${CMAKE_BINARY_DIR}/cross-include)
file(MAKE_DIRECTORY ${_passerelle_cli11_dir})
file(CREATE_LINK ${PASSERELLE_CLI11_INCLUDE}/CLI ${_passerelle_cli11_dir}/CLI SYMBOLIC)

add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_passerelle_cli11_dir})
set(CLI11_FOUND TRUE)
