#include "reports/ProjectsReport.h"

#include "defaults/Defaults.h"
#include "model/elements/ElementViews.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "modules/FuelChain.h"
#include "reports/AnnualReport.h"
#include "reports/AnnualTables.h"
#include "util/Error.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

namespace quillon {

namespace {

// The company type whose report leaves out the detailed report and the final-reported figures.
constexpr int kBioliquids = 2;

// The first entry whose key is the same text, or a new one made by make and appended.
template <class List, class Key, class Make>
auto& FindOrAppend(List& list, Key key, const std::string& text, Make make) {
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const auto& entry) { return SameText(entry.*key, text); });
    if (it != list.end())
        return *it;
    return list.emplace_back(make());
}

// x rounded to one decimal, halves away from zero.
long double R(long double x) {
    return RoundHalfAway(x, 1);
}

int YearCodeOf(double yearValue) {
    return static_cast<int>(std::lround(yearValue * 10));
}

// (year code, month code) of a start or an end; a month of -1 is the open end of its year.
bool Before(int yearA, int monthA, int yearB, int monthB) {
    return std::tie(yearA, monthA) < std::tie(yearB, monthB);
}

// The ReportSink that files a module's lines under its entry of the datas.
class DataLineCollector : public ReportSink {
public:
    DataLineCollector(std::vector<TProjectData>& datas, const TElement& module,
                      const TProjectData& fields)
        : m_datas(datas), m_module(module), m_fields(fields) {}

    void AddLine(const ReportLine& line) override {
        if (m_entry < 0) {
            auto it = std::find_if(m_datas.begin(), m_datas.end(),
                                   [&](const TProjectData& d) { return d.Module == &m_module; });
            if (it == m_datas.end()) {
                m_datas.emplace_back();
                it = m_datas.end() - 1;
            }
            m_entry = static_cast<int>(it - m_datas.begin());
            TProjectData& entry = *it;
            entry.YearCode = m_fields.YearCode;
            entry.MonthCode = m_fields.MonthCode;
            entry.PeriodType = m_fields.PeriodType;
            entry.Period = m_fields.Period;
            entry.Batch = m_fields.Batch;
            entry.ModuleOrder = m_fields.ModuleOrder;
            entry.Module = &m_module;
            entry.ModuleTitle = line.moduleTitle;
            entry.Caption = line.nodeText;
            entry.Description = line.description;
            // A module met again (behind a second chain) lists its values once, under the
            // chain that met it last.
            entry.Nondefaults.clear();
        }
        TProjectDatasNondefault value;
        if (line.rowNumber < 0) {
            value.Row = -1;
        } else {
            value.ArrayName = line.rowTitle;
            value.Row = line.rowNumber;
        }
        if (line.kind == 1) {
            value.Row = 0;
            value.EmptyTable = true;
        } else {
            value.FieldName = line.caption;
            value.Unit = line.unitName;
            value.Value = line.valueText;
        }
        m_datas[static_cast<size_t>(m_entry)].Nondefaults.push_back(std::move(value));
    }

private:
    std::vector<TProjectData>& m_datas;
    const TElement& m_module;
    const TProjectData& m_fields;
    int m_entry = -1;
};

std::string Display(const TVYRList& list) {
    return list.GetDisplayText(false, {});
}

} // namespace

void TProjectReport::Clear() {
    Summary.clear();
    Details.clear();
    Datas.clear();
}

bool ProjectReportPeriod::Reversed() const {
    return Defined && Before(ToYear, ToMonth, FromYear, FromMonth);
}

std::optional<ProjectReportPeriod> ProjectExtent(const TElemProject& project) {
    double firstYear = 0, lastYear = 0;
    int firstMonth = 0, lastMonth = 0;
    if (!project.PeriodRange(firstYear, lastYear, firstMonth, lastMonth))
        return std::nullopt;
    ProjectReportPeriod extent;
    extent.FromYear = YearCodeOf(firstYear);
    extent.FromMonth = firstMonth;
    extent.ToYear = YearCodeOf(lastYear);
    extent.ToMonth = lastMonth;
    extent.Defined = true;
    return extent;
}

