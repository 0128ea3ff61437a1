// The data module's operations that ask the user: closing, new and open projects, passwords and
// downloaded defaults.
#include "../update/TestKeys.h"
#include "app/DataModule.h"
#include "defaults/Defaults.h"
#include "model/elements/TElemProject.h"
#include "modules/Modules.h"
#include "util/Error.h"
#include "util/Files.h"

#include "ScriptedQuestions.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <unistd.h>

using namespace quillon;
namespace fs = std::filesystem;

namespace {

// Answers questions from a script (Cancel once it is used up) and records what was asked; a
// password is always asked for masked.
class ScriptedQuestions : public quillon::test::ScriptedQuestions {
public:
    ScriptedQuestions() { whenEmpty = Answer::Cancel; }
    std::optional<std::string> AskText(const std::string& caption, const std::string& text,
                                       bool masked) override {
        EXPECT_TRUE(masked);
        return quillon::test::ScriptedQuestions::AskText(caption, text, masked);
    }
};

// A defaults document of one version that holds the code lists a fuel chain reads, one item
// each, unless told to hold nothing.
std::string DefaultsXml(const std::string& lastModified, int minMajor, bool withLists = true) {
    std::string maps = "<maps>";
    for (const char* ident : {"FuelTypeProduced", "FeedstockType", "Country", "processType",
                              "LandUse301105", "NUTS2Region", "PlantInOp", "Standard"})
        maps += std::string("<map ident=\"") + ident + "\">G1=|Item</map>";
    maps += "</maps>";
    return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<VYR>\r\n  <versions "
           "Lastmodification=\"" +
           lastModified +
           "\" DefaultsURL=\"http://d/defaults.xml\">\r\n    <version "
           "MinAppVersionMajor=\"" +
           std::to_string(minMajor) + "\" MinAppVersionMinor=\"0\" ident=\"20210101000000\">" +
           (withLists ? maps : std::string()) + "</version>\r\n  </versions>\r\n</VYR>\r\n";
}

class DataModuleOps : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        m_folder = fs::temp_directory_path() / ("quillon-ops-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // Downloaded defaults go to the user's data folder: here, inside the test's folder.
        ::setenv("XDG_DATA_HOME", (m_folder / "userdata").c_str(), 1);
        fs::copy_file(fs::path(QUILLON_TEST_DATA) / "defaults" / "small.xml",
                      m_folder / "defaults.xml");
        dm = std::make_unique<TdmTessora>(m_folder.string());
        dm->SetVersion({3, 0, 1});
        dm->UseConfiguration(std::make_unique<AppConfiguration>(Path("Quillon.conf")));
        dm->SetQuestions(&questions);
    }
    void TearDown() override {
        dm.reset();
        fs::remove_all(m_folder);
        ::unsetenv("XDG_DATA_HOME");
    }
    std::string Path(const char* name) const { return (m_folder / name).string(); }
    // A new project, changed so that closing it asks.
    void NewModifiedProject() {
        ASSERT_TRUE(dm->NewProject(false));
        dm->Project()->FindProperty("CompanyName")->SetValueAsString("Changed", {});
        dm->Project()->SetModified();
        ASSERT_TRUE(dm->Project()->IsModifiedTree());
    }

    fs::path m_folder;
    ScriptedQuestions questions;
    std::unique_ptr<TdmTessora> dm;
};

} // namespace

TEST_F(DataModuleOps, NewProjectTakesCompanyDataAndScheme) {
    dm->Configuration().WriteString("Company\\Name", "Fuels Ltd");
    dm->Configuration().WriteString("Company\\City", "Leeds");
    ASSERT_TRUE(dm->NewProject(false));
    TElemProject& p = *dm->Project();
    EXPECT_EQ(p.CaptionProperty().Text(), "My project name");
    EXPECT_EQ(p.FindProperty("CompanyName")->GetValueAsString({}), "Fuels Ltd");
    EXPECT_EQ(p.FindProperty("CompanyCity")->GetValueAsString({}), "Leeds");
    EXPECT_EQ(p.CompanyTypeValue(), 0);
    EXPECT_EQ(dm->SchemeType(), SchemeCode::Uk);
    EXPECT_FALSE(p.IsModifiedTree());
    EXPECT_TRUE(dm->ProjectFileName().empty());
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_EQ(dm->Defaults()->FileName(), Path("defaults.xml"));
}

