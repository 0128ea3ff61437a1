#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Decodes Windows-1252 bytes to UTF-8; the five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 control characters of the same code, so every byte round-trips.
std::string Cp1252ToUtf8(std::string_view bytes);

// The length in bytes of the UTF-8 form of Windows-1252 bytes.
std::size_t Cp1252ToUtf8Size(std::string_view bytes);

// Writes the UTF-8 form of Windows-1252 bytes to out, which holds Cp1252ToUtf8Size bytes.
void Cp1252ToUtf8Into(std::string_view bytes, char* out);

// Encodes UTF-8 text as Windows-1252; characters that have no code become '?', malformed UTF-8
// bytes are taken as Windows-1252 bytes as they stand.
std::string Utf8ToCp1252(std::string_view text);

// The offset of the first byte of text that is not well-formed UTF-8; npos when all of it is.
std::size_t FirstInvalidUtf8(std::string_view text);

// Utf8ToCp1252 for XML text: a character the code page lacks becomes a character reference
// ("&#8364;" style, decimal), which an XML reader turns back into the character.
std::string Utf8ToCp1252WithReferences(std::string_view text);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t cp);

// Decodes UTF-16 (little- or big-endian, without byte-order mark) to UTF-8.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);

// Encodes UTF-8 text as UTF-16 little-endian (no byte-order mark).
std::string Utf8ToUtf16LE(std::string_view text);

// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);

// Reads count hexadecimal digits at pos; -1 when there are not that many.
long ReadHexDigits(std::string_view text, std::size_t pos, std::size_t count);

// Appends the UTF-8 form of one Windows-1252 byte.
void AppendCp1252Byte(std::string& out, unsigned char byte);

// Folds letters to upper case, ASCII and the Latin-1 letters alike ("côte" -> "CÔTE").
std::string UpperCase(std::string_view text);

// Folds letters to lower case, ASCII and the Latin-1 letters alike.
std::string LowerCase(std::string_view text);

// Compares two texts without regard to letter case: <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);

// True when the texts are equal without regard to letter case.
bool SameText(std::string_view a, std::string_view b);

// True when every byte of text is ASCII (letter case then changes no length, so names of other
// lengths need no comparison).
bool IsAscii(std::string_view text);

// A key for lookups without regard to letter case: two texts have equal keys exactly when
// SameText finds them equal.
std::string CaseKey(std::string_view text);

// A hash of texts without regard to letter case (equal for texts SameText finds equal), for
// unordered containers that look up string views.
struct CaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};

// A hash of the bytes of text, eight at a time (CaseHash hashes a case key the same way).
std::size_t HashOfBytes(std::string_view text);

// SameText as the equality of unordered containers that look up string views.
struct CaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

// Position of needle in haystack without regard to letter case, or npos.
std::size_t FindText(std::string_view haystack, std::string_view needle);

// True when haystack holds needle without regard to letter case.
inline bool ContainsText(std::string_view haystack, std::string_view needle) {
    return FindText(haystack, needle) != std::string_view::npos;
}

// Removes blanks, tabs and control characters at both ends.
std::string Trim(std::string_view text);

// The part of text that Trim keeps, without a copy.
std::string_view TrimmedView(std::string_view text);

// Splits at every occurrence of the separator character (no trimming; "" gives one empty part).
std::vector<std::string> Split(std::string_view text, char separator);

// The position of the first CR or LF in text at or after from, or npos.
std::size_t FindLineBreak(std::string_view text, std::size_t from = 0);

// Splits a text into lines at CR, LF or CR LF; a final line break adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Joins parts with a separator.
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

// Replaces every occurrence of from by to.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// True when text begins with prefix without regard to letter case.
bool StartsWithText(std::string_view text, std::string_view prefix);

// Reads a whole decimal integer (optional sign, no blanks); false when it is not one.
bool TryParseInt(std::string_view text, long long& value);

// The integer, or the fallback when text is not one.
long long ParseIntOr(std::string_view text, long long fallback);

// Comma text: items separated by ",", items holding blanks, commas or quotes in double quotes.
std::string ToCommaText(const std::vector<std::string>& items);

// Reads a comma text back into its items.
std::vector<std::string> FromCommaText(std::string_view text);

} // namespace quillon