ProjectReportPeriod UnionOfExtents(const std::vector<const TElemProject*>& projects) {
    ProjectReportPeriod period;
    for (const TElemProject* project : projects) {
        const std::optional<ProjectReportPeriod> extent = ProjectExtent(*project);
        if (!extent)
            continue;
        if (!period.Defined) {
            period = *extent;
            continue;
        }
        if (Before(extent->FromYear, extent->FromMonth, period.FromYear, period.FromMonth)) {
            period.FromYear = extent->FromYear;
            period.FromMonth = extent->FromMonth;
        }
        if (Before(period.ToYear, period.ToMonth, extent->ToYear, extent->ToMonth)) {
            period.ToYear = extent->ToYear;
            period.ToMonth = extent->ToMonth;
        }
    }
    return period;
}

std::string ProjectReportStatus(const TElemProject& project,
                                const std::optional<ProjectReportPeriod>& chosen) {
    const std::optional<ProjectReportPeriod> extent = ProjectExtent(project);
    if (!extent)
        return kProjectStatusNoChains;
    if (chosen && chosen->Defined &&
        (Before(extent->ToYear, extent->ToMonth, chosen->FromYear, chosen->FromMonth) ||
         Before(chosen->ToYear, chosen->ToMonth, extent->FromYear, extent->FromMonth)))
        return kProjectStatusOutside;
    return kProjectStatusOk;
}

void AddChainToProjectReport(TProjectReport& report, const ProjectChainFigures& chain) {
    TProjectDetail detail;
    detail.YearCode = chain.YearCode;
    detail.MonthCode = chain.MonthCode;
    detail.PeriodType = chain.PeriodType;
    detail.Period = chain.Period;
    detail.Batch = chain.Batch;
    detail.Quantity = chain.Quantity;
    detail.FinalQuantity = chain.FinalQuantity;
    detail.Gaseous = chain.Gaseous;
    detail.FuelType = chain.FuelType;
    detail.Feedstock = chain.Feedstock;
    detail.Origin = chain.Origin;
    detail.Standard = chain.StandardCode;
    detail.EnvLevel = AnnualLevelText(chain.EnvLevel);
    detail.SocialLevel = AnnualLevelText(chain.SocialLevel);
    detail.VoluntaryScheme = chain.VoluntaryScheme ? "yes" : "no";
    detail.LandUse = chain.LandUse;
    detail.CarbonIntensity = chain.CarbonIntensity;
    detail.GhgSaving = chain.GhgSaving;
    detail.AccuracyLevel = chain.AccuracyLevel;
    report.Details.push_back(std::move(detail));

    TSummaryByFuel& fuel =
        FindOrAppend(report.Summary, &TSummaryByFuel::FuelType, chain.FuelType, [&] {
            return TSummaryByFuel{chain.FuelType, 0, 0, {}};
        });
    fuel.Quantity += chain.Quantity;
    fuel.FinalQuantity += chain.FinalQuantity;
    TSummaryByFuelAndFeedStock& feedstock =
        FindOrAppend(fuel.Feedstocks, &TSummaryByFuelAndFeedStock::Feedstock, chain.Feedstock, [&] {
            return TSummaryByFuelAndFeedStock{chain.Feedstock, 0, {}};
        });
    feedstock.Quantity += chain.Quantity;
    TSummaryByFuelFeedAndOrigin& origin =
        FindOrAppend(feedstock.Origins, &TSummaryByFuelFeedAndOrigin::Country, chain.Origin, [&] {
            TSummaryByFuelFeedAndOrigin o;
            o.Country = chain.Origin;
            return o;
        });
    const long double q = chain.Quantity;
    origin.Quantity += q;
    origin.FinalQuantity += chain.FinalQuantity;
    if (chain.EnvLevel >= 1)
        origin.EnvironmentalQuantity += q;
    if (chain.SocialLevel >= 1)
        origin.SocialQuantity += q;
    if (chain.VoluntaryScheme)
        origin.VoluntaryQuantity += q;
    origin.IntensityQuantity += q * chain.CarbonIntensity;
    origin.AccuracyQuantity += q * chain.AccuracyLevel;
}

