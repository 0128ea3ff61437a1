#pragma once

#include "util/DateTime.h"

#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Asks the user for the password of a protected project; attempt counts the questions from 1.
// Returns false when the user cancels.
using PasswordPrompt = std::function<bool(int attempt, std::string& password)>;

// What the protected form needs besides the document.
struct ProtectOptions {
    // The version text written as "appversion".
    std::string appVersion;
    // The deployment's key suffix (UTF-8), appended to the save date to make the cipher key.
    std::string keySuffix;
    // The moment of saving, whose text becomes "date" and part of the key.
    TDateTime now = 0;
};

// The plain document recovered from a protected one, with the password that opened it.
struct UnprotectedDocument {
    std::string text;     // the plain document as Windows-1252 bytes
    std::string password; // UTF-8
};

// The date-and-time text written into project files ("14/12/2026 00:35:12").
std::string ProjectDateText(TDateTime moment);

// The version text written into project files: "13.0 (build 142)".
std::string ProjectAppVersionText();

// Turns doc into the protected form: the root becomes "vyrcrypt" with the digest, the lengths
// and, as text, plainText (the document's Windows-1252 bytes) behind the password's digest,
// compressed, enciphered and in Base64 lines. Throws Error "unable to crypt this file, please
// save it uncrypted (compression error)" when the compressed text does not give the plain text
// back; doc is then unchanged.
void ProtectDocument(pugi::xml_document& doc, std::string_view plainText,
                     const std::string& password, const ProtectOptions& options);

// Recovers the plain text of a protected document. The given password is tried first; then
// prompt (when given) is asked, three times without a given password, four times after a wrong
// one. Returns nothing when the user cancels. Throws Error "unable to load the file, password
// unknow" after the last wrong answer, "Invalid file content" for a block too short to hold the
// digest, and the codec's errors ("Invalid buffer size for decryption", zlib's message) for a
// damaged file.
std::optional<UnprotectedDocument> UnprotectDocument(const pugi::xml_document& doc,
                                                     const std::string& password,
                                                     const PasswordPrompt& prompt,
                                                     const std::string& keySuffix);

} // namespace quillon
