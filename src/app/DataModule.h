#pragma once

#include "app/ReportingCalendar.h"
#include "model/elements/ProjectFile.h"

#include <memory>
#include <string>
#include <vector>

namespace quillon {

class TDefDefaults;
class TDefVersion;
class TElemProject;

// The application's state without its windows: the reporting scheme, the one open project and
// the one defaults document, and the reporting calendar that follows from them. It owns the
// project and the defaults and replaces (never edits) the defaults when the scheme changes.
class TdmTessora {
public:
    // The state with the defaults files in dataFolder and the given configured scheme; no project
    // and no defaults document yet.
    explicit TdmTessora(std::string dataFolder, int configuredScheme = 0);
    ~TdmTessora();
    TdmTessora(const TdmTessora&) = delete;
    TdmTessora& operator=(const TdmTessora&) = delete;

    // The defaults file of a scheme: "defaults.xml" (UK) or "defaults.irish.xml" (Irish) in the
    // data folder.
    std::string DefaultsFileName(int scheme) const;
    // Replaces the defaults document with that of the scheme's file and gives it to the open
    // project; a missing file gives an empty document. Throws ParseError for a damaged file, and
    // then keeps the previous document.
    void LoadDefaults(int scheme);
    // The defaults document, or null before the first LoadDefaults; owned here.
    TDefDefaults* Defaults() const { return m_defaults.get(); }
    // The version in force on date; the newest for a date of 0 or less; null without defaults.
    TDefVersion* DefaultsVersionFor(TDateTime date) const;

    // The open project's scheme; with no project, the configured one.
    int SchemeType() const;
    // Stores the scheme in the open project (if any) and as the configured scheme; the defaults
    // are not reloaded.
    void SetSchemeType(int scheme);
    // The open project's company type 0..3 or 255 when unset; 0 with no project.
    int CompanyType() const;

    // The open project, or null; owned here.
    TElemProject* Project() const { return m_project.get(); }
    // Makes project the open one (the previous one is freed) and gives it the defaults.
    void SetProject(std::unique_ptr<TElemProject> project);
    // Frees the open project and forgets its file name.
    void CloseProject();
    // The file the open project was read from or last saved to; empty for a new project.
    const std::string& ProjectFileName() const { return m_projectFileName; }
    // Reads a project file into a new project the caller owns, with the current defaults; null
    // when the password question was cancelled. Throws the errors of ReadProjectFile.
    std::unique_ptr<TElemProject> ReadProject(const std::string& fileName,
                                              const std::string& password,
                                              const PasswordPrompt& prompt) const;
    // Reads a project file and, only when that succeeds, makes it the open project with the
    // defaults of its scheme, unmodified; false when the password question was cancelled. An
    // error leaves the open project as it was and reaches the caller.
    bool OpenProject(const std::string& fileName, const std::string& password,
                     const PasswordPrompt& prompt);
    // Writes the open project to fileName, first copying the previous file to the same name with
    // the extension ".bak"; the project is then unmodified and fileName its file. Does nothing
    // without a project. Throws the errors of WriteProjectFile; the previous file stays intact.
    void SaveProject(const std::string& fileName);

    // The reporting calendar of the open project (or of no project).
    ReportingCalendar Calendar() const;
    // The period type of a year for the open project.
    int PeriodTypeFor(double year) const { return Calendar().PeriodTypeFor(year); }
    // The period type of the open project's company type, whatever the year; 0 with no project.
    int ProjectPeriodType() const { return Calendar().ProjectPeriodType(); }
    // The calendar month of a period; normalises index and year.
    int CalendarMonth(double& year, int& index, int type) const {
        return Calendar().CalendarMonth(year, index, type);
    }
    // The first day of a period.
    TDateTime PeriodStart(int index, int type, double year) const {
        return Calendar().PeriodStart(index, type, year);
    }
    // The last day of a period.
    TDateTime PeriodEnd(int index, int type, double year) const {
        return Calendar().PeriodEnd(index, type, year);
    }
    // The period as text.
    std::string PeriodText(int index, int type, double year) const {
        return Calendar().PeriodText(index, type, year);
    }
    // A span of periods as text.
    std::string PeriodRangeText(int fromIndex, int toIndex, int type, double toYear,
                                double fromYear) const {
        return Calendar().PeriodRangeText(fromIndex, toIndex, type, toYear, fromYear);
    }
    // The first and last period indexes of a reporting year.
    std::pair<int, int> YearPeriodRange(int yearCode, int type) const {
        return Calendar().YearPeriodRange(yearCode, type);
    }
    // The periods a user can choose from in a year.
    std::vector<PeriodChoice> FillPeriodChoices(int yearCode) const {
        return Calendar().FillPeriodChoices(yearCode);
    }
    // The year codes offered for a new year, up to next year.
    std::vector<int> SelectableYearCodes() const;

private:
    std::string m_dataFolder;
    int m_configuredScheme;
    std::unique_ptr<TDefDefaults> m_defaults;
    std::unique_ptr<TElemProject> m_project;
    std::string m_projectFileName;
};

} // namespace quillon