void AddToProjectReport(const TElemMonth& month, TProjectReport& report, int yearCode,
                        int& batchCounter) {
    const TElemProject* project = dynamic_cast<const TElemProject*>(month.Root());
    const ReportingCalendar calendar =
        project ? project->Calendar() : ReportingCalendar::WithoutProject(0);
    const double yearValue = yearCode / 10.0;
    const int periodType = calendar.PeriodTypeFor(yearValue);
    const int monthCode = month.MonthCode();
    const std::string period = calendar.PeriodText(monthCode, periodType, yearValue);

    std::vector<TElement*> chains;
    month.CollectFuelChains(chains);
    int i = 0;
    for (TElement* element : chains) {
        auto* chain = dynamic_cast<TElemFuelChain*>(element);
        if (!chain)
            continue;
        ProjectChainFigures figures;
        figures.YearCode = yearCode;
        figures.MonthCode = monthCode;
        figures.PeriodType = periodType;
        figures.Period = period;
        figures.Batch = Trim(chain->InternalBatch().Text());
        if (figures.Batch.empty())
            figures.Batch = std::to_string(++batchCounter);
        figures.FuelType = Display(chain->FuelTypeProduced());
        figures.Origin = Display(chain->CountryOrigin());
        figures.Feedstock = Display(chain->FeedstockType());
        figures.StandardCode = !chain->Standard().HasValidValue()
                                   ? std::string()
                                   : chain->Standard().ColumnOfValue("code");
        figures.LandUse = Display(chain->LandUse301105());
        figures.EnvLevel = chain->EnvLevel().Value();
        figures.SocialLevel = chain->SocialLevel().Value();
        figures.VoluntaryScheme = chain->HasVoluntaryScheme();
        figures.AccuracyLevel = chain->GetAccuracyLevel();
        figures.Quantity = chain->FuelQuantity().Value();
        figures.FinalQuantity = chain->FuelQuantityOutput().Value();
        figures.Gaseous = chain->GetKind() == ElementKind::FuelChain2;
        figures.CarbonIntensity = chain->CarbonIntensity();
        figures.GhgSaving = chain->GhgSaving();
        AddChainToProjectReport(report, figures);
        if (report.ChainPicture)
            if (std::optional<ReportPicture> drawn = report.ChainPicture(*chain))
                report.Details.back().Picture = std::move(*drawn);

        // The chain module first, then every module reachable downstream of it.
        std::vector<TElement*> modules;
        chain->CollectDownstream(modules, true);
        for (size_t k = 0; k < modules.size(); ++k) {
            TProjectData fields;
            fields.YearCode = yearCode;
            fields.MonthCode = monthCode;
            fields.PeriodType = periodType;
            fields.Period = period;
            fields.Batch = figures.Batch;
            fields.ModuleOrder = static_cast<int>(k) + i * 10000;
            DataLineCollector collector(report.Datas, *modules[k], fields);
            modules[k]->ListReportRows(collector, {});
        }
        ++i;
    }
}

bool AddPeriodToProjectReport(const TElemProject& project, TProjectReport& report,
                              const ProjectReportPeriod& period, int& batchCounter) {
    if (!period.Defined)
        return false;
    bool added = false;
    const ReportingCalendar calendar = project.Calendar();
    for (int y = 0; y < project.ChildCount(); ++y) {
        const TElemYear* year = project.Year(y);
        if (!year)
            continue;
        const int code = year->YearCode();
        if (code < period.FromYear || code > period.ToYear)
            continue;
        const auto [first, last] = calendar.YearPeriodRange(code, calendar.ProjectPeriodType());
        int low = code == period.FromYear ? period.FromMonth : first;
        int high = code == period.ToYear ? period.ToMonth : last;
        for (int m = 0; m < year->ChildCount(); ++m) {
            const TElemMonth* month = year->Month(m);
            if (!month)
                continue;
            const int monthCode = month->MonthCode();
            if ((low != -1 && monthCode < low) || (high != -1 && monthCode > high))
                continue;
            AddToProjectReport(*month, report, code, batchCounter);
            added = true;
        }
    }
    return added;
}

int ProjectYearMonth(int yearCode, int monthCode) {
    return (yearCode / 10) * 100 + monthCode;
}

