/*
 * Builds the passerelle-cli command line with its three subcommands and parses the arguments.
 * CLI11's help, version and parse-error exceptions are turned into output and an exit status.
 * Otherwise the status is the one the chosen subcommand's callback stored in the shared Context.
 */
#include "CliApp.h"

#include "Commands.h"

#include <algorithm>

namespace passerelle::cli {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Context context{out, err};
    CLI::App app{"Passerelle : conversion des fichiers LOGICA <-> OMEGA", "passerelle-cli"};
    app.set_version_flag("--version", "passerelle-cli 3.65.00");
    // Exactly one subcommand is required: giving none, or two, raises a ParseError and ends with
    // kUsage.
    app.require_subcommand(1);
    addEvt2Csv(app, context);
    addCl2Lif(app, context);
    addWatch(app, context);

    // CLI11 wants the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // The chosen subcommand's callback runs inside parse, so context.exitCode is already set
        // when parse returns.
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        out << app.help();
        return kAllWritten;
    } catch (const CLI::CallForAllHelp& e) {
        out << app.help("", CLI::AppFormatMode::All);
        return kAllWritten;
    } catch (const CLI::CallForVersion& e) {
        out << e.what() << "\n";
        return kAllWritten;
    } catch (const CLI::ParseError& e) {
        err << "passerelle-cli: " << e.what() << "\n";
        err << "Essayez 'passerelle-cli --help'.\n";
        return kUsage;
    }
    return context.exitCode;
}

} // namespace passerelle::cli
