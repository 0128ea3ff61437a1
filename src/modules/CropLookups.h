#pragma once

#include "defaults/Defaults.h"

#include <string>
#include <vector>

namespace quillon {

class TElement;
class TVYRElement;

// A key value that matches only lines leaving that key open: passed for a parameter that is not
// needed or has no valid item, so that it never picks a line meant for a specific value.
constexpr int kOpenKeyOnly = -2;

// The chain head (a fuel chain module) of the module that owns element, found upstream; null
// when there is none.
TElement* ChainHeadOf(TVYRElement* element);

// The GUID held by the list property ident of element when it is an item of its code list
// (empty otherwise, or for a missing property).
std::string ValidGuid(const TVYRElement* element, const char* ident);

// The row of guid in the code list mapIdent, or kOpenKeyOnly for an empty or unknown GUID.
int KeyRow(TDefVersion& version, const char* mapIdent, const std::string& guid);

// The value text of the first line of the value table that the key rows match, where a line's
// "*" leaves its key open and kOpenKeyOnly matches only open keys; names are the table's keys in
// its own order. False when no line matches.
bool MatchLine(TDefVersion& version, const char* table, const std::vector<std::string>& names,
               const std::vector<int>& rows, std::string& value);

// MatchLine read as a number ("." decimal separator); false when no line matches or its value is
// not a number.
bool MatchNumber(TDefVersion& version, const char* table, const std::vector<std::string>& names,
                 const std::vector<int>& rows, long double& number);

// The rows of the code list valueMap that a relation table allows for the key rows, each once.
std::vector<int> AllowedRows(TDefVersion& version, const char* table, const char* valueMap,
                             const std::vector<std::string>& names, const std::vector<int>& rows);

// True when the relation table allows the row value of valueMap for the key rows.
bool Allows(TDefVersion& version, const char* table, const char* valueMap,
            const std::vector<std::string>& names, const std::vector<int>& rows, int value);

// A number rounded to 3 significant digits in the general format, zeroText for 0.
std::string ThreeDigits(long double value, const char* zeroText, char decimalSeparator = '.');

} // namespace quillon
