#include "CliApp.h"
#include "Commands.h"

namespace passerelle::cli {

void addCl2Lif(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand("cl2lif", "(pas encore disponible)");
    command->callback([&context] {
        context.err << "passerelle-cli: cl2lif n'est pas encore disponible\n";
        context.exitCode = kUsage;
    });
}

} // namespace passerelle::cli
