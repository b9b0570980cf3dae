#pragma once

#include <CLI/CLI.hpp>

#include <ostream>

namespace passerelle::cli {

// What a command needs from the front end: its streams and where to put its exit status.
struct Context {
    std::ostream& out;
    std::ostream& err;
    int exitCode = 0;
};

// Each adds its subcommand to `app`; the subcommand's callback runs it.
void addEvt2Csv(CLI::App& app, Context& context);
void addCl2Lif(CLI::App& app, Context& context);
void addWatch(CLI::App& app, Context& context);

} // namespace passerelle::cli
