#include "cli/ProjectsReportCommands.h"

#include "cli/CommandRunner.h"
#include "cli/Commands.h"
#include "cli/PdfReports.h"
#include "cli/ReportProjects.h"
#include "model/elements/ProtectedFile.h"
#include "model/elements/TElemProject.h"
#include "modules/Modules.h"
#include "reports/ProjectsPrint.h"
#include "reports/ProjectsReport.h"
#include "reports/ReportProjectList.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quillon::cli {
namespace {

struct ProjectsOptions {
    std::vector<std::string> from; // YEAR MONTH
    std::vector<std::string> to;
    std::string reports = "summary,detailed,data";
    std::string pdf;
    bool json = false;
    std::string defaultsFile;
    std::vector<std::string> projects;
};

// A year as given: a year ("2012"), the late part of 2011 ("2011.5") or a year code ("20115").
int ParseYearCode(const std::string& text) {
    long double value = 0;
    if (!TryParseFloat(text, value) || value <= 0)
        throw Error("\"" + text + "\" is no year: give a year such as 2012, 2011.5 or 20115");
    return value >= 10000 ? static_cast<int>(value) : static_cast<int>(value * 10 + 0.5L);
}

int ParseMonthCode(const std::string& text) {
    long long value = 0;
    if (!TryParseInt(text, value) || value < 0 || value > 99)
        throw Error("\"" + text + "\" is no month code");
    return static_cast<int>(value);
}

int ParseReports(const std::string& list) {
    int type = 0;
    for (const std::string& part : Split(list, ',')) {
        const std::string name = Trim(part);
        if (SameText(name, "summary"))
            type |= kProjectReportSummary;
        else if (SameText(name, "detailed"))
            type |= kProjectReportDetailed;
        else if (SameText(name, "data"))
            type |= kProjectReportData;
        else
            throw Error("\"" + name + "\" is no report: give summary, detailed or data");
    }
    if (type == 0)
        throw Error("no report chosen: give summary, detailed or data");
    return type;
}

double D(long double value) {
    return static_cast<double>(value);
}

nlohmann::ordered_json PeriodToJson(const ProjectReportPeriod& p) {
    return {{"from_year_code", p.FromYear},
            {"from_month", p.FromMonth},
            {"to_year_code", p.ToYear},
            {"to_month", p.ToMonth}};
}

nlohmann::ordered_json TablesToJson(const ProjectsReportTables& t) {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const ProjectFileRow& r : t.files)
        files.push_back({{"filename", r.filename},
                         {"title", r.title},
                         {"Company", r.Company},
                         {"Address", r.Address},
                         {"Zip", r.Zip},
                         {"City", r.City},
                         {"Country", r.Country},
                         {"Contact", r.Contact},
                         {"Email", r.Email},
                         {"Phone", r.Phone},
                         {"description", r.description},
                         {"period", r.period}});
    nlohmann::ordered_json summary = nlohmann::ordered_json::array();
    for (const ProjectSummaryRow& r : t.summary)
        summary.push_back({{"FuelType", r.FuelType},
                           {"FeedStock", r.FeedStock},
                           {"Country", r.Country},
                           {"volume", D(r.volume)},
                           {"ZOLTVolume", D(r.ZOLTVolume)},
                           {"VolumePercent", D(r.VolumePercent)},
                           {"ZOLTVolumePercent", D(r.ZOLTVolumePercent)},
                           {"MeetingEnv", D(r.MeetingEnv)},
                           {"MeetingSoc", D(r.MeetingSoc)},
                           {"MeetingVSc", D(r.MeetingVSc)},
                           {"AvgAccuracyLevel", D(r.AvgAccuracyLevel)},
                           {"AvgCarbonI", D(r.AvgCarbonI)}});
    nlohmann::ordered_json detailed = nlohmann::ordered_json::array();
    for (const ProjectDetailRow& r : t.detailed)
        detailed.push_back({{"FuelType", r.FuelType},
                            {"yearmonth", r.yearmonth},
                            {"Period", r.Period},
                            {"batch", r.batch},
                            {"qty", D(r.qty)},
                            {"ZOLTQty", D(r.ZOLTQty)},
                            {"Unit", r.Unit},
                            {"Feedstock", r.Feedstock},
                            {"Origin", r.Origin},
                            {"Standard", r.Standard},
                            {"EnvLevel", r.EnvLevel},
                            {"SocLevel", r.SocLevel},
                            {"VScLevel", r.VScLevel},
                            {"LandUse", r.LandUse},
                            {"Carbon", D(r.Carbon)},
                            {"GHGSaving", D(r.GHGSaving)},
                            {"AccuracyLevel", r.AccuracyLevel},
                            {"method", r.method}});
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (const ProjectDataRow& r : t.data)
        data.push_back({{"yearmonth", r.yearmonth},
                        {"period", r.period},
                        {"batch", r.batch},
                        {"ModuleOrder", r.ModuleOrder},
                        {"ModuleId", r.ModuleId},
                        {"ModuleTitle", r.ModuleTitle},
                        {"module", r.module},
                        {"moduledetail", r.moduledetail},
                        {"arrayname", r.arrayname},
                        {"arrayrow", r.arrayrow},
                        {"EmptyArray", r.EmptyArray},
                        {"fieldname", r.fieldname},
                        {"unit", r.unit},
                        {"value", r.value}});
    return {{"ReportType", t.reportType},
            {"periodcovered", t.periodcovered},
            {"companyname", t.companyname},
            {"CompanyAddress", t.CompanyAddress},
            {"defaults", t.defaults},
            {"appversion", t.appversion},
            {"Bioliquid", t.Bioliquid},
            {"period", PeriodToJson(t.period)},
            {"covered", PeriodToJson(t.covered)},
            {"files", files},
            {"summary", summary},
            {"detailed", detailed},
            {"data", data}};
}

