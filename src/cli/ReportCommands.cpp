#include "cli/ReportCommands.h"

#include "app/DeploymentSettings.h"
#include "cli/Commands.h"
#include "cli/DataFiles.h"
#include "defaults/Defaults.h"
#include "model/elements/ProjectFile.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "modules/Modules.h"
#include "reports/ChainImport.h"
#include "reports/MonthlyCSV.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Text.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace quillon::cli {
namespace {

// The defaults documents of the schemes met so far, loaded once each.
class DefaultsCache {
public:
    explicit DefaultsCache(std::string file) : m_file(std::move(file)) {}
    // The defaults of a scheme; throws Error when they cannot be loaded (the reason is on err).
    TDefDefaults& Of(SchemeCode scheme, std::ostream& err) {
        auto& slot = m_documents[scheme];
        if (!slot) {
            auto defaults = std::make_unique<TDefDefaults>();
            if (!LoadDefaultsFile(m_file, SchemeOption(scheme), *defaults, err))
                throw Error("No defaults for the project's scheme");
            slot = std::move(defaults);
        }
        return *slot;
    }

private:
    std::string m_file;
    std::map<SchemeCode, std::unique_ptr<TDefDefaults>> m_documents;
};

// Reads a project with the password of QUILLON_PASSWORD and applies the defaults of its scheme.
std::unique_ptr<TElemProject> LoadProject(const std::string& file, DefaultsCache& cache,
                                          std::ostream& err, const ChainPeriods& chainsOf = {}) {
    RegisterCoreClasses();
    ProjectReadOptions options;
    options.keySuffix = Deployment().codecKeySuffix;
    options.chainsOf = chainsOf;
    options.applyDefaults = false;
    const char* password = std::getenv("QUILLON_PASSWORD");
    auto project = ReadProjectFile(file, password ? password : "", options);
    if (!project)
        throw Error("The project is protected: set QUILLON_PASSWORD");
    project->SetDefaultsDocument(&cache.Of(project->Scheme(), err));
    project->ApplyDefaults(false);
    return project;
}

struct MonthlyArgs {
    int yearCode = 0;
    int monthCode = 0;
    std::string output;
    std::string defaults;
    bool force = false;
    std::vector<std::string> projects;
};

int WriteMonthly(const MonthlyArgs& args, std::ostream& out, std::ostream& err) {
    LeftAtExit<DefaultsCache> cache(std::make_unique<DefaultsCache>(args.defaults));
    LeftAtExit<MonthlyCSVReport> report;
    for (const std::string& file : args.projects) {
        if (report && report->IsListed(file)) {
            out << file << ": listed already; counted once\n";
            continue;
        }
        // The report reads the chains of its month alone.
        auto project = LoadProject(file, *cache, err, {args.yearCode, args.monthCode});
        if (!report)
            report = std::make_unique<MonthlyCSVReport>(
                MonthlyCSVSettings{SchemeNumber(project->Scheme()), project->CompanyTypeValue()});
        report->AddProject(file, std::move(project));
    }
    report->SetPeriod(args.yearCode, args.monthCode);
    for (const MonthlyCSVReport::Entry& entry : report->Entries())
        out << entry.fileName << ": " << entry.status << '\n';
    report->Build();
    if (std::string nothing = report->NothingToWriteText(); !nothing.empty())
        throw Error(nothing);
    if (std::string refusal = report->Refusal(); !refusal.empty()) {
        err << "quillon-cli: " << refusal << '\n';
        return 2;
    }
    std::string file = args.output.empty() ? report->ProposedFileName() : args.output;
    CheckOutputIsNoInput(file, args.projects);
    if (FileExists(file) && !args.force) {
        err << "quillon-cli: " << ReplaceAll(MonthlyCSVOverwriteQuestion(file), "\r\n", "\n")
            << " Use --force to replace it.\n";
        return 1;
    }
    std::string warning = report->WarningText();
    if (!warning.empty())
        out << ReplaceAll(warning, "\r\n", "\n") << '\n';
    report->WriteFile(file);
    out << "Wrote " << report->Rows().size() << " line(s) to " << file << '\n';
    return 0;
}

struct ImportArgs {
    std::string project;
    int yearCode = 0;
    int monthCode = 0;
    std::string csv;
    std::string output;
    std::string defaults;
};

int ImportCsv(const ImportArgs& args, std::ostream& out, std::ostream& err) {
    LeftAtExit<DefaultsCache> cache(std::make_unique<DefaultsCache>(args.defaults));
    LeftAtExit<TElemProject> project(LoadProject(args.project, *cache, err));
    TElemMonth* month = project->FindMonthByCodes(args.yearCode, args.monthCode);
    if (!month)
        throw Error("The project has no month " + std::to_string(args.monthCode) + " in the year " +
                    std::to_string(args.yearCode));
    int before = month->FuelChainCount();
    std::vector<ChainImportError> errors =
        ImportChainsFromCSV(*month, Cp1252ToUtf8(ReadFileBytes(args.csv)));
    for (const ChainImportError& error : errors)
        err << ReplaceAll(ChainImportErrorText(error), "\r\n", ": ") << '\n';
    const int imported = month->FuelChainCount() - before;
    // A project that gained nothing is left as it was.
    if (imported > 0) {
        ProjectWriteOptions options;
        options.keySuffix = Deployment().codecKeySuffix;
        WriteProjectFile(*project, args.output.empty() ? args.project : args.output, options);
    }
    out << "Imported " << imported << " fuel chain(s), " << errors.size() << " line(s) failed"
        << (imported > 0 ? "" : "; the project was not written") << '\n';
    return errors.empty() ? 0 : 1;
}

} // namespace

