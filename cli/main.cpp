/*
 * Hands the arguments after the program's name to the command-line run.
 */
#include "CliApp.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return passerelle::cli::run(args, std::cout, std::cerr);
}
