#include "cli/ResultsOutput.h"

#include "util/Numbers.h"

#include <algorithm>
#include <iomanip>
#include <utility>

namespace quillon::cli {
namespace {

double D(long double value) {
    return static_cast<double>(value);
}

void WriteChainJson(const ChainResult& c, JsonWriter& json) {
    json.BeginObject();
    json.Key("year_code").Integer(c.yearCode);
    json.Key("month_code").Integer(c.monthCode);
    json.Key("caption").String(c.caption);
    json.Key("path").String(c.path);
    json.Key("fuel_type").String(c.fuelType);
    json.Key("feedstock").String(c.feedstock);
    json.Key("country").String(c.country);
    json.Key("process").String(c.process);
    json.Key("quantity").Float(D(c.quantity));
    json.Key("quantity_output").Float(D(c.quantityOutput));
    json.Key("chain_total").Float(D(c.chainTotal));
    json.Key("carbon_intensity").Float(D(c.carbonIntensity));
    json.Key("ghg_saving").Float(D(c.ghgSaving));
    json.Key("max_carbon_intensity").Float(D(c.maxCarbonIntensity));
    json.Key("accuracy_level").Integer(c.accuracyLevel);
    json.Key("methodology_period").Integer(c.methodologyPeriod);
    json.Key("ghg_ready").Boolean(c.ghgReady);
    json.Key("biodiversity_ready").Boolean(c.biodiversityReady);
    json.Key("cstock_ready").Boolean(c.cstockReady);
    json.Key("red_ready").Boolean(c.redReady);
    json.Key("terms");
    if (c.terms) {
        json.BeginObject();
        json.Key("eec").Float(D(c.terms->eec));
        json.Key("el").Float(D(c.terms->el));
        json.Key("ep").Float(D(c.terms->ep));
        json.Key("etd").Float(D(c.terms->etd));
        json.Key("generic").Float(D(c.terms->generic));
        json.EndObject();
    } else {
        json.Null();
    }
    json.Key("warnings").Strings(c.warnings);
    json.Key("modules").BeginArray();
    for (const ModuleResult& m : c.modules) {
        json.BeginObject();
        json.Key("element_type").String(m.elementType);
        json.Key("title").String(m.title);
        json.Key("caption").String(m.caption);
        json.Key("own_emissions").Float(D(m.ownEmissions));
        json.Key("contribution").Float(D(m.contribution));
        json.Key("percent_of_chain").Float(D(m.percentOfChain));
        json.Key("total_up_to_here").Float(D(m.totalUpToHere));
        json.Key("yield").Float(D(m.yield));
        json.Key("allocation_factor").Float(D(m.allocationFactor));
        json.Key("warnings").Strings(m.warnings);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

std::string Fixed(long double value, int decimals = 2) {
    return FormatFixed(value, decimals);
}

std::string YesNo(bool flag) {
    return flag ? "yes" : "no";
}

std::string OrDash(const std::string& text) {
    return text.empty() ? "-" : text;
}

void WriteChain(const ChainResult& c, std::ostream& out) {
    out << "Chain \"" << c.caption << "\" (year " << c.yearCode << ", month " << c.monthCode << ", "
        << c.path << ")\n"
        << "  Fuel: " << OrDash(c.fuelType) << "; feedstock: " << OrDash(c.feedstock)
        << "; country: " << OrDash(c.country) << "; process: " << OrDash(c.process) << '\n'
        << "  Quantity: " << FormatGeneral(c.quantity) << " (output "
        << FormatGeneral(c.quantityOutput) << ")\n"
        << "  Chain total: " << Fixed(c.chainTotal)
        << " kg CO2e/t; carbon intensity: " << Fixed(c.carbonIntensity) << " g CO2e/MJ (at most "
        << Fixed(c.maxCarbonIntensity) << "); GHG saving: " << Fixed(c.ghgSaving * 100, 1) << " %\n"
        << "  Accuracy level: " << c.accuracyLevel
        << "; methodology period: " << c.methodologyPeriod << "; GHG " << YesNo(c.ghgReady)
        << ", biodiversity " << YesNo(c.biodiversityReady) << ", carbon stock "
        << YesNo(c.cstockReady) << ", RED " << YesNo(c.redReady) << '\n';
    for (const std::string& warning : c.warnings)
        out << "  Warning: " << warning << '\n';
    if (c.modules.empty()) {
        out << "  No modules: the head stands alone with its entered carbon intensity.\n\n";
        return;
    }
    size_t width = 6;
    for (const ModuleResult& m : c.modules)
        width = std::max(width, m.title.size() + (m.caption.empty() ? 0 : m.caption.size() + 3));
    out << "  " << std::left << std::setw(static_cast<int>(width)) << "Module" << std::right
        << std::setw(12) << "own kg/t" << std::setw(14) << "contribution" << std::setw(9) << "%"
        << std::setw(12) << "running" << '\n';
    for (const ModuleResult& m : c.modules) {
        std::string name = m.caption.empty() ? m.title : m.title + " (" + m.caption + ")";
        out << "  " << std::left << std::setw(static_cast<int>(width)) << name << std::right
            << std::setw(12) << Fixed(m.ownEmissions) << std::setw(14) << Fixed(m.contribution)
            << std::setw(9) << Fixed(m.percentOfChain, 1) << std::setw(12) << Fixed(m.totalUpToHere)
            << '\n';
    }
    for (const ModuleResult& m : c.modules)
        for (const std::string& warning : m.warnings)
            out << "  Warning, " << (m.caption.empty() ? m.title : m.title + " (" + m.caption + ")")
                << ": " << warning << '\n';
    if (c.terms)
        out << "  Terms (g CO2e/MJ): eec " << Fixed(c.terms->eec) << ", el " << Fixed(c.terms->el)
            << ", ep " << Fixed(c.terms->ep) << ", etd " << Fixed(c.terms->etd) << ", generic "
            << Fixed(c.terms->generic) << '\n';
    out << '\n';
}

} // namespace

ResultsJsonWriter::ResultsJsonWriter(JsonWriter::Sink sink) : m_json(std::move(sink)) {
    m_json.BeginObject();
    m_json.Key("projects").BeginArray();
}

void ResultsJsonWriter::BeginProject(const std::string& file) {
    m_json.BeginObject();
    m_json.Key("file").String(file);
    m_json.Key("chains").BeginArray();
}

void ResultsJsonWriter::Chain(const ChainResult& chain) {
    WriteChainJson(chain, m_json);
}

void ResultsJsonWriter::EndProject() {
    m_json.EndArray();
    m_json.EndObject();
}

void ResultsJsonWriter::Finish() {
    m_json.EndArray();
    m_json.EndObject();
    m_json.Finish();
}

void WriteResultsText(const std::vector<ProjectResults>& projects, std::ostream& out) {
    for (const ProjectResults& p : projects) {
        out << "Project " << p.file << ": " << p.chains.size()
            << (p.chains.size() == 1 ? " chain" : " chains") << "\n\n";
        for (const ChainResult& c : p.chains)
            WriteChain(c, out);
    }
}

} // namespace quillon::cli