namespace {

void FillSummary(std::vector<ProjectSummaryRow>& rows, const TProjectReport& report) {
    for (const TSummaryByFuel& fuel : report.Summary) {
        if (!(fuel.Quantity > 0))
            continue;
        for (const TSummaryByFuelAndFeedStock& feedstock : fuel.Feedstocks) {
            if (!(feedstock.Quantity > 0))
                continue;
            for (const TSummaryByFuelFeedAndOrigin& origin : feedstock.Origins) {
                const long double q = origin.Quantity;
                if (!(q > 0))
                    continue;
                ProjectSummaryRow row;
                row.FuelType = CutToCharacters(fuel.FuelType, 50);
                row.FeedStock = CutToCharacters(feedstock.Feedstock, 50);
                row.Country = CutToCharacters(origin.Country, 50);
                row.volume = q;
                row.ZOLTVolume = origin.FinalQuantity;
                row.VolumePercent = R(q / fuel.Quantity * 100);
                row.ZOLTVolumePercent =
                    fuel.FinalQuantity > 0 ? R(origin.FinalQuantity / fuel.FinalQuantity * 100) : 0;
                row.MeetingEnv = R(origin.EnvironmentalQuantity / q * 100);
                row.MeetingSoc = R(origin.SocialQuantity / q * 100);
                row.MeetingVSc = R(origin.VoluntaryQuantity / q * 100);
                row.AvgAccuracyLevel = R(origin.AccuracyQuantity / q);
                row.AvgCarbonI = R(origin.IntensityQuantity / q);
                rows.push_back(std::move(row));
            }
        }
    }
}

void FillDetailed(std::vector<ProjectDetailRow>& rows, const TProjectReport& report) {
    for (const TProjectDetail& d : report.Details) {
        ProjectDetailRow row;
        row.FuelType = CutToCharacters(d.FuelType, 50);
        row.yearmonth = ProjectYearMonth(d.YearCode, d.MonthCode);
        row.Period = CutToCharacters(d.Period, 80);
        row.batch = CutToCharacters(d.Batch, 80);
        row.qty = d.Quantity;
        row.ZOLTQty = d.FinalQuantity;
        row.Unit = d.Gaseous ? "kg" : "litres";
        row.Feedstock = CutToCharacters(d.Feedstock, 50);
        row.Origin = CutToCharacters(d.Origin, 50);
        row.Standard = CutToCharacters(d.Standard, 50);
        row.EnvLevel = d.EnvLevel;
        row.SocLevel = d.SocialLevel;
        row.VScLevel = d.VoluntaryScheme;
        row.LandUse = CutToCharacters(d.LandUse, 50);
        row.Carbon = d.CarbonIntensity;
        row.GHGSaving = d.GhgSaving * 100;
        row.AccuracyLevel = d.AccuracyLevel;
        row.method = TDefVersion::PeriodOfYearCode(d.YearCode);
        row.picture = d.Picture;
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProjectDetailRow& a, const ProjectDetailRow& b) {
                         if (int c = CompareText(a.FuelType, b.FuelType))
                             return c < 0;
                         if (a.yearmonth != b.yearmonth)
                             return a.yearmonth < b.yearmonth;
                         return CompareText(a.batch, b.batch) < 0;
                     });
}

void FillData(std::vector<ProjectDataRow>& rows, const TProjectReport& report) {
    int moduleId = 0;
    for (const TProjectData& d : report.Datas) {
        ++moduleId;
        for (const TProjectDatasNondefault& line : d.Nondefaults) {
            ProjectDataRow row;
            row.yearmonth = ProjectYearMonth(d.YearCode, d.MonthCode);
            row.period = CutToCharacters(d.Period, 50);
            row.batch = CutToCharacters(d.Batch, 50);
            row.ModuleOrder = d.ModuleOrder;
            row.ModuleId = moduleId;
            row.ModuleTitle = d.Caption.empty() ? "" : CutToCharacters("(" + d.Caption + ")", 250);
            row.module = CutToCharacters(d.ModuleTitle, 50);
            row.moduledetail = d.Description.empty() ? "" : "\r\n" + d.Description;
            row.arrayname = CutToCharacters(line.ArrayName, 50);
            row.arrayrow = line.Row;
            row.EmptyArray = line.EmptyTable;
            row.fieldname = CutToCharacters(line.FieldName, 80);
            row.unit = CutToCharacters(line.Unit, 50);
            row.value = CutToCharacters(line.Value, 50);
            rows.push_back(std::move(row));
        }
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ProjectDataRow& a, const ProjectDataRow& b) {
                         if (a.yearmonth != b.yearmonth)
                             return a.yearmonth < b.yearmonth;
                         if (int c = CompareText(a.batch, b.batch))
                             return c < 0;
                         if (a.ModuleOrder != b.ModuleOrder)
                             return a.ModuleOrder < b.ModuleOrder;
                         if (int c = CompareText(a.arrayname, b.arrayname))
                             return c < 0;
                         if (a.arrayrow != b.arrayrow)
                             return a.arrayrow < b.arrayrow;
                         return CompareText(a.fieldname, b.fieldname) < 0;
                     });
}

} // namespace

