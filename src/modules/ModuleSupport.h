#pragma once

#include "model/elements/TElement.h"
#include "model/properties/NumberFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TVYRList;
class TVYRfloat;

// The item of the country list that stands for "as the previous module in the chain".
inline constexpr const char* kChainCountryGuid = "D5D7B0CD-C954-4683-9C06-AB139AAF311D";

// A number read from a defaults text ("." decimal separator); 0 for an empty or unreadable text.
long double NumberOrZero(std::string_view text);

// The methodology period of the element's defaults version; 0 without a version.
int MethodologyPeriodOf(const TElement& element);

// The chain's fuel type choice (the head's), or null when the element is not under a head.
TVYRList* ChainFuelType(TElement& element);

// The display text of the chain's fuel type; empty without a head or a valid choice.
std::string ChainFuelTypeText(TElement& element);

// The display text of a list property of the chain head ("FeedstockType", "ProcessType");
// empty without a head or a valid choice.
std::string HeadListText(TElement& element, std::string_view ident);

// The heating value of the chain's fuel in MJ/kg, as its head gives it; 0 without a head.
long double HeadFuelLHV(TElement& element);

// The reporting band (0..7) of the chain head's month; 0 without a head.
int HeadReportingBand(TElement& element);

// The country passed down to a module: the one its predecessor passes on (the entered country
// of the nearest module before it, else the head's), else the project's; empty when none.
std::string CountryPassedDown(TElement& module);

// The GUID of a country list that the user entered and that names an item; else empty.
std::string EnteredCountry(const TVYRList& country);

// Makes country's default the country passed down the chain to the module that owns it, unless
// its default from the defaults file names a real country (not the "as previous module" item).
void BindPassedDownCountry(TVYRList& country);

// Makes target's default the number in column of the item chosen in source (0 when missing),
// re-evaluated whenever source changes.
void BindColumnDefault(TVYRfloat& target, TVYRList& source, std::string_view column);

// True for the fuels made from renewable electricity: compressed and liquid hydrogen RFNBO.
bool IsHydrogenFromElectricity(const std::string& fuel);

// The number in a value table of the element's defaults version, keyed by the GUIDs of the
// named code lists; 0 when anything is missing.
long double LookupNumber(PropertyOwner& element, std::string_view lookup,
                         const std::vector<std::string>& lists,
                         const std::vector<std::string>& guids);

// The text in a value table of the element's defaults version; empty when anything is missing.
std::string LookupText(PropertyOwner& element, std::string_view lookup,
                       const std::vector<std::string>& lists,
                       const std::vector<std::string>& guids);

// The GUID of the item of a code list whose display text is text; empty when none.
std::string ItemGuidByText(PropertyOwner& element, std::string_view list, std::string_view text);

// A number in a column of the item of a code list whose display text is text; 0 when missing.
long double ItemColumnByText(PropertyOwner& element, std::string_view list, std::string_view text,
                             std::string_view column);

// One summary line: caption, ": <b>", value and "</b><br>".
std::string HtmlLine(const std::string& caption, const std::string& value);

// The summary heading: "<b>" title "</b><br>" caption "<br><br>".
std::string HtmlHeading(const TElement& element);

// A value rounded to digits significant digits in the file format, zeroText for 0.
std::string SignificantText(long double value, int digits, const char* zeroText = "0");

// The intermediate results of a module whose emissions are per tonne of its output; depots
// write their own spelling of the last line.
std::string OutputResultsHtml(TElement& element, const NumberFormat& format,
                              bool depotSpelling = false);

} // namespace quillon