TEST_F(DataModuleOps, ClosingAModifiedProjectAsks) {
    struct Case {
        const char* name;
        Answer answer;
        bool haveFile;
        bool closed;
    } cases[] = {{"cancel keeps it", Answer::Cancel, true, false},
                 {"no closes without saving", Answer::No, true, true},
                 {"yes saves and closes", Answer::Yes, true, true},
                 {"yes without a file name keeps it", Answer::Yes, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewModifiedProject();
        std::string file = Path("close.ulx");
        fs::remove(file);
        if (c.haveFile) {
            dm->SaveProject(file);
            dm->Project()->FindProperty("CompanyName")->SetValueAsString("Again", {});
            dm->Project()->SetModified();
        }
        questions.asked.clear();
        questions.answers = {c.answer};
        EXPECT_EQ(dm->CloseProject(true), c.closed);
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(questions.asked[0], "Do you want to save your project?");
        EXPECT_EQ(dm->Project() == nullptr, c.closed);
        if (c.answer == Answer::Yes && c.haveFile) {
            EXPECT_NE(ReadFileBytes(file).find("Again"), std::string::npos);
        }
        dm->CloseProject(false);
    }
    // An unmodified project closes without a question.
    ASSERT_TRUE(dm->NewProject(false));
    questions.asked.clear();
    EXPECT_TRUE(dm->CloseProject(true));
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(DataModuleOps, RefusedCloseStopsNewAndOpen) {
    NewModifiedProject();
    dm->SaveProject(Path("a.ulx"));
    dm->Project()->FindProperty("CompanyName")->SetValueAsString("Unsaved", {});
    dm->Project()->SetModified();
    questions.answers = {Answer::Cancel, Answer::Cancel};
    EXPECT_FALSE(dm->NewProject(true));
    EXPECT_FALSE(dm->OpenProject(Path("a.ulx")));
    EXPECT_EQ(dm->Project()->FindProperty("CompanyName")->GetValueAsString({}), "Unsaved");
}

TEST_F(DataModuleOps, ProtectedProjectAsksForItsPassword) {
    ASSERT_TRUE(dm->NewProject(false));
    dm->Project()->SetPassword("secret");
    dm->SaveProject(Path("p.ulx"));
    dm->CloseProject(false);

    questions.texts = {"wrong", "secret"};
    ASSERT_TRUE(dm->OpenProject(Path("p.ulx")));
    EXPECT_EQ(dm->Project()->Password(), "secret");
    EXPECT_EQ(questions.asked.front(), "Password protected file");

    // A cancelled question opens nothing and keeps the open project.
    TElemProject* open = dm->Project();
    questions.texts.clear();
    EXPECT_FALSE(dm->OpenProject(Path("p.ulx")));
    EXPECT_EQ(dm->Project(), open);
    EXPECT_EQ(dm->OpenProjectForImport(Path("p.ulx")), nullptr);
    questions.texts = {"secret"};
    EXPECT_NE(dm->OpenProjectForImport(Path("p.ulx")), nullptr);
    EXPECT_EQ(dm->OpenProjectForImport(Path("missing.ulx")), nullptr);
}

TEST_F(DataModuleOps, FailedSaveTellsTheUserAndKeepsTheProjectModified) {
    NewModifiedProject();
    questions.answers = {Answer::Ok};
    fs::create_directories(m_folder / "dir.ulx");
    EXPECT_FALSE(dm->SaveProjectOrTell(Path("dir.ulx")));
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].rfind("An error occured during the save operation. Please "
                                       "re-try\r\n(",
                                       0),
              0u)
        << questions.asked[0];
    EXPECT_EQ(questions.asked[0].back(), ')');
    EXPECT_TRUE(dm->Project()->IsModifiedTree());
    EXPECT_EQ(dm->ProjectFileName(), Path("dir.ulx"));
}