void FillProjectTables(std::vector<ProjectSummaryRow>* summary,
                       std::vector<ProjectDetailRow>* detailed, std::vector<ProjectDataRow>* data,
                       TProjectReport& report) {
    struct ClearOnExit {
        TProjectReport& report;
        ~ClearOnExit() { report.Clear(); }
    } clear{report};
    if (summary) {
        summary->clear();
        FillSummary(*summary, report);
    }
    if (detailed) {
        detailed->clear();
        FillDetailed(*detailed, report);
    }
    if (data) {
        data->clear();
        FillData(*data, report);
    }
}

ProjectSummaryTotals SummaryGroupTotals(const std::vector<ProjectSummaryRow>& rows, size_t begin,
                                        size_t end) {
    ProjectSummaryTotals t;
    for (size_t i = begin; i < end && i < rows.size(); ++i) {
        const ProjectSummaryRow& r = rows[i];
        t.volume += r.volume;
        t.VolumePercent += r.VolumePercent;
        t.ZOLTVolume += r.ZOLTVolume;
        t.ZOLTVolumePercent += r.ZOLTVolumePercent;
        t.MeetingEnv += r.volume * r.MeetingEnv;
        t.MeetingSoc += r.volume * r.MeetingSoc;
        t.AvgCarbonI += r.volume * r.AvgCarbonI;
        t.AvgAccuracyLevel += r.volume * r.AvgAccuracyLevel;
    }
    for (long double* average : {&t.MeetingEnv, &t.MeetingSoc, &t.AvgCarbonI, &t.AvgAccuracyLevel})
        *average = t.volume > 0 ? R(*average / t.volume) : 0;
    return t;
}

std::string ProjectPeriodText(const TElemProject& project, const ProjectReportPeriod& period,
                              int periodType) {
    return "From " + project.Calendar().PeriodRangeText(period.FromMonth, period.ToMonth,
                                                        periodType, period.ToYear / 10.0,
                                                        period.FromYear / 10.0);
}

ProjectsReportTables BuildProjectsReport(const ProjectsReportRequest& request) {
    ProjectsReportTables tables;
    std::vector<const TElemProject*> projects;
    for (const ProjectReportSource& source : request.projects)
        projects.push_back(source.project);
    tables.covered = UnionOfExtents(projects);
    if (!tables.covered.Defined)
        throw Error(kProjectsReportNoMonths);
    if (request.chosen) {
        if (!request.chosen->Defined || request.chosen->Reversed())
            throw Error("The period chosen starts after its end: the start must come first.");
        tables.period = *request.chosen;
    } else {
        tables.period = tables.covered;
    }

    TProjectReport report;
    if ((request.reportType & kProjectReportDetailed) &&
        request.projects.front().project->CompanyTypeValue() != kBioliquids)
        report.ChainPicture = request.chainPicture;
    int batchCounter = 0;
    for (const ProjectReportSource& source : request.projects) {
        const std::optional<ProjectReportPeriod> extent = ProjectExtent(*source.project);
        if (!extent)
            continue;
        const TElemProject& p = *source.project;
        ProjectFileRow row;
        const std::string::size_type slash = source.fileName.find_last_of('/');
        row.filename = CutToCharacters(
            slash == std::string::npos ? source.fileName : source.fileName.substr(slash + 1), 512);
        row.title = CutToCharacters(p.GetPropertyText("Caption", false), 250);
        row.Company = CutToCharacters(p.GetPropertyText("CompanyName", false), 100);
        row.Address = p.GetPropertyText("CompanyAddress", false);
        row.Zip = CutToCharacters(p.GetPropertyText("CompanyZip", false), 15);
        row.City = CutToCharacters(p.GetPropertyText("CompanyCity", false), 50);
        row.Country = CutToCharacters(p.GetPropertyText("CompanyCountry", false), 50);
        row.Contact = CutToCharacters(p.GetPropertyText("CompanyContact", false), 100);
        row.Email = CutToCharacters(p.GetPropertyText("CompanyEmail", false), 100);
        row.Phone = CutToCharacters(p.GetPropertyText("CompanyPhone", false), 50);
        row.description = p.GetPropertyText("Description", false);
        row.period = CutToCharacters(ProjectPeriodText(p, *extent, kPeriodTypeOfYear), 50);
        tables.files.push_back(std::move(row));
        AddPeriodToProjectReport(p, report, tables.period, batchCounter);
    }
    FillProjectTables(&tables.summary, &tables.detailed, &tables.data, report);

    const TElemProject& first = *request.projects.front().project;
    tables.Bioliquid = first.CompanyTypeValue() == kBioliquids;
    tables.reportType = request.reportType & 7;
    if (tables.Bioliquid)
        tables.reportType &= ~kProjectReportDetailed;
    tables.periodcovered =
        ProjectPeriodText(first, tables.covered, first.Calendar().ProjectPeriodType());
    tables.companyname = first.GetPropertyText("CompanyName", false);
    const std::string country = first.GetPropertyText("CompanyCountry", false);
    tables.CompanyAddress = first.GetPropertyText("CompanyAddress", false) + "\r\n" +
                            first.GetPropertyText("CompanyZip", false) + " " +
                            first.GetPropertyText("CompanyCity", false) +
                            (country.empty() ? "" : ", " + country);
    tables.defaults = request.defaultsVersion;
    tables.appversion = request.appVersion;
    return tables;
}

