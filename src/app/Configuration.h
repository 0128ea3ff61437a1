#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace quillon {

// The user's configuration file "Quillon.conf": an XML document with the root "Configuration" in
// which each key path ("scheme\type") is a chain of nested elements holding the value as text.
// Characters that an element name cannot hold become "_". Every write is flushed to the file at
// once, so a crash loses nothing written before it.
class AppConfiguration {
public:
    // The configuration kept in fileName (empty: in memory only). A missing or unreadable file
    // starts empty.
    explicit AppConfiguration(std::string fileName);

    // The configuration file's name.
    const std::string& FileName() const { return m_fileName; }

    // True when the key has a value.
    bool HasKey(std::string_view path) const;
    // The text of a key; fallback when absent.
    std::string ReadString(std::string_view path, const std::string& fallback = {}) const;
    // The integer of a key; fallback when absent or not an integer.
    int ReadInteger(std::string_view path, int fallback) const;
    // A real written with "." as decimal separator; fallback when absent or unreadable.
    double ReadFloat(std::string_view path, double fallback) const;
    // A boolean: "TRUE", "YES", "Y" or "FALSE", "NO", "N" without regard to case; fallback else.
    bool ReadBool(std::string_view path, bool fallback) const;

    // Writes a value and flushes the file. Throws FileError when it cannot be written.
    void WriteString(std::string_view path, const std::string& value);
    void WriteInteger(std::string_view path, int value);
    void WriteFloat(std::string_view path, double value);
    // Writes "TRUE" or "FALSE".
    void WriteBool(std::string_view path, bool value);

    // Writes the document to the file; nothing for an in-memory configuration.
    void Flush();

    // The element name a path segment is stored under.
    static std::string ElementName(std::string_view segment);

private:
    pugi::xml_node Find(std::string_view path) const;

    std::string m_fileName;
    pugi::xml_document m_doc;
};

// The configuration file in the user's configuration folder.
std::string DefaultConfigurationFileName();

} // namespace quillon
