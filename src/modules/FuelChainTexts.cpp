#include "modules/FuelChain.h"
#include "modules/FuelChainCodes.h"
#include "util/Numbers.h"
#include "util/Html.h"

#include <array>

namespace quillon {
namespace {

// An amount rounded to 3 significant digits in the general format, zeroText for 0.
std::string Significant(long double value, const char* zeroText, const NumberFormat& format) {
    if (value == 0)
        return zeroText;
    return FormatNumber(RoundSignificant(value, 3), format);
}

// The text of a sustainability level in the reports.
std::string LevelText(int level) {
    switch (level) {
    case 1:
        return "Qualifying Standard";
    case 2:
        return "ZOLT Meta-Standard";
    default:
        return "None";
    }
}

// The scheme's short name.
std::string SchemeShortName(SchemeCode scheme) {
    return scheme == SchemeCode::Irish ? "Irish" : "UK";
}

// The reminder that soil-carbon accumulation has not been reported, as the scheme words it: the
// same for every chain of the scheme, so made once.
const std::string& SoilCarbonText(SchemeCode scheme) {
    auto make = [](SchemeCode s) {
        std::string text = "You have not supplied information as to whether there has been Soil "
                           "Carbon Accumulation.\r\n\r\nAlthough this is not required for " +
                           SchemeShortName(s) +
                           " applications, it is a legal requirement for this"
                           "\r\ninformation to be verified annually.\r\n";
        if (s == SchemeCode::Irish)
            text += "\r\nIf you do not provide this information here, you will have to verify it "
                    "separately in the"
                    "\r\nIndependent Verification Report or the Annual Information Report.";
        else
            text += "\r\nIf you do not provide this information here, you will have to verify it "
                    "separately at the"
                    "\r\nend of the reporting year.";
        return text;
    };
    static const std::array<std::string, 2> kTexts = {make(SchemeCode::Uk),
                                                      make(SchemeCode::Irish)};
    return kTexts[scheme == SchemeCode::Irish ? 1 : 0];
}

// The reminder that no voluntary scheme has been reported, as the scheme words it (made once).
const std::string& VoluntarySchemeText(SchemeCode scheme) {
    static const std::array<std::string, 2> kTexts = {
        "You have not supplied information on whether a voluntary scheme has been "
        "used.\r\n\r\nAlthough this is not required for " +
            SchemeShortName(SchemeCode::Uk) +
            " applications, it is a legal requirement"
            "\r\nfor this information to be verified annually.\r\n"
            "\r\nIf you do not provide this information here, you will have to verify it "
            "separately"
            "\r\nat the end of the reporting year.",
        "Please ensure you have reported the voluntary schemes, if any, the biofuel has "
        "been certified by."};
    return kTexts[scheme == SchemeCode::Irish ? 1 : 0];
}

} // namespace

std::string TElemFuelChain::AccuracyLevelText(int period, int level) {
    static const std::array<std::vector<const char*>, 3> kTexts = {{
        {"0: FeedStock is unknown", "1: Origin is Unknown", "2: Origin and feedstock are known",
         "3: Selected defaults - ULX defined", "4: Selected defaults - industry defined",
         "5: Actual data"},
        {"0: Fuel default", "1: Feedstock default", "2: Process default",
         "3: Selected defaults - ULX defined",
         "4: Selected defaults - Industry defined or NUTS 2 data", "5: Actual data",
         "6: Cultivation actual data"},
        {"0: Fuel default value", "1: Feedstock default value", "2: Process default value",
         "3: Actual data provided for transport or drying and storage",
         "4: Actual data provided for process module(s)",
         "5: NUTS 2 or other regional cultivation emissions",
         "6: Actual \"collected\" cultivation data",
         "7: Actual data provided for the entire fuel chain"},
    }};
    if (period < 0 || period > 2)
        return {};
    const auto& texts = kTexts[static_cast<std::size_t>(period)];
    if (level < 0 || static_cast<std::size_t>(level) >= texts.size())
        return {};
    return texts[static_cast<std::size_t>(level)];
}

std::string TElemFuelChain::GetPropertyText(std::string_view name, bool shortName,
                                            const NumberFormat& format) const {
    if (name == "LandUse301105Text")
        return MethodologyPeriod() > 0 ? "Land use on 01 Jan 2008" : "Land use on 30 Nov 2005";
    if (name == "NUTS2CompliantCode") {
        switch (Nuts2Status().compliant) {
        case 0:
            return "No";
        case 1:
            return "Yes";
        case 2:
            return "U/K";
        default:
            return {};
        }
    }
    if (name == "NUTS2Compliancy") {
        bool applies = MethodologyPeriod() >= 2 &&
                       ParseIntOr(Trim(m_feedstockType->ColumnOfValue("ByProduct")), 0) == 0 &&
                       Nuts2Status().status != 2;
        return applies ? "1" : "0";
    }
    if (name == "EnvLevel")
        return LevelText(m_envLevel->Value());
    if (name == "SocialLevel")
        return LevelText(m_socialLevel->Value());
    if (name == "TotalContribution")
        return Significant(ChainTotal(), "0", {});
    if (name == "OtherFuel")
        return IsOtherFuel() ? "1" : "0";
    if (name == "TotalContributionMJ")
        return Significant(CarbonIntensity(), "0", {});
    return TElement::GetPropertyText(name, shortName, format);
}

std::string TElemFuelChain::GetInfoHtml() const {
    auto line = [](const TVYRProperty& p, const std::string& value) {
        return p.Caption() + ": <b>" + EscapeHtml(value) + "</b><br>";
    };
    auto shown = [](const TVYRProperty& p) { return p.GetDisplayText(false, {}); };
    std::string html =
        "<b>" + GetModuleTitle() + "</b><br>" + EscapeHtml(CaptionProperty().Text()) + "<br><br>";
    html += line(*m_internalBatch, shown(*m_internalBatch));
    html += line(*m_fuelTypeProduced, shown(*m_fuelTypeProduced));
    html += line(*m_fuelQuantity, shown(*m_fuelQuantity));
    html += " / Reported: <b>" + shown(*m_fuelQuantity) + " / " + shown(*m_fuelQuantityOutput) +
            "</b><br>";
    html += line(*m_countryOrigin, shown(*m_countryOrigin));
    html += line(*m_feedstockType, shown(*m_feedstockType));
    html += "<i>" + EscapeHtml(DescriptionProperty().Text()) + "</i><br>";
    return html;
}

std::string TElemFuelChain::GetResultsHtml(const NumberFormat& format) {
    long double ci = CarbonIntensity();
    std::string html = "Fuel chain carbon intensity: <b>" +
                       Significant(ChainTotal(), "---", format) + "</b> kg(CO2e)/t(biofuel) <br>";
    if (SameText(m_fuelTypeProduced->Text(), kPowertrainFuelGuid)) {
        html += "Carbon intensity: <b>" + Significant(ci / kPowertrainFactor, "---", format) +
                "</b> grams(CO2e)/MJ <br>";
        html += "Carbon intensity (inc. powertrain efficiency factor): <b>" +
                Significant(ci, "---", format) + "</b> grams(CO2e)/MJ <br>";
    } else {
        html +=
            "Carbon intensity: <b>" + Significant(ci, "---", format) + "</b> grams(CO2e)/MJ <br>";
    }
    html += "GHG Saving: <b>" + Significant(GhgSaving() * 100, "---", format) + "</b> % <br>";
    return html;
}

bool TElemFuelChain::SoilCarbonWarning(std::string& text) const {
    if (m_soilCarbonAccumulation->Value() != 0)
        return false;
    text = SoilCarbonText(GetScheme());
    return true;
}

bool TElemFuelChain::VoluntarySchemeWarning(std::string& text) const {
    // A scheme left empty has not been reported either.
    for (const TvyrStandard* scheme : m_voluntarySchemes)
        if (scheme->HasValidValue() && !scheme->IsNoneValue())
            return false;
    text = VoluntarySchemeText(GetScheme());
    return true;
}

} // namespace quillon
