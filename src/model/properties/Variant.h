#pragma once

#include <string>
#include <variant>

namespace quillon {

// A value of any property type: empty, boolean, 32-bit integer, extended float or text.
using Variant = std::variant<std::monostate, bool, int, long double, std::string>;

// The variant as text: numbers in the general format with ".", booleans "True" or "False",
// empty as "".
std::string VariantToString(const Variant& value);

// The variant as a number; texts are read with "." as decimal separator, empty is 0; throws
// ParseError for a text that is not a number.
long double VariantToFloat(const Variant& value);

// The variant as a 32-bit integer: floats rounded to the nearest integer (ties to even) and
// clamped to the range; throws ParseError for a text that is not a number.
int VariantToInt(const Variant& value);

// The variant as a boolean: numbers are true when not 0, texts "true"/"false" (any case) or
// numbers; throws ParseError for any other text.
bool VariantToBool(const Variant& value);

// Converts an extended value to a 32-bit integer by truncation toward zero, clamped to the
// range (NaN gives 0).
int TruncateToInt(long double value);

// Rounds an extended value to the nearest 32-bit integer, ties to even, clamped to the range.
int RoundToInt(long double value);

} // namespace quillon
