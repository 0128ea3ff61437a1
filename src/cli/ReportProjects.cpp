#include "cli/ReportProjects.h"

#include "app/DeploymentSettings.h"
#include "cli/DataFiles.h"
#include "model/elements/ProjectFile.h"
#include "model/elements/TElemProject.h"
#include "util/Error.h"

#include <cstdlib>

namespace quillon::cli {
namespace {

constexpr const char* kPasswordVariable = "QUILLON_PASSWORD";

// Reads a project and applies the defaults of its scheme (or the given file); throws Error.
std::unique_ptr<TElemProject> LoadProject(const std::string& file, const std::string& defaultsFile,
                                          LoadedReportProjects& loaded, std::ostream& err) {
    const char* password = std::getenv(kPasswordVariable);
    ProjectReadOptions readOptions;
    readOptions.keySuffix = Deployment().codecKeySuffix;
    readOptions.applyDefaults = false;
    std::unique_ptr<TElemProject> project =
        ReadProjectFile(file, password ? password : "", readOptions);
    if (!project)
        throw Error("no password");
    const int scheme = defaultsFile.empty() ? SchemeNumber(project->Scheme()) : -1;
    auto& defaults = loaded.defaults[scheme];
    if (!defaults) {
        auto document = std::make_unique<TDefDefaults>();
        if (!LoadDefaultsFile(defaultsFile, SchemeOption(SchemeOfNumber(scheme)), *document, err))
            throw Error("no defaults for the project's scheme");
        defaults = std::move(document);
    }
    project->SetDefaultsDocument(defaults.get());
    project->ApplyDefaults(false);
    return project;
}

} // namespace

bool LoadReportProjects(const std::vector<std::string>& files, const std::string& defaultsFile,
                        LoadedReportProjects& loaded, std::ostream& err) {
    for (const std::string& file : files) {
        ReportProjectList::AddOutcome outcome =
            loaded.list.AddFile(file, [&](const std::string& name) {
                return LoadProject(name, defaultsFile, loaded, err);
            });
        if (outcome.result == ReportProjectList::AddResult::LoadFailed) {
            err << "quillon-cli: cannot read project " << file << ": " << outcome.message << '\n';
            return false;
        }
        if (outcome.result == ReportProjectList::AddResult::AlreadyListed)
            err << "quillon-cli: " << file << " is listed already; counted once\n";
    }
    return true;
}

} // namespace quillon::cli
