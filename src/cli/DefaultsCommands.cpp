#include "cli/DefaultsCommands.h"

#include "cli/DataFiles.h"
#include "defaults/Defaults.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/Files.h"

#include <iomanip>
#include <memory>

namespace quillon::cli {
namespace {

std::string DateText(TDateTime date) {
    return date == 0 ? std::string("(none)") : FormatDateTime("yyyy.mm.dd hh:nn:ss", date);
}

int DefaultsInfo(const std::string& file, const std::string& scheme, std::ostream& out,
                 std::ostream& err) {
    TDefDefaults defaults;
    if (!LoadDefaultsFile(file, scheme, defaults, err))
        return 2;
    const std::string& path = defaults.FileName();
    const TDefVersions& versions = defaults.Versions();
    if (versions.Count() == 0) {
        err << "quillon-cli: no versions in defaults file " << path << '\n';
        return 2;
    }
    out << "Defaults file: " << path << '\n'
        << "Last modification: " << DateText(versions.LastModified()) << '\n'
        << "Update catalogue address: " << versions.UpgradeURL << '\n'
        << "Defaults download address: " << versions.DefaultsURL << '\n'
        << "Versions: " << versions.Count() << '\n';
    out << std::left << std::setw(16) << "ident" << std::setw(12) << "date" << std::setw(8)
        << "period" << std::setw(9) << "min app" << std::setw(7) << "lists" << std::setw(9)
        << "lookups" << std::setw(9) << "modules"
        << "chains" << '\n';
    for (int i = 0; i < versions.Count(); ++i) {
        const TDefVersion* v = versions.VersionByIndex(i);
        TDateTime date = v->VersionDate();
        out << std::setw(16) << v->Ident() << std::setw(12)
            << (date == 0 ? std::string("-") : FormatDateTime("yyyy.mm.dd", date)) << std::setw(8)
            << v->MethodologyPeriod() << std::setw(9)
            << (std::to_string(v->MinAppVersionMajor) + "." + std::to_string(v->MinAppVersionMinor))
            << std::setw(7) << v->Maps().Count() << std::setw(9) << v->Lookups().Count()
            << std::setw(9) << v->Modules().Count() << v->Chains().Lines.size() << '\n';
    }
    return 0;
}

} // namespace

void AddDefaultsCommands(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode) {
    auto* defaults = app.add_subcommand("defaults", "Inspect a defaults file");
    defaults->require_subcommand(1);
    auto* info = defaults->add_subcommand(
        "info", "Print a defaults file's modification date, addresses and versions");
    auto file = std::make_shared<std::string>();
    auto scheme = std::make_shared<std::string>("uk");
    info->add_option("file", *file, "Defaults file (default: the shipped file of the scheme)");
    info->add_option("--scheme", *scheme, "Reporting scheme of the shipped file: uk or irish")
        ->check(CLI::IsMember({"uk", "irish"}, CLI::ignore_case));
    info->callback([file, scheme, &out, &err, &exitCode] {
        exitCode = DefaultsInfo(*file, *scheme, out, err);
    });
}

} // namespace quillon::cli