CLI::App& ReportFamily(CLI::App& app) {
    for (CLI::App* existing :
         app.get_subcommands([](CLI::App* c) { return c->get_name() == "report"; }))
        return *existing;
    CLI::App* report = app.add_subcommand("report", "Reports of projects");
    report->require_subcommand(1);
    return *report;
}

void AddMonthlyReportCommand(CLI::App& report, std::ostream& out, std::ostream& err,
                             int& exitCode) {
    auto args = std::make_shared<MonthlyArgs>();
    CLI::App* cmd = report.add_subcommand("monthly", "Write the monthly CSV file of a month");
    cmd->add_option("--year", args->yearCode, "Year code (year x 10; 20115 for late 2011)")
        ->required();
    cmd->add_option("--month", args->monthCode, "Month code within the year")->required();
    cmd->add_option("-o,--output", args->output,
                    "CSV file to write (default: proposed name beside the first project)");
    cmd->add_option("--defaults", args->defaults, "Defaults file instead of the shipped one");
    cmd->add_flag("--force", args->force, "Replace an existing file");
    cmd->add_option("projects", args->projects, "Project files")->required();
    cmd->callback([args, &out, &err, &exitCode] { exitCode = WriteMonthly(*args, out, err); });
}

void AddImportCsvCommand(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode) {
    auto args = std::make_shared<ImportArgs>();
    CLI::App* cmd =
        app.add_subcommand("import-csv", "Add the fuel chains of a monthly CSV file to a month");
    cmd->add_option("project", args->project, "Project file")->required();
    cmd->add_option("--year", args->yearCode, "Year code of the month")->required();
    cmd->add_option("--month", args->monthCode, "Month code of the month")->required();
    cmd->add_option("--csv", args->csv, "Monthly CSV file to read")->required();
    cmd->add_option("-o,--output", args->output, "Write the project here instead of over it");
    cmd->add_option("--defaults", args->defaults, "Defaults file instead of the shipped one");
    cmd->callback([args, &out, &err, &exitCode] { exitCode = ImportCsv(*args, out, err); });
}

} // namespace quillon::cli
