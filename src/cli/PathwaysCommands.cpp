#include "cli/PathwaysCommands.h"

#include "cli/Commands.h"
#include "cli/DataFiles.h"
#include "defaults/Defaults.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <memory>
#include <sstream>

namespace quillon::cli {
namespace {

double D(long double value) {
    return static_cast<double>(value);
}

nlohmann::ordered_json FiguresToJson(const PathwayFigures& f) {
    return {{"carbon_intensity", D(f.carbonIntensity)},
            {"ghg_saving", D(f.ghgSaving)},
            {"terms",
             {{"eec", D(f.terms.eec)},
              {"el", D(f.terms.el)},
              {"ep", D(f.terms.ep)},
              {"etd", D(f.terms.etd)},
              {"generic", D(f.terms.generic)}}}};
}

template <class T> nlohmann::ordered_json OrNull(const std::optional<T>& value) {
    if (!value)
        return nullptr;
    if constexpr (std::is_same_v<T, long double>)
        return D(*value);
    else
        return *value;
}

nlohmann::ordered_json TermsToJson(const std::optional<DirectiveTerms>& t) {
    if (!t)
        return nullptr;
    return {{"eec", D(t->eec)}, {"ep", D(t->ep)}, {"etd", D(t->etd)}};
}

nlohmann::ordered_json DirectiveToJson(const std::optional<DirectiveValues>& v) {
    if (!v)
        return nullptr;
    return {{"pathway", v->pathway},
            {"default_carbon_intensity", OrNull(v->defaultIntensity)},
            {"typical_carbon_intensity", OrNull(v->typicalIntensity)},
            {"default_saving_percent", OrNull(v->defaultSaving)},
            {"typical_saving_percent", OrNull(v->typicalSaving)},
            {"default_terms", TermsToJson(v->defaultTerms)},
            {"typical_terms", TermsToJson(v->typicalTerms)},
            {"of_alcohol_pathway", v->ofAlcoholPathway}};
}

// A cell of a Markdown table: bars escaped so that they do not end the cell.
std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += '\\';
        out += c;
    }
    return out.empty() ? "-" : out;
}

// An item of the chain as built, marked when the chain line takes any item there.
std::string KeyCell(const std::string& built, const std::string& ofLine) {
    if (!ofLine.empty())
        return Cell(built);
    return built.empty() ? std::string("(any)") : Cell(built) + " (any)";
}

std::string Percent(long double fraction) {
    return FormatFixed(RoundHalfAway(fraction * 100, 1), 1);
}

std::string Grams(long double value) {
    return FormatFixed(RoundHalfAway(value, 1), 1);
}

// "computed / published" for one term.
std::string TermPair(long double computed, long double published) {
    return Grams(computed) + " / " + Grams(published);
}

// The chains whose pathway has published terms, term by term beside the computed ones.
void WriteTermsMarkdown(const PathwaysReport& report, std::ostream& out) {
    bool any = false;
    for (const PathwayResult& r : report.chains)
        any = any || (r.error.empty() && r.directive &&
                      (r.directive->defaultTerms || r.directive->typicalTerms));
    if (!any)
        return;
    out << "\nTerms in g CO2e/MJ, computed / published: cultivation (eec), processing with "
           "default inputs against the directive's default (ep defaults) and with the "
           "actual-data ticks against its typical value (ep actual), transport and distribution "
           "(etd); land-use change (el) and generic modules have no published term.\n\n"
        << "| Line | Directive pathway | eec | ep defaults | ep actual | etd | el | Generic |\n"
        << "|---:|---|---:|---:|---:|---:|---:|---:|\n";
    for (const PathwayResult& r : report.chains) {
        if (!r.error.empty() || !r.directive ||
            (!r.directive->defaultTerms && !r.directive->typicalTerms))
            continue;
        const DirectiveValues& v = *r.directive;
        const ChainTerms& d = r.withDefaults.terms;
        const ChainTerms& a = r.withActualData.terms;
        const DirectiveTerms& published = v.defaultTerms ? *v.defaultTerms : *v.typicalTerms;
        out << "| " << r.chain.line << " | " << Cell(v.pathway) << " | "
            << TermPair(d.eec, published.eec) << " | "
            << (v.defaultTerms ? TermPair(d.ep, v.defaultTerms->ep) : Grams(d.ep) + " / -") << " | "
            << (v.typicalTerms ? TermPair(a.ep, v.typicalTerms->ep) : Grams(a.ep) + " / -") << " | "
            << TermPair(d.etd, published.etd) << " | " << Grams(d.el) << " | " << Grams(d.generic)
            << " |\n";
    }
}

template <class T> std::string OrDash(const std::optional<T>& value, const std::string& text) {
    return value ? text : std::string("-");
}

// The version named by ident, else the newest; throws Error when there is none.
TDefVersion& ChosenVersion(TDefDefaults& defaults, const std::string& ident) {
    const TDefVersions& versions = defaults.Versions();
    TDefVersion* version =
        ident.empty() ? versions.VersionForDate(0) : versions.VersionByIdent(ident);
    if (!version)
        throw Error((ident.empty() ? std::string("no versions in defaults file ")
                                   : "no version " + ident + " in defaults file ") +
                    defaults.FileName());
    return *version;
}

struct Args {
    std::string defaultsFile;
    std::string scheme = "uk";
    std::string version;
    bool json = false;
    bool terms = false;
    std::string output;
};

