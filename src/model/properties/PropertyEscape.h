#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Escapes a stored value text with "\": control characters 8, 9, 10, 12, 13 as \b \t \n \f \r,
// other characters below 32, the double quote, 127, "<" and ">" as \xHH, "\" as "\\"; the
// apostrophe, comma and semicolon and everything else stay.
std::string EscapeValueText(std::string_view text);

// Undoes the escapes of a stored value text: \b \f \n \r \t, \xHH and \ooo (Windows-1252 codes),
// \uHHHH (a UTF-16 code, as far as Windows-1252 holds it, else "?"), "\\"; a final "\" stays, a
// "\" before any other character is dropped, a malformed escape leaves its "\" and reads on.
std::string UnescapeValueText(std::string_view text);
// The same, without a copy for a text that holds no escape: text itself, else the text made in
// spare.
std::string_view UnescapeValueText(std::string_view text, std::string& spare);

} // namespace quillon