TEST_F(DataModuleOps, DownloadedDefaultsOutcomes) {
    dm->LoadDefaults(SchemeCode::Uk);
    const std::string current = dm->Defaults()->Versions().Lastmodification; // 20130201120000
    const TDateTime now = 45000;
    struct Case {
        const char* name;
        int status;
        std::string text;
        std::deque<Answer> answers;
        DownloadedDefaultsOutcome outcome;
        bool recorded;
        bool installed;
    } cases[] = {
        {"304 records", 304, "", {}, DownloadedDefaultsOutcome::Ignored, true, false},
        {"404 does nothing", 404, "", {}, DownloadedDefaultsOutcome::Ignored, false, false},
        {"not a defaults file",
         200,
         "<html/>",
         {},
         DownloadedDefaultsOutcome::Ignored,
         false,
         false},
        {"a newer file whose version holds nothing",
         200,
         DefaultsXml("20300101000000", 1, false),
         {},
         DownloadedDefaultsOutcome::Ignored,
         false,
         false},
        {"needs a newer program, no",
         200,
         DefaultsXml("20300101000000", 4),
         {Answer::No},
         DownloadedDefaultsOutcome::OfferedUpgrade,
         true,
         false},
        {"needs a newer program, yes",
         200,
         DefaultsXml("20300101000000", 4),
         {Answer::Yes},
         DownloadedDefaultsOutcome::UpgradeChosen,
         true,
         false},
        {"not newer",
         200,
         DefaultsXml("20100101000000", 1),
         {},
         DownloadedDefaultsOutcome::Recorded,
         true,
         false},
        {"newer, declined",
         200,
         DefaultsXml("20300101000000", 1),
         {Answer::No},
         DownloadedDefaultsOutcome::Declined,
         false,
         false},
        {"newer, installed",
         200,
         DefaultsXml("20300101000000", 1),
         {Answer::Yes},
         DownloadedDefaultsOutcome::Installed,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->Configuration().WriteFloat("autourlChecks\\defaults", 0);
        questions.answers = c.answers;
        dm->DefaultsDownloadFinished(c.text, SignBytes(c.text, test::TestPrivateKey()), c.status,
                                     now);
        EXPECT_EQ(dm->HasPendingDefaults(), c.status == 200);
        EXPECT_EQ(dm->ProcessPendingDefaults(now), c.outcome);
        EXPECT_FALSE(dm->HasPendingDefaults());
        EXPECT_EQ(dm->Configuration().ReadFloat("autourlChecks\\defaults", 0),
                  c.recorded ? now : 0);
        EXPECT_EQ(dm->Defaults()->Versions().Lastmodification,
                  c.installed ? "20300101000000" : current);
        EXPECT_TRUE(questions.answers.empty());
    }
    EXPECT_EQ(questions.asked[0],
              "A more recent version of the defaults has been downloded, but it requires a newer "
              "version of this software.\r\n\r\nWould you like to check for a newer version of "
              "this software?");
    EXPECT_EQ(questions.asked.back(),
              "A new set of default values has been downloaded.\r\n\r\nDo you want to save and "
              "use them?");
    // Installed as the user's copy beside the dated copy of the file that was in use; the
    // shipped file is untouched.
    EXPECT_TRUE(FileExists(Path("userdata/quillon/defaults.20130201120000.xml")));
    EXPECT_EQ(dm->Defaults()->FileName(), Path("userdata/quillon/defaults.xml"));
    EXPECT_EQ(ReadFileBytes(Path("defaults.xml")),
              ReadFileBytes(QUILLON_TEST_DATA "/defaults/small.xml"));
    // A new state reads the user's copy while it is newer than the shipped file.
    TdmTessora next(m_folder.string());
    EXPECT_EQ(next.DefaultsFileName(SchemeCode::Uk), Path("userdata/quillon/defaults.xml"));
}

TEST_F(DataModuleOps, UnsignedOrBadlySignedDefaultsAreNeverOffered) {
    dm->LoadDefaults(SchemeCode::Uk);
    const std::string newer = DefaultsXml("20300101000000", 1);
    const std::pair<const char*, std::string> signatures[] = {
        {"none", ""},
        {"another key", SignBytes(newer, test::OtherPrivateKey())},
        {"of another text", SignBytes(newer + " ", test::TestPrivateKey())},
        {"garbage", "not a signature"},
    };
    for (const auto& [what, signature] : signatures) {
        SCOPED_TRACE(what);
        dm->DefaultsDownloadFinished(newer, signature, 200, 45000);
        EXPECT_FALSE(dm->HasPendingDefaults());
        EXPECT_EQ(dm->ProcessPendingDefaults(45000), DownloadedDefaultsOutcome::Ignored);
    }
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(DataModuleOps, DownloadedCatalogueOutcomes) {
    auto catalogue = [](int build) {
        return "<upgrades><upgrade name=\"Quillon.3.0." + std::to_string(build) +
               ".zip\" v1=\"3\" v2=\"0\" bld=\"" + std::to_string(build) +
               "\" lastWrite=\"20240901120000\" beta=\"0\" date=\"20240902080000\"/></upgrades>";
    };
    const TDateTime now = 45000;
    struct Case {
        const char* name;
        std::string text;
        bool signedByTestKey;
        std::deque<Answer> answers;
        CatalogueOutcome outcome;
        bool recorded;
    } cases[] = {
        {"no newer version", catalogue(1), true, {}, CatalogueOutcome::Recorded, true},
        {"newer, no", catalogue(2), true, {Answer::No}, CatalogueOutcome::Declined, false},
        {"newer, yes", catalogue(2), true, {Answer::Yes}, CatalogueOutcome::UpgradeChosen, false},
        {"newer, unsigned", catalogue(2), false, {}, CatalogueOutcome::Ignored, false},
        {"unreadable", "<upgrades", true, {}, CatalogueOutcome::Ignored, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->Configuration().WriteFloat("autourlChecks\\upgrades", 0);
        questions.answers = c.answers;
        dm->CatalogueDownloadFinished(
            c.text, c.signedByTestKey ? SignBytes(c.text, test::TestPrivateKey()) : "", 200);
        EXPECT_EQ(dm->ProcessPendingCatalogue(now), c.outcome);
        EXPECT_FALSE(dm->HasPendingCatalogue());
        EXPECT_EQ(dm->Configuration().ReadFloat("autourlChecks\\upgrades", 0),
                  c.recorded ? now : 0);
        EXPECT_TRUE(questions.answers.empty());
    }
    EXPECT_EQ(questions.asked.back(), "A new version of this software is available for "
                                      "download.\r\nWould you like to download and apply this "
                                      "upgrade ?");
    dm->CatalogueDownloadFinished("x", "", 404);
    EXPECT_EQ(dm->ProcessPendingCatalogue(now), CatalogueOutcome::Ignored);
}

TEST_F(DataModuleOps, SecondInstallKeepsTheFirstDatedBackup) {
    fs::path file = m_folder / "defaults.xml";
    WriteFileAtomic(file.string(), DefaultsXml("20200101000000", 1));
    dm->LoadDefaults(SchemeCode::Uk);
    const std::string original = ReadFileBytes(file.string());
    // Read-only defaults are still replaced.
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
    dm->InstallDefaults(DefaultsXml("20210101000000", 1));
    EXPECT_EQ(ReadFileBytes(Path("userdata/quillon/defaults.20200101000000.xml")), original);
    EXPECT_EQ(ReadFileBytes(file.string()), original);
    // Someone puts the old file back: the next install finds a backup of that name and keeps it.
    fs::remove(Path("userdata/quillon/defaults.xml"));
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    WriteFileAtomic(file.string(), DefaultsXml("20200101000000", 1) + "<!-- other -->");
    dm->LoadDefaults(SchemeCode::Uk);
    dm->InstallDefaults(DefaultsXml("20220101000000", 1));
    EXPECT_EQ(ReadFileBytes(Path("userdata/quillon/defaults.20200101000000.xml")), original);
    EXPECT_EQ(dm->Defaults()->Versions().Lastmodification, "20220101000000");
    EXPECT_THROW(dm->InstallDefaults("<notdefaults/>"), Error);
    EXPECT_EQ(dm->Defaults()->Versions().Lastmodification, "20220101000000");
}

TEST_F(DataModuleOps, PreviousBuildAndConfiguredChecks) {
    EXPECT_TRUE(dm->UpdatePreviousBuild());
    EXPECT_EQ(dm->Configuration().ReadString("autourlChecks\\PrevBuild"), "3.0:1");
    EXPECT_FALSE(dm->UpdatePreviousBuild());
    dm->SetVersion({3, 0, 2});
    EXPECT_TRUE(dm->UpdatePreviousBuild());

    dm->LoadDefaults(SchemeCode::Uk);
    EXPECT_EQ(dm->DefaultsInfo().first, "http://127.0.0.1/defaults.xml");
    EXPECT_FALSE(dm->UpgradeCatalogueAddress().empty());
    dm->RecordUpgradeCheck(45000);
    dm->RecordDefaultsCheck(45000 - 7);
    StartupChecks checks = dm->DecideStartupChecks(45001, false);
    EXPECT_TRUE(checks.defaults);
    EXPECT_FALSE(checks.upgrades);
    EXPECT_EQ(dm->DecideReportReminder(45000).resultOnYes, 2);
    EXPECT_EQ(dm->VersionText(), "3.0 (build 2)");
    // The small defaults hold too little for a calculation: the program may not start on them.
    EXPECT_EQ(dm->StartupFatalMessage().rfind(kDefaultsMissingText, 0), 0u);
    EXPECT_NE(dm->StartupFatalMessage().find("lacks code list FuelTypeProduced"),
              std::string::npos);
    dm->SetVersion({2, 4, 0}); // a version of the small defaults needs 2.5
    EXPECT_EQ(dm->StartupFatalMessage(), kDefaultsNeedNewerAppText);
}

TEST_F(DataModuleOps, SchemeSelectionIsStoredInTheConfiguration) {
    dm->SetSchemeType(SchemeCode::Irish);
    EXPECT_EQ(AppConfiguration(Path("Quillon.conf")).ReadInteger("scheme\\type", 0), 1);
    TdmTessora second(m_folder.string());
    second.UseConfiguration(std::make_unique<AppConfiguration>(Path("Quillon.conf")));
    EXPECT_EQ(second.SchemeType(), SchemeCode::Irish);
    ASSERT_TRUE(second.NewProject(false));
    EXPECT_EQ(second.Project()->CompanyTypeValue(), 3);
    EXPECT_EQ(second.Defaults()->FileName(), Path("defaults.irish.xml"));
}
