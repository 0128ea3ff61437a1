#include "cli/Commands.h"

#include "cli/AnnualReportCommands.h"
#include "cli/CommandRunner.h"
#include "cli/DefaultsCommands.h"
#include "cli/ModulesReportCommands.h"
#include "cli/PackageCommands.h"
#include "cli/PathwaysCommands.h"
#include "cli/ProjectCommands.h"
#include "cli/ProjectsReportCommands.h"
#include "cli/ReportCommands.h"
#include "cli/ResultsCommands.h"
#include "cli/UpdateCommands.h"
#include "model/elements/TElemProject.h"
#include "modules/Modules.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

namespace quillon::cli {
namespace {

bool g_leaveModelsAtExit = false;
CommandLine g_commandLine;

// Sets up the commands, parses the command line and runs the chosen command.
int ParseAndRun(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // The commands' set-up is left to the end of the process like the model they compute.
    LeftAtExit<CLI::App> owned(std::make_unique<CLI::App>(
        "Quillon: greenhouse-gas emissions of biofuel supply chains", "quillon-cli"));
    CLI::App& app = *owned;
    app.set_version_flag("--version", std::to_string(QUILLON_VERSION_MAJOR) + "." +
                                          std::to_string(QUILLON_VERSION_MINOR) + "." +
                                          std::to_string(QUILLON_VERSION_PATCH));
    app.require_subcommand(1);
    RegisterCoreClasses();
    int exitCode = kExitDone;
    // Each command family registers its subcommands here.
    AddDefaultsCommands(app, out, err, exitCode);
    AddProjectCommands(app, out, err, exitCode);
    AddUpdateCommands(app, out, err, exitCode);
    AddPackageCommands(app, out, err, exitCode);
    CLI::App& report = ReportFamily(app);
    AddMonthlyReportCommand(report, out, err, exitCode);
    AddAnnualReportCommand(report, out, err, exitCode);
    AddProjectsReportCommand(report, out, err, exitCode);
    AddModulesReportCommand(report, out, err, exitCode);
    AddImportCsvCommand(app, out, err, exitCode);
    AddResultsCommands(app, out, err, exitCode);
    AddPathwaysCommand(app, out, err, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e, out, err);
    }
    return exitCode;
}

} // namespace

void LeaveModelsAtExit(bool leave) {
    g_leaveModelsAtExit = leave;
}

bool LeavesModelsAtExit() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return g_leaveModelsAtExit;
#endif
#else
    return g_leaveModelsAtExit;
#endif
}

const CommandLine& CurrentCommandLine() {
    return g_commandLine;
}

int Run(int argc, char** argv, std::ostream& out, std::ostream& err) {
    const CommandLine outer = g_commandLine;
    g_commandLine = {argc, argv};
    // Every failure of every command, and of the set-up, ends here: one line on err and
    // kExitError (CommandRunner.h has the codes).
    const int code = RunCommand(err, [&] { return ParseAndRun(argc, argv, out, err); });
    g_commandLine = outer;
    return code;
}

} // namespace quillon::cli
