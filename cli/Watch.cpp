#include "CliApp.h"
#include "Commands.h"

namespace passerelle::cli {

void addWatch(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand("watch", "(pas encore disponible)");
    command->callback([&context] {
        context.err << "passerelle-cli: watch n'est pas encore disponible\n";
        context.exitCode = kUsage;
    });
}

} // namespace passerelle::cli