std::string CutToCharacters(const std::string& text, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Every byte that does not continue a character starts one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == size)
                return text.substr(0, i);
            ++count;
        }
    }
    return text;
}

std::string ProjectsReportText(const ProjectsReportTables& tables) {
    std::ostringstream out;
    auto f = [](long double v) { return FormatGeneral(v); };
    out << "Period covered: " << tables.periodcovered << '\n';
    out << "[files]\n";
    for (const ProjectFileRow& r : tables.files)
        out << r.filename << '\t' << r.title << '\t' << r.Company << '\t' << r.period << '\n';
    if (tables.reportType & kProjectReportSummary) {
        out << "[summary]\nFuelType\tFeedStock\tCountry\tvolume\tZOLTVolume\tVolumePercent\t"
               "ZOLTVolumePercent\tMeetingEnv\tMeetingSoc\tMeetingVSc\tAvgAccuracyLevel\t"
               "AvgCarbonI\n";
        for (const ProjectSummaryRow& r : tables.summary)
            out << r.FuelType << '\t' << r.FeedStock << '\t' << r.Country << '\t' << f(r.volume)
                << '\t' << f(r.ZOLTVolume) << '\t' << f(r.VolumePercent) << '\t'
                << f(r.ZOLTVolumePercent) << '\t' << f(r.MeetingEnv) << '\t' << f(r.MeetingSoc)
                << '\t' << f(r.MeetingVSc) << '\t' << f(r.AvgAccuracyLevel) << '\t'
                << f(r.AvgCarbonI) << '\n';
    }
    if (tables.reportType & kProjectReportDetailed) {
        out << "[detailed]\nFuelType\tyearmonth\tPeriod\tbatch\tqty\tZOLTQty\tUnit\tFeedstock\t"
               "Origin\tStandard\tEnvLevel\tSocLevel\tVScLevel\tLandUse\tCarbon\tGHGSaving\t"
               "AccuracyLevel\tmethod\n";
        for (const ProjectDetailRow& r : tables.detailed)
            out << r.FuelType << '\t' << r.yearmonth << '\t' << r.Period << '\t' << r.batch << '\t'
                << f(r.qty) << '\t' << f(r.ZOLTQty) << '\t' << r.Unit << '\t' << r.Feedstock << '\t'
                << r.Origin << '\t' << r.Standard << '\t' << r.EnvLevel << '\t' << r.SocLevel
                << '\t' << r.VScLevel << '\t' << r.LandUse << '\t' << FormatFixed(r.Carbon, 2)
                << '\t' << FormatFixed(r.GHGSaving, 1) << '\t' << r.AccuracyLevel << '\t'
                << r.method << '\n';
    }
    if (tables.reportType & kProjectReportData) {
        out << "[data]\nyearmonth\tbatch\tModuleOrder\tmodule\tarrayname\tarrayrow\tfieldname\t"
               "unit\tvalue\n";
        for (const ProjectDataRow& r : tables.data)
            out << r.yearmonth << '\t' << r.batch << '\t' << r.ModuleOrder << '\t' << r.module
                << '\t' << r.arrayname << '\t' << r.arrayrow << '\t'
                << (r.EmptyArray ? r.arrayname + " is empty" : r.fieldname) << '\t' << r.unit
                << '\t' << r.value << '\n';
    }
    return out.str();
}

} // namespace quillon