int Pathways(const Args& args, std::ostream& out, std::ostream& err) {
    LeftAtExit<TDefDefaults> defaults(std::make_unique<TDefDefaults>());
    if (!LoadDefaultsFile(args.defaultsFile, args.scheme, *defaults, err))
        return 2;
    TDefVersion& version = ChosenVersion(*defaults, args.version);
    PathwaysReport report = ComputePathways(*defaults, SchemeOfOption(args.scheme), version);
    std::ostringstream text;
    if (args.json)
        text << PathwaysToJson(report).dump(2) << '\n';
    else {
        WritePathwaysMarkdown(report, text);
        if (args.terms)
            WriteTermsMarkdown(report, text);
    }
    if (args.output.empty())
        out << text.str();
    else
        WriteFileAtomic(args.output, text.str());
    return 0;
}

} // namespace

nlohmann::ordered_json PathwaysToJson(const PathwaysReport& report) {
    nlohmann::ordered_json chains = nlohmann::ordered_json::array();
    for (const PathwayResult& r : report.chains) {
        nlohmann::ordered_json withActual = FiguresToJson(r.withActualData);
        withActual["conversion_modules"] = r.conversionModules;
        chains.push_back({{"line", r.chain.line},
                          {"line_key",
                           {{"fuel_type", r.chain.fuelType},
                            {"country", r.chain.country},
                            {"feedstock", r.chain.feedstock},
                            {"process", r.chain.process}}},
                          {"fuel_type", r.fuelType},
                          {"feedstock", r.feedstock},
                          {"process", r.process},
                          {"country", r.country},
                          {"modules", r.chain.modules},
                          {"with_defaults", FiguresToJson(r.withDefaults)},
                          {"with_actual_data", withActual},
                          {"directive", DirectiveToJson(r.directive)},
                          {"error", r.error.empty() ? nlohmann::ordered_json(nullptr)
                                                    : nlohmann::ordered_json(r.error)}});
    }
    return {{"scheme", SchemeOption(report.scheme)},
            {"version", report.versionIdent},
            {"methodology_period", report.methodologyPeriod},
            {"year_code", report.yearCode},
            {"month_code", report.monthCode},
            {"month", report.monthText},
            {"chains", chains}};
}

void WritePathwaysMarkdown(const PathwaysReport& report, std::ostream& out) {
    out << "Version " << report.versionIdent << " of the "
        << (report.scheme == SchemeCode::Irish ? "Irish" : "UK") << " defaults (methodology period "
        << report.methodologyPeriod << "), computed in the month " << report.monthText << ".\n\n";
    out << "| Line | Fuel type | Feedstock | Process | Country | Modules | CI defaults | "
           "Saving defaults % | CI actual | Saving actual % | Directive default CI | "
           "Directive typical CI | Directive default saving % | Directive typical saving % | "
           "Directive pathway |\n"
        << "|---:|---|---|---|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|\n";
    for (const PathwayResult& r : report.chains) {
        std::vector<std::string> modules(
            r.chain.modules.begin() + (r.chain.modules.empty() ? 0 : 1), r.chain.modules.end());
        out << "| " << r.chain.line << " | " << KeyCell(r.fuelType, r.chain.fuelType) << " | "
            << KeyCell(r.feedstock, r.chain.feedstock) << " | "
            << KeyCell(r.process, r.chain.process) << " | " << KeyCell(r.country, r.chain.country)
            << " | " << Cell(Join(modules, ", ")) << " | ";
        if (r.error.empty())
            out << FormatFixed(RoundHalfAway(r.withDefaults.carbonIntensity, 1), 1) << " | "
                << Percent(r.withDefaults.ghgSaving) << " | "
                << FormatFixed(RoundHalfAway(r.withActualData.carbonIntensity, 1), 1) << " | "
                << Percent(r.withActualData.ghgSaving) << " | ";
        else
            out << "error | - | error | - | ";
        if (r.directive) {
            const DirectiveValues& v = *r.directive;
            out << OrDash(v.defaultIntensity, v.defaultIntensityText) << " | "
                << OrDash(v.typicalIntensity, v.typicalIntensityText) << " | "
                << OrDash(v.defaultSaving, v.defaultSaving ? std::to_string(*v.defaultSaving) : "")
                << " | "
                << OrDash(v.typicalSaving, v.typicalSaving ? std::to_string(*v.typicalSaving) : "")
                << " | " << Cell(v.pathway) << (v.ofAlcoholPathway ? " (its alcohol's pathway)" : "")
                << " |\n";
        } else {
            out << "- | - | - | - | - |\n";
        }
    }
    bool first = true;
    for (const PathwayResult& r : report.chains) {
        if (r.error.empty())
            continue;
        out << (first ? "\n" : "") << "Line " << r.chain.line
            << " could not be computed: " << r.error << "\n";
        first = false;
    }
}

void AddPathwaysCommand(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode) {
    auto args = std::make_shared<Args>();
    auto* cmd = app.add_subcommand(
        "pathways", "Compute every ready-made chain of a defaults version with default inputs "
                    "and with actual-data ticks in its conversion modules, beside the "
                    "directive's typical and default values");
    cmd->add_option("--defaults", args->defaultsFile,
                    "Defaults file (default: the shipped file of the scheme)");
    cmd->add_option("--scheme", args->scheme,
                    "Reporting scheme: uk or irish (its shipped file and its calendar)")
        ->check(CLI::IsMember({"uk", "irish"}, CLI::ignore_case));
    cmd->add_option("--version", args->version,
                    "Ident of the defaults version (default: the newest)");
    cmd->add_flag("--json", args->json, "Write JSON for scripts instead of a Markdown table");
    cmd->add_flag("--terms", args->terms,
                  "Follow the Markdown table with the chains' terms beside the directive's "
                  "disaggregated values");
    cmd->add_option("-o,--output", args->output, "Write here instead of standard output");
    cmd->callback([args, &out, &err, &exitCode] { exitCode = Pathways(*args, out, err); });
}

} // namespace quillon::cli
