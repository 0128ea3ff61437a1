#include "app/Configuration.h"

#include "app/DeploymentSettings.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Numbers.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <climits>

#include <cctype>
#include <filesystem>

namespace quillon {
namespace {

constexpr const char* kRoot = "Configuration";

std::vector<std::string> Segments(std::string_view path) {
    std::vector<std::string> segments;
    for (const std::string& part : Split(path, '\\'))
        if (!part.empty())
            segments.push_back(AppConfiguration::ElementName(part));
    return segments;
}

} // namespace

AppConfiguration::AppConfiguration(std::string fileName) : m_fileName(std::move(fileName)) {
    if (!m_fileName.empty() && FileExists(m_fileName)) {
        try {
            LoadXmlFile(m_fileName, m_doc);
        } catch (const Error&) {
            // A damaged configuration is not worth stopping the program for: it starts afresh.
            m_doc.reset();
        }
    }
    if (!SameText(m_doc.document_element().name(), kRoot)) {
        m_doc.reset();
        m_doc.append_child(kRoot);
    }
}

std::string AppConfiguration::ElementName(std::string_view segment) {
    std::string name(segment);
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool allowed =
            std::isalpha(c) || c == '_' || (i > 0 && (std::isdigit(c) || c == '-' || c == '.'));
        if (!allowed)
            name[i] = '_';
    }
    return name.empty() ? "_" : name;
}

pugi::xml_node AppConfiguration::Find(std::string_view path) const {
    pugi::xml_node node = m_doc.document_element();
    for (const std::string& segment : Segments(path)) {
        node = node.child(segment.c_str());
        if (!node)
            break;
    }
    return node;
}

bool AppConfiguration::HasKey(std::string_view path) const {
    return static_cast<bool>(Find(path));
}

std::string AppConfiguration::ReadString(std::string_view path, const std::string& fallback) const {
    pugi::xml_node node = Find(path);
    return node ? std::string(node.text().get()) : fallback;
}

int AppConfiguration::ReadInteger(std::string_view path, int fallback) const {
    long long value = 0;
    if (!HasKey(path) || !TryParseInt(Trim(ReadString(path)), value) || value < INT_MIN ||
        value > INT_MAX)
        return fallback;
    return static_cast<int>(value);
}

double AppConfiguration::ReadFloat(std::string_view path, double fallback) const {
    long double value = 0;
    return HasKey(path) && TryParseFloat(Trim(ReadString(path)), value) ? static_cast<double>(value)
                                                                        : fallback;
}

bool AppConfiguration::ReadBool(std::string_view path, bool fallback) const {
    std::string text = Trim(ReadString(path));
    for (const char* yes : {"TRUE", "YES", "Y"})
        if (SameText(text, yes))
            return true;
    for (const char* no : {"FALSE", "NO", "N"})
        if (SameText(text, no))
            return false;
    return fallback;
}

void AppConfiguration::WriteString(std::string_view path, const std::string& value) {
    pugi::xml_node node = m_doc.document_element();
    for (const std::string& segment : Segments(path)) {
        pugi::xml_node child = node.child(segment.c_str());
        node = child ? child : node.append_child(segment.c_str());
    }
    node.text().set(value.c_str());
    Flush();
}

void AppConfiguration::WriteInteger(std::string_view path, int value) {
    WriteString(path, std::to_string(value));
}

void AppConfiguration::WriteFloat(std::string_view path, double value) {
    WriteString(path, FormatGeneral(value));
}

void AppConfiguration::WriteBool(std::string_view path, bool value) {
    WriteString(path, value ? "TRUE" : "FALSE");
}

void AppConfiguration::Flush() {
    if (m_fileName.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_fileName).parent_path(), ec);
    SaveXmlFile(m_doc, m_fileName);
}

std::string DefaultConfigurationFileName() {
    std::string folder = UserAppDataFolder();
    if (folder.empty())
        return {};
    return (std::filesystem::path(folder) / "Quillon" / "Quillon.conf").string();
}

} // namespace quillon
