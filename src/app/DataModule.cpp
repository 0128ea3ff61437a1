#include "app/DataModule.h"

#include "app/DeploymentSettings.h"
#include "defaults/Defaults.h"
#include "model/elements/TElemProject.h"
#include "update/DownloadedDefaults.h"
#include "util/Error.h"
#include "util/Files.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace quillon {

TdmTessora::TdmTessora(std::string dataFolder, SchemeCode configuredScheme)
    : m_dataFolder(std::move(dataFolder)), m_configuredScheme(configuredScheme),
      m_version(CurrentAppVersion()), m_config(std::make_unique<AppConfiguration>("")) {}

TdmTessora::~TdmTessora() {
    // The project refers to the defaults: it goes first.
    ReplaceProject(nullptr);
}

std::string TdmTessora::DefaultsFileName(SchemeCode scheme) const {
    if (!m_defaultsOverride.empty())
        return m_defaultsOverride;
    // Newer defaults the user downloaded take precedence over the shipped file.
    return PreferredDefaultsFile(
        (std::filesystem::path(m_dataFolder) /
         (scheme == SchemeCode::Irish ? "defaults.irish.xml" : "defaults.xml"))
            .string());
}

void TdmTessora::LoadDefaults(SchemeCode scheme) {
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

SchemeCode TdmTessora::SchemeType() const {
    return m_project ? m_project->Scheme() : m_configuredScheme;
}

void TdmTessora::SetSchemeType(SchemeCode scheme) {
    if (m_project)
        m_project->SetScheme(scheme);
    m_configuredScheme = scheme;
    m_config->WriteInteger("scheme\\type", SchemeNumber(scheme));
}

int TdmTessora::CompanyType() const {
    return m_project ? m_project->CompanyTypeValue() : 0;
}

void TdmTessora::SetProject(std::unique_ptr<TElemProject> project) {
    if (project)
        project->SetDefaultsDocument(m_defaults.get());
    ReplaceProject(std::move(project));
}

void TdmTessora::AddProjectObserver(ProjectObserver* observer) {
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TdmTessora::RemoveProjectObserver(ProjectObserver* observer) {
    std::erase(m_observers, observer);
}

void TdmTessora::ReplaceProject(std::unique_ptr<TElemProject> project) {
    // Copies: an observer may remove itself while being told.
    for (ProjectObserver* observer : std::vector<ProjectObserver*>(m_observers))
        observer->ProjectReplacing();
    m_project = std::move(project);
    for (ProjectObserver* observer : std::vector<ProjectObserver*>(m_observers))
        observer->ProjectReplaced();
}

Answer TdmTessora::Ask(MessageKind kind, QuestionButtons buttons, const std::string& text) const {
    if (m_questions)
        return m_questions->Ask(kind, buttons, text);
    return buttons == QuestionButtons::YesNoCancel ? Answer::Cancel
           : buttons == QuestionButtons::Ok        ? Answer::Ok
                                                   : Answer::No;
}

bool TdmTessora::ConfirmClose() {
    if (!m_project || !m_project->IsModifiedTree())
        return true;
    switch (Ask(MessageKind::Warning, QuestionButtons::YesNoCancel, kSaveProjectQuestion)) {
    case Answer::Yes:
        if (m_saveCommand)
            m_saveCommand();
        else if (!m_projectFileName.empty())
            SaveProjectOrTell(m_projectFileName);
        return !m_project->IsModifiedTree();
    case Answer::No:
        return true;
    default:
        return false;
    }
}

bool TdmTessora::CloseProject(bool askToSave) {
    if (askToSave && !ConfirmClose())
        return false;
    ReplaceProject(nullptr);
    m_projectFileName.clear();
    return true;
}

bool TdmTessora::NewProject(bool askToSave) {
    if (!CloseProject(askToSave))
        return false;
    SchemeCode scheme =
        SchemeOfNumber(m_config->ReadInteger("scheme\\type", SchemeNumber(m_configuredScheme)));
    auto project = MakeNewProject(scheme);
    static const std::pair<const char*, const char*> kCompanyKeys[] = {
        {"Company\\Name", "CompanyName"},       {"Company\\Address", "CompanyAddress"},
        {"Company\\Zip", "CompanyZip"},         {"Company\\City", "CompanyCity"},
        {"Company\\Country", "CompanyCountry"}, {"Company\\Contact", "CompanyContact"},
        {"Company\\Phone", "CompanyPhone"},     {"Company\\Email", "CompanyEmail"}};
    for (const auto& [key, ident] : kCompanyKeys)
        if (TVYRProperty* property = project->FindProperty(ident))
            property->SetValueAsString(m_config->ReadString(key), {});
    m_configuredScheme = scheme;
    LoadDefaults(scheme);
    SetProject(std::move(project));
    m_project->ApplyDefaults(false);
    m_project->ClearModified();
    return true;
}

std::optional<std::string> TdmTessora::AskPassword() const {
    if (!m_questions)
        return std::nullopt;
    return m_questions->AskText(
        "Password protected file",
        "This file is protected by a password, Please enter this password or press cancel", true);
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
                             const PasswordPrompt& prompt, const ChainPeriods& chainsOf) {
    // The open project is kept until the new one is read, so a file that cannot be read costs
    // the user nothing.
    if (!ConfirmClose())
        return false;
    ProjectReadOptions options;
    options.keySuffix = Deployment().codecKeySuffix;
    options.prompt = prompt;
    options.chainsOf = chainsOf;
    // The defaults of the project's scheme are applied below, once they are read.
    options.applyDefaults = false;
    if (!options.prompt && m_questions)
        options.prompt = [this](int, std::string& typed) {
            auto answer = AskPassword();
            if (answer)
                typed = *answer;
            return answer.has_value();
        };
    auto project = ReadProjectFile(fileName, password, options);
    if (!project)
        return false;
    // The defaults of the project's scheme are read before anything is replaced, so that a
    // damaged defaults file leaves the open project as it was.
    auto defaults = std::make_unique<TDefDefaults>(DefaultsFileName(project->Scheme()));
    defaults->LoadFromFile();
    ReplaceProject(nullptr);
    m_defaults = std::move(defaults);
    project->SetDefaultsDocument(m_defaults.get());
    project->ApplyDefaults(false);
    project->ClearModified();
    m_projectFileName = fileName;
    ReplaceProject(std::move(project));
    return true;
}

void TdmTessora::SaveProject(const std::string& fileName) {
    if (!m_project)
        return;
    ProjectWriteOptions options;
    options.keySuffix = Deployment().codecKeySuffix;
    // The backup is written whole beside the old one before it replaces it, so a full disk
    // leaves the old backup as it was (and stops the save before the project is touched).
    std::string backup = std::filesystem::path(fileName).replace_extension(".bak").string();
    if (FileExists(fileName)) {
        std::string old = ReadFileBytes(fileName);
        bool privateFile =
            !m_project->Password().empty() || old.find("<vyrcrypt") != std::string::npos;
        WriteFileAtomic(backup, old, privateFile ? FileAccess::OwnerOnly : FileAccess::Default);
    }
    m_projectFileName = fileName;
    WriteProjectFile(*m_project, fileName, options);
    m_project->ClearModified();
}

std::unique_ptr<TElemProject> TdmTessora::OpenProjectForImport(const std::string& fileName) const {
    try {
        PasswordPrompt prompt = [this](int, std::string& typed) {
            auto answer = AskPassword();
            if (answer)
                typed = *answer;
            return answer.has_value();
        };
        return ReadProject(fileName, {}, prompt);
    } catch (const Error&) {
        return nullptr;
    }
}

bool TdmTessora::SaveProjectOrTell(const std::string& fileName) {
    try {
        SaveProject(fileName);
        return true;
    } catch (const std::exception& e) {
        m_projectFileName = fileName;
        Ask(MessageKind::Warning, QuestionButtons::Ok,
            std::string("An error occured during the save operation. Please re-try\r\n(") +
                e.what() + ")");
        return false;
    }
}

ReportingCalendar TdmTessora::Calendar() const {
    return m_project ? m_project->Calendar()
                     : ReportingCalendar::WithoutProject(SchemeNumber(SchemeType()));
}

std::vector<int> TdmTessora::SelectableYearCodes() const {
    return Calendar().SelectableYearCodes(DecodeDateTime(Now()).year);
}

} // namespace quillon