// "projects report 2012 - 2013" in the folder of the first project: the PDF's subject.
std::string ReportSubject(const ProjectsReportTables& tables) {
    auto year = [](int code) { return FormatGeneral(code / 10.0L); };
    return "projects report " + year(tables.period.FromYear) + " - " + year(tables.period.ToYear);
}

// Writes the printed report as a PDF file; false after writing the reason to err.
bool WritePdf(const ProjectsReportTables& tables, const std::string& file, std::ostream& out,
              std::ostream& err) {
    try {
        const int pages = WritePdfDocument(
            BuildProjectsReportDocument(tables, FormatDateTime("dd/mm/yyyy hh:nn", Now()),
                                        ReportSubject(tables)),
            file);
        out << "Written: " << file << " (" << pages << " page(s))\n";
        return true;
    } catch (const Error& e) {
        err << "quillon-cli: cannot write " << file << ": " << e.what() << '\n';
        return false;
    }
}

// The request of the options over the loaded projects; throws Error for a bad period.
ProjectsReportRequest MakeRequest(const ProjectsOptions& options,
                                  const LoadedReportProjects& loaded) {
    ProjectsReportRequest request;
    for (const ReportProjectList::Entry& entry : loaded.list.Entries())
        request.projects.push_back({entry.fileName, entry.project});
    if (!options.from.empty() || !options.to.empty()) {
        if (options.from.size() != 2 || options.to.size() != 2)
            throw Error("a period needs both --from YEAR MONTH and --to YEAR MONTH");
        request.chosen =
            ProjectReportPeriod{ParseYearCode(options.from[0]), ParseMonthCode(options.from[1]),
                                ParseYearCode(options.to[0]), ParseMonthCode(options.to[1]), true};
    }
    request.reportType = ParseReports(options.reports);
    for (const auto& [scheme, defaults] : loaded.defaults) {
        request.defaultsVersion = defaults->Versions().Lastmodification;
        break;
    }
    request.appVersion = ProjectAppVersionText();
    // The printed detailed report shows each chain's picture; the tables are the same without.
    if (!options.pdf.empty())
        request.chainPicture = PdfChainPictures();
    return request;
}

int RunProjects(const ProjectsOptions& options, std::ostream& out, std::ostream& err) {
    if (int code = kExitDone; !options.pdf.empty() && !PdfCommandRunsHere(err, code))
        return code;
    RegisterCoreClasses();
    try {
        if (!options.pdf.empty())
            CheckOutputIsNoInput(options.pdf, options.projects);
    } catch (const Error& e) {
        err << "quillon-cli: " << e.what() << '\n';
        return 2;
    }
    LeftAtExit<LoadedReportProjects> loaded(std::make_unique<LoadedReportProjects>());
    if (!LoadReportProjects(options.projects, options.defaultsFile, *loaded, err))
        return 2;
    ProjectsReportTables tables;
    // One application for the pictures of the chains and the pages.
    std::shared_ptr<void> drawing;
    if (!options.pdf.empty())
        drawing = PreparePdfDrawing();
    try {
        tables = BuildProjectsReport(MakeRequest(options, *loaded));
    } catch (const Error& e) {
        err << "quillon-cli: " << e.what() << '\n';
        return 1;
    }
    if (options.json)
        out << TablesToJson(tables).dump(2) << '\n';
    else if (options.pdf.empty())
        out << ProjectsReportText(tables);
    if (!options.pdf.empty() && !WritePdf(tables, options.pdf, options.json ? err : out, err))
        return 2;
    return 0;
}

} // namespace

void AddProjectsReportCommand(CLI::App& report, std::ostream& out, std::ostream& err,
                              int& exitCode) {
    auto options = std::make_shared<ProjectsOptions>();
    CLI::App* projects = report.add_subcommand(
        "projects", "Projects report over projects and a period: the summary by fuel type, "
                    "feedstock and origin, the detailed list of batches and the entered data");
    projects
        ->add_option("--from", options->from,
                     "Start of the period: YEAR MONTH (year 2012, 2011.5 or a year code such as "
                     "20115; the month code within that year)")
        ->expected(2)
        ->allow_extra_args(false);
    projects->add_option("--to", options->to, "End of the period: YEAR MONTH")
        ->expected(2)
        ->allow_extra_args(false);
    projects->add_option("--reports", options->reports,
                         "Reports to print, comma-separated: summary, detailed, data (all three "
                         "by default)");
    projects->add_option("--pdf", options->pdf,
                         "Write the printed report as a PDF file (no file when there is nothing "
                         "to report)");
    projects->add_flag("--json", options->json, "Print the tables and variables as JSON");
    projects->add_option("--defaults", options->defaultsFile,
                         "Defaults file for every project instead of the shipped one of its "
                         "scheme");
    projects->add_option("projects", options->projects, "Project files (.ulx)")
        ->required()
        ->check(CLI::ExistingFile);
    projects->callback(
        [options, &out, &err, &exitCode] { exitCode = RunProjects(*options, out, err); });
}

} // namespace quillon::cli
