#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Resolves the backslash escapes of defaults texts: \ooo (octal), \xhh, \uhhhh and \Uhhhh (the
// character as the 8-bit code page has it, else "?"), \b \t \n \f \r and \\; an escape without
// enough digits stays as written, a final backslash stays, and before any other character the
// backslash is dropped.
std::string UnescapeDefaults(std::string_view text);

// Escapes a reference text for writing: "\" as "\\", backspace, tab and form feed as \b \t \f,
// other control characters, the double quote, the apostrophe, ";", delete, "<" and ">" as \xHH;
// CR, LF and "," stay.
std::string EscapeDefaults(std::string_view text);

// Turns a name into an identifier: "<=" -> "Lt2", "<" -> "Lt", ">=" -> "Gte", ">" -> "Gt",
// "." -> "_", "&" -> "And"; letters, digits and "_" kept, a lower-case letter after a dropped
// character made upper case; starts with a letter or "_".
std::string MakeIdentifier(std::string_view name);

} // namespace quillon
