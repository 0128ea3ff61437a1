#include "app/DataModule.h"

#include "app/DeploymentSettings.h"
#include "defaults/Defaults.h"
#include "model/elements/TElemProject.h"

#include <filesystem>

namespace quillon {

TdmTessora::TdmTessora(std::string dataFolder, int configuredScheme)
    : m_dataFolder(std::move(dataFolder)), m_configuredScheme(configuredScheme == 1 ? 1 : 0) {}

TdmTessora::~TdmTessora() {
    // The project refers to the defaults: it goes first.
    m_project.reset();
}

std::string TdmTessora::DefaultsFileName(int scheme) const {
    return (std::filesystem::path(m_dataFolder) /
            (scheme == 1 ? "defaults.irish.xml" : "defaults.xml"))
        .string();
}

void TdmTessora::LoadDefaults(int scheme) {
    auto defaults = std::make_unique<TDefDefaults>(DefaultsFileName(scheme));
    defaults->LoadFromFile();
    if (m_project)
        m_project->SetDefaultsDocument(defaults.get());
    m_defaults = std::move(defaults);
    if (m_project)
        m_project->ApplyDefaults(false);
}

TDefVersion* TdmTessora::DefaultsVersionFor(TDateTime date) const {
    return m_defaults ? m_defaults->Versions().VersionForDate(date) : nullptr;
}

int TdmTessora::SchemeType() const {
    return m_project ? m_project->Scheme() : m_configuredScheme;
}

void TdmTessora::SetSchemeType(int scheme) {
    scheme = scheme == 1 ? 1 : 0;
    if (m_project)
        m_project->SetScheme(scheme);
    m_configuredScheme = scheme;
}

int TdmTessora::CompanyType() const {
    return m_project ? m_project->CompanyTypeValue() : 0;
}

void TdmTessora::SetProject(std::unique_ptr<TElemProject> project) {
    m_project = std::move(project);
    if (m_project)
        m_project->SetDefaultsDocument(m_defaults.get());
}

void TdmTessora::CloseProject() {
    m_project.reset();
    m_projectFileName.clear();
}

std::unique_ptr<TElemProject> TdmTessora::ReadProject(const std::string& fileName,
                                                      const std::string& password,
                                                      const PasswordPrompt& prompt) const {
    ProjectReadOptions options;
    options.keySuffix = Deployment().codecKeySuffix;
    options.prompt = prompt;
    options.defaults = m_defaults.get();
    return ReadProjectFile(fileName, password, options);
}

bool TdmTessora::OpenProject(const std::string& fileName, const std::string& password,
                             const PasswordPrompt& prompt) {
    ProjectReadOptions options;
    options.keySuffix = Deployment().codecKeySuffix;
    options.prompt = prompt;
    auto project = ReadProjectFile(fileName, password, options);
    if (!project)
        return false;
    // The defaults of the project's scheme are read before anything is replaced, so that a
    // damaged defaults file leaves the open project as it was.
    auto defaults = std::make_unique<TDefDefaults>(DefaultsFileName(project->Scheme()));
    defaults->LoadFromFile();
    m_project.reset();
    m_defaults = std::move(defaults);
    project->SetDefaultsDocument(m_defaults.get());
    project->ApplyDefaults(false);
    project->ClearModified();
    m_project = std::move(project);
    m_projectFileName = fileName;
    return true;
}

void TdmTessora::SaveProject(const std::string& fileName) {
    if (!m_project)
        return;
    std::error_code ec;
    std::filesystem::path backup = std::filesystem::path(fileName).replace_extension(".bak");
    if (std::filesystem::exists(fileName, ec)) {
        std::filesystem::remove(backup, ec);
        std::filesystem::copy_file(fileName, backup,
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    m_projectFileName = fileName;
    ProjectWriteOptions options;
    options.keySuffix = Deployment().codecKeySuffix;
    WriteProjectFile(*m_project, fileName, options);
    m_project->ClearModified();
}

ReportingCalendar TdmTessora::Calendar() const {
    return m_project ? m_project->Calendar() : ReportingCalendar::WithoutProject(SchemeType());
}

std::vector<int> TdmTessora::SelectableYearCodes() const {
    return Calendar().SelectableYearCodes(DecodeDateTime(Now()).year);
}

} // namespace quillon
