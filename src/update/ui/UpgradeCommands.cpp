#include "update/ui/UpgradeCommands.h"

#include "app/DataModule.h"
#include "app/DeploymentSettings.h"
#include "app/UserQuestions.h"
#include "defaults/Defaults.h"
#include "update/ui/DefaultsWizard.h"
#include "util/DateTime.h"

#include <cstdlib>

namespace quillon::ui {

namespace {

// The user's cache folder ($XDG_CACHE_HOME, else ~/.cache), where the updater is unpacked.
std::string UserCacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return cache;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.cache";
    return {};
}

// Tells the user that the checks need the addresses of a defaults file; true when there is one.
bool HasDefaults(const TdmTessora& state, UserQuestions& questions) {
    if (state.Defaults())
        return true;
    questions.Ask(MessageKind::Error, QuestionButtons::Ok,
                  "No default values are loaded: the addresses of the updates are not known.");
    return false;
}

} // namespace

UpgradeWizardInputs MakeUpgradeInputs(const TdmTessora& state) {
    UpgradeWizardInputs in;
    if (state.Defaults())
        in.catalogueBase = state.Defaults()->Versions().UpgradeURL;
    in.upgradeName = TdmTessora::AppTitle();
    in.appExe = ExecutablePath();
    const std::string folder = ExecutableFolder();
    in.replaceable = {in.appExe, folder + "/quillon-cli", folder + "/quillon-cli-pdf",
                      folder + "/update"};
    if (std::string cache = UserCacheFolder(); !cache.empty())
        in.updaterFolder = cache + "/quillon/upgrade";
    AppVersion version = CurrentAppVersion();
    in.major = version.major;
    in.minor = version.minor;
    in.build = version.build;
    return in;
}

void RunDefaultsCheck(TdmTessora& state, UserQuestions& questions, QWidget* parent) {
    if (!HasDefaults(state, questions))
        return;
    DefaultsWizard wizard(
        state.DefaultsInfo().first,
        [&state](std::string_view text) { return state.CheckDownloadedDefaults(text); },
        [&state](std::string_view text) { state.InstallDefaults(text); }, {}, parent);
    wizard.exec();
    if (wizard.Installed())
        state.RecordDefaultsCheck(Now());
}

bool RunUpgradeCheck(TdmTessora& state, UserQuestions& questions, QWidget* parent) {
    if (!HasDefaults(state, questions))
        return false;
    UpgradeWizardInputs inputs = MakeUpgradeInputs(state);
    if (inputs.updaterFolder.empty()) {
        questions.Ask(MessageKind::Error, QuestionButtons::Ok,
                      "There is no folder of your own to unpack an upgrade in (HOME is not set).");
        return false;
    }
    UpgradeWizard wizard(std::move(inputs), parent);
    wizard.exec();
    if (wizard.CatalogueRead())
        state.RecordUpgradeCheck(Now());
    return wizard.UpdaterStarted();
}

} // namespace quillon::ui
