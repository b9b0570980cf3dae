# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix thread model, so that
# std::thread and friends exist), tests run under wine.
#   cmake --preset windows-cross
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PASSERELLE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PASSERELLE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PASSERELLE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PASSERELLE_MINGW_TRIPLE}-windres)

# Libraries and packages come from the MinGW sysroot only, never from the host's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${PASSERELLE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GoogleTest and CLI11 have no MinGW packages: the files in cross/ build GoogleTest from
# Debian's sources and expose the header-only CLI11 on its own.
set(GTest_DIR ${CMAKE_CURRENT_LIST_DIR}/cross CACHE PATH "GoogleTest built from source")
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/cross CACHE PATH "CLI11 headers of the host")

# Every CI run cross-builds from a fresh clone: ccache, when there, keeps the objects of the
# runs before.
find_program(PASSERELLE_CCACHE ccache)
if(PASSERELLE_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${PASSERELLE_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${PASSERELLE_CCACHE})
endif()

# ctest runs the .exe files through wine.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)
