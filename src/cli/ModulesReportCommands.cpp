#include "cli/ModulesReportCommands.h"

#include "cli/CommandRunner.h"
#include "cli/Commands.h"
#include "cli/PdfReports.h"
#include "cli/ReportProjects.h"
#include "model/elements/TElemProject.h"
#include "modules/Modules.h"
#include "reports/ModulePrint.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/Files.h"

#include <memory>
#include <string>
#include <vector>

namespace quillon::cli {
namespace {

struct ModulesOptions {
    std::string project;
    std::string chain;
    std::string pdf;
    std::string defaultsFile;
};

int RunModules(const ModulesOptions& options, std::ostream& out, std::ostream& err) {
    if (int code = kExitDone; !PdfCommandRunsHere(err, code))
        return code;
    RegisterCoreClasses();
    try {
        CheckOutputIsNoInput(options.pdf, {options.project});
    } catch (const Error& e) {
        err << "quillon-cli: " << e.what() << '\n';
        return 2;
    }
    LeftAtExit<LoadedReportProjects> loaded(std::make_unique<LoadedReportProjects>());
    if (!LoadReportProjects({options.project}, options.defaultsFile, *loaded, err))
        return 2;
    const TElemProject& project = *loaded->list.Entries().front().project;
    const std::vector<TElement*> modules = FuelChainModules(project, options.chain);
    if (modules.empty()) {
        if (options.chain.empty())
            err << "quillon-cli: the project has no fuel chain: there is nothing to print\n";
        else
            err << "quillon-cli: the project has no fuel chain named \"" << options.chain
                << "\": nothing was printed\n";
        return 1;
    }
    try {
        // One application for the pictures and the pages.
        const std::shared_ptr<void> drawing = PreparePdfDrawing();
        const int pages = WritePdfDocument(
            BuildModulesPrintDocument(modules, FormatDateTime("dd/mm/yyyy hh:nn", Now()),
                                      PdfChainPictures()),
            options.pdf);
        out << "Written: " << options.pdf << " (" << modules.size() << " module(s), " << pages
            << " page(s))\n";
        return 0;
    } catch (const Error& e) {
        err << "quillon-cli: cannot write " << options.pdf << ": " << e.what() << '\n';
        return 2;
    }
}

} // namespace

void AddModulesReportCommand(CLI::App& report, std::ostream& out, std::ostream& err,
                             int& exitCode) {
    auto options = std::make_shared<ModulesOptions>();
    CLI::App* modules = report.add_subcommand(
        "modules", "Module printout: the data sheet of each module of the project's fuel chains "
                   "(inputs, row tables, subtotals and totals) as a PDF file");
    modules->add_option("project", options->project, "Project file (.ulx)")
        ->required()
        ->check(CLI::ExistingFile);
    modules->add_option("--chain", options->chain,
                        "Only the fuel chain with this caption (any letter case) and the modules "
                        "downstream of it");
    modules->add_option("--pdf", options->pdf, "The PDF file to write")->required();
    modules->add_option("--defaults", options->defaultsFile,
                        "Defaults file instead of the shipped one of the project's scheme");
    modules->callback(
        [options, &out, &err, &exitCode] { exitCode = RunModules(*options, out, err); });
}

} // namespace quillon::cli
