#include "cli/AnnualReportCommands.h"

#include "cli/CommandRunner.h"
#include "cli/Commands.h"
#include "cli/PdfReports.h"
#include "cli/ReportProjects.h"
#include "defaults/Defaults.h"
#include "model/elements/TElemProject.h"
#include "modules/Modules.h"
#include "reports/AnnualPrint.h"
#include "reports/AnnualReport.h"
#include "reports/AnnualWorkbook.h"
#include "reports/ReportProjectList.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Numbers.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quillon::cli {
namespace {

struct AnnualOptions {
    int yearCode = 0;
    std::string output;
    std::string pdf;
    bool tables = false;
    bool force = false;
    std::string defaultsFile;
    std::vector<std::string> projects;
};

// "Year overview 2011.5.xls" in the folder of the first project.
std::string ProposedWorkbookName(const AnnualOptions& options) {
    std::filesystem::path folder = ReportBaseFolder(options.projects.front());
    return (folder / (AnnualPrintTitle(options.yearCode) + ".xls")).string();
}

// Writes the printed overview as a PDF file; false after writing the reason to err.
bool WritePdf(const AnnualTables& tables, const std::string& file, std::ostream& out,
              std::ostream& err) {
    try {
        const int pages = WritePdfDocument(
            BuildAnnualPrintDocument(tables, FormatDateTime("dd/mm/yyyy", Now())), file);
        out << "Written: " << file << " (" << pages << " page(s))\n";
        return true;
    } catch (const Error& e) {
        err << "quillon-cli: cannot write " << file << ": " << e.what() << '\n';
        return false;
    }
}

int RunAnnual(const AnnualOptions& options, std::ostream& out, std::ostream& err) {
    if (int code = kExitDone; !options.pdf.empty() && !PdfCommandRunsHere(err, code))
        return code;
    RegisterCoreClasses();
    const bool writes = !options.output.empty() || (!options.tables && options.pdf.empty());
    const std::string file =
        options.output.empty() ? ProposedWorkbookName(options) : options.output;
    try {
        if (!options.pdf.empty())
            CheckOutputIsNoInput(options.pdf, options.projects);
        if (writes)
            CheckOutputIsNoInput(file, options.projects);
    } catch (const Error& e) {
        err << "quillon-cli: " << e.what() << '\n';
        return 2;
    }
    if (writes) {
        // An existing workbook is replaced only when asked, as the monthly report does.
        if (FileExists(file) && !options.force) {
            err << "quillon-cli: the file \"" << file
                << "\" already exists. Use --force to replace it.\n";
            return 1;
        }
    }
    LeftAtExit<LoadedReportProjects> loaded(std::make_unique<LoadedReportProjects>());
    if (!LoadReportProjects(options.projects, options.defaultsFile, *loaded, err))
        return 2;
    const AnnualTables tables = BuildAnnualTables(loaded->list.Projects(), options.yearCode);

    if (options.tables)
        out << AnnualTablesText(tables);
    if (!options.pdf.empty() && !WritePdf(tables, options.pdf, out, err))
        return 2;
    if (writes) {
        try {
            BuildAnnualWorkbook(tables)->SaveToFile(file);
        } catch (const Error& e) {
            err << "quillon-cli: cannot write " << file << ": " << e.what() << '\n';
            return 2;
        }
        if (!options.tables)
            out << "Written: " << file << '\n';
    }
    return 0;
}

} // namespace

void AddAnnualReportCommand(CLI::App& report, std::ostream& out, std::ostream& err, int& exitCode) {
    auto options = std::make_shared<AnnualOptions>();
    CLI::App* annual = report.add_subcommand(
        "annual", "Year overview of projects: two tables by fuel type and by feedstock, written "
                  "as a spreadsheet workbook");
    annual
        ->add_option("--year", options->yearCode,
                     "Year code: the year times 10 (20115 for "
                     "the part of 2011 from 15 December on)")
        ->required()
        ->check(CLI::Range(10000, 99999));
    annual->add_option("-o,--output", options->output,
                       "Workbook to write (default: \"Year overview YEAR.xls\" beside the first "
                       "project, unless --tables or --pdf is given)");
    annual->add_flag("--tables", options->tables, "Print the two tables as text");
    annual->add_flag("--force", options->force, "Replace an existing workbook");
    annual->add_option("--pdf", options->pdf,
                       "Write the printed overview (A4 landscape) as a PDF file; the workbook is "
                       "then written only with -o");
    annual->add_option("--defaults", options->defaultsFile,
                       "Defaults file for every project instead of the shipped one of its scheme");
    annual->add_option("projects", options->projects, "Project files (.ulx)")
        ->required()
        ->check(CLI::ExistingFile);
    annual->callback(
        [options, &out, &err, &exitCode] { exitCode = RunAnnual(*options, out, err); });
}

} // namespace quillon::cli
