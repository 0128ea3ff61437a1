#include "modules/CropLookups.h"

#include "model/elements/TElement.h"
#include "model/properties/TVYRList.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <algorithm>

namespace quillon {

TElement* ChainHeadOf(TVYRElement* element) {
    while (element && !dynamic_cast<TElement*>(element))
        element = element->Parent();
    auto* module = dynamic_cast<TElement*>(element);
    return module ? module->ChainHead(false) : nullptr;
}

std::string ValidGuid(const TVYRElement* element, const char* ident) {
    if (!element)
        return {};
    auto* list = dynamic_cast<const TVYRList*>(element->FindProperty(ident));
    return list ? list->ValidValue() : std::string();
}

int KeyRow(TDefVersion& version, const char* mapIdent, const std::string& guid) {
    int row = version.MapRowOfGuid(mapIdent, guid);
    return row < 0 ? kOpenKeyOnly : row;
}

bool MatchLine(TDefVersion& version, const char* table, const std::vector<std::string>& names,
               const std::vector<int>& rows, std::string& value) {
    TDefLookup* lookup = version.Lookups().FindOrAddLookup(table);
    int line = -1;
    // Without a value list the index holds the line number in column 0.
    if (lookup->FirstMatch(version.Maps(), {}, rows, names, line) < 0 || line < 0 ||
        static_cast<std::size_t>(line) >= lookup->Lines.size())
        return false;
    value = TDefLookup::LineValue(lookup->Lines[static_cast<std::size_t>(line)]).value;
    return true;
}

bool MatchNumber(TDefVersion& version, const char* table, const std::vector<std::string>& names,
                 const std::vector<int>& rows, long double& number) {
    std::string text;
    return MatchLine(version, table, names, rows, text) && TryParseFloat(Trim(text), number);
}

std::vector<int> AllowedRows(TDefVersion& version, const char* table, const char* valueMap,
                             const std::vector<std::string>& names, const std::vector<int>& rows) {
    TDefLookup* lookup = version.Lookups().FindOrAddLookup(table);
    return lookup->DistinctValues(version.Maps(), valueMap, rows, names);
}

bool Allows(TDefVersion& version, const char* table, const char* valueMap,
            const std::vector<std::string>& names, const std::vector<int>& rows, int value) {
    if (value < 0)
        return false;
    TDefLookup* lookup = version.Lookups().FindOrAddLookup(table);
    return lookup->IndexRowOfValue(version.Maps(), valueMap, value, rows, names) >= 0;
}

std::string ThreeDigits(long double value, const char* zeroText, char decimalSeparator) {
    if (value == 0)
        return zeroText;
    return FormatGeneral(RoundSignificant(value, 3), decimalSeparator);
}

} // namespace quillon
