#include "CliApp.h"
#include "Commands.h"

namespace passerelle::cli {

void addEvt2Csv(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand("evt2csv", "(pas encore disponible)");
    command->callback([&context] {
        context.err << "passerelle-cli: evt2csv n'est pas encore disponible\n";
        context.exitCode = kUsage;
    });
}

} // namespace passerelle::cli
