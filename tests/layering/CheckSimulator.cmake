cmake_minimum_required(VERSION 3.22)
# Fails when the meeting simulator (sim/) includes anything but the core's folders and its own:
# it sits beside the front ends, above the core it drives, and uses none of them nor the tests.
#   cmake -DSIM_DIR=<project>/sim -DSOURCE_DIR=<project>/src -P CheckSimulator.cmake

file(GLOB core RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(faults "")
file(GLOB_RECURSE sources ${SIM_DIR}/*.h ${SIM_DIR}/*.cpp)
foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" target "${line}")
        if(NOT target STREQUAL "sim" AND NOT target IN_LIST core)
            file(RELATIVE_PATH shown ${SIM_DIR}/.. ${source})
            string(APPEND faults "\n  ${shown}: ${line}")
        endif()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "Includes against the layering:${faults}")
endif()
