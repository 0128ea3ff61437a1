// The application's decisions without windows: configuration file, clipboard kinds, start-up
// and report reminders, and the class registry.
#include "app/Clipboard.h"
#include "app/Configuration.h"
#include "app/DataModule.h"
#include "app/StartUp.h"
#include "defaults/Defaults.h"
#include "util/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace quillon;
namespace fs = std::filesystem;

namespace {

fs::path TempFile(const char* name) {
    fs::path folder = fs::temp_directory_path() / ("quillon-app-" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder / name;
}

} // namespace

TEST(AppConfiguration, KeysAreNestedElementsFlushedOnEachWrite) {
    fs::path file = TempFile("sub/Quillon.conf");
    fs::remove_all(file.parent_path());
    {
        AppConfiguration conf(file.string());
        EXPECT_EQ(conf.ReadInteger("scheme\\type", 0), 0);
        EXPECT_TRUE(conf.ReadBool("scheme\\ShowSelectSchemeAtStartup", true));
        conf.WriteInteger("scheme\\type", 1);
        // Written at once: a second reader sees it while the first is still open.
        EXPECT_EQ(AppConfiguration(file.string()).ReadInteger("scheme\\type", 0), 1);
        conf.WriteBool("scheme\\ShowSelectSchemeAtStartup", false);
        conf.WriteFloat("autourlChecks\\defaults", 45000.25);
        conf.WriteString("Company\\Address", "1 Main St\nTown");
        conf.WriteString("forms\\TfmMain\\Recent files", "a.ulx");
    }
    std::string text = ReadFileBytes(file.string());
    EXPECT_NE(text.find("<Configuration>"), std::string::npos) << text;
    EXPECT_NE(text.find("<ShowSelectSchemeAtStartup>FALSE</ShowSelectSchemeAtStartup>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<Recent_files>"), std::string::npos) << text;
    AppConfiguration again(file.string());
    EXPECT_FALSE(again.ReadBool("scheme\\ShowSelectSchemeAtStartup", true));
    EXPECT_DOUBLE_EQ(again.ReadFloat("autourlChecks\\defaults", 0), 45000.25);
    EXPECT_EQ(again.ReadString("Company\\Address"), "1 Main St\nTown");
    EXPECT_EQ(again.ReadString("forms\\TfmMain\\Recent files"), "a.ulx");
    fs::remove_all(file.parent_path());
}

TEST(AppConfiguration, BooleansAndDamagedFiles) {
    AppConfiguration conf("");
    struct Case {
        const char* text;
        bool fallback;
        bool expected;
    } cases[] = {{"TRUE", false, true},  {"yes", false, true}, {"y", false, true},
                 {"False", true, false}, {"NO", true, false},  {"n", true, false},
                 {"maybe", true, true},  {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        conf.WriteString("k", c.text);
        EXPECT_EQ(conf.ReadBool("k", c.fallback), c.expected);
    }
    fs::path file = TempFile("damaged.conf");
    WriteFileAtomic(file.string(), "<Configuration><scheme><type>1</ty");
    AppConfiguration damaged(file.string());
    EXPECT_EQ(damaged.ReadInteger("scheme\\type", 0), 0);
    damaged.WriteInteger("scheme\\type", 1);
    EXPECT_EQ(AppConfiguration(file.string()).ReadInteger("scheme\\type", 0), 1);
    fs::remove(file);
}

TEST(Clipboard, PasteableKinds) {
    const std::string head = "<?xml version=\"1.0\"?>";
    struct Case {
        const char* name;
        std::string text;
        ClipboardKind kind;
    } cases[] = {
        {"modules", head + "<vyrclipboard cliptype=\"modules\"><FuelChain1/></vyrclipboard>",
         ClipboardKind::Modules},
        {"year", head + "<vyrclipboard cliptype=\"Year\"><Year/></vyrclipboard>",
         ClipboardKind::Year},
        {"month", head + "<VYRCLIPBOARD cliptype=\"Month\"><Month/></VYRCLIPBOARD>",
         ClipboardKind::Month},
        {"year holding a month", head + "<vyrclipboard cliptype=\"Year\"><Month/></vyrclipboard>",
         ClipboardKind::Nothing},
        {"no child", head + "<vyrclipboard cliptype=\"modules\"/>", ClipboardKind::Nothing},
        {"other root", head + "<vyr cliptype=\"modules\"><Year/></vyr>", ClipboardKind::Nothing},
        {"leading blank", " " + head + "<vyrclipboard cliptype=\"modules\"><A/></vyrclipboard>",
         ClipboardKind::Nothing},
        {"unparsable", head + "<vyrclipboard cliptype=\"modules\"><A></vyrclipboard>",
         ClipboardKind::Nothing},
        {"type case differs", head + "<vyrclipboard cliptype=\"year\"><Year/></vyrclipboard>",
         ClipboardKind::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PasteableKind(c.text), c.kind);
    }
}

TEST(Clipboard, NewDocumentCarriesTypeVersionAndDate) {
    auto doc = NewClipboardDocument(nullptr, "3.1 (build 7)",
                                    EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9));
    pugi::xml_node root = doc->document_element();
    EXPECT_STREQ(root.name(), "vyrclipboard");
    EXPECT_STREQ(root.attribute("cliptype").value(), "modules");
    EXPECT_STREQ(root.attribute("appversion").value(), "3.1 (build 7)");
    EXPECT_STREQ(root.attribute("xmlversion").value(), "4");
    EXPECT_STREQ(root.attribute("date").value(), "29/02/2024 13:05:09");
}

TEST(StartUp, BackgroundChecks) {
    const TDateTime now = 45000;
    const std::string url = "http://d/defaults.xml", cat = "http://u/cat.xml";
    struct Case {
        const char* name;
        std::string url, cat;
        TDateTime lastDefaults, lastUpgrades;
        bool buildChanged;
        bool defaults, upgrades;
    } cases[] = {
        {"first start", url, cat, 0, 0, false, true, true},
        {"checked four days ago", url, cat, now - 4, now - 4, false, false, false},
        {"just over five days", url, cat, now - 5.01, now - 5.01, false, true, true},
        {"exactly five days", url, cat, now - 5, now - 5, false, false, false},
        {"build changed", url, cat, now - 1, now - 1, true, true, false},
        {"no addresses", "", "", 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupChecks checks = DecideStartupChecks(now, c.url, 44000, c.lastDefaults,
                                                   c.buildChanged, c.cat, c.lastUpgrades);
        EXPECT_EQ(checks.defaults, c.defaults);
        EXPECT_EQ(checks.upgrades, c.upgrades);
        if (checks.defaults) {
            EXPECT_DOUBLE_EQ(checks.defaultsSince, 44000 + 5.0 / 86400);
        }
    }
    EXPECT_EQ(DecideStartupChecks(now, url, 0, 0, false, cat, 0).defaultsSince, 0);
}

TEST(StartUp, ReportReminders) {
    const TDateTime now = 45000;
    const std::string url = "http://d", cat = "http://u";
    const std::string suffix = "\r\n\r\nWould you like to check for it now?";
    struct Case {
        const char* name;
        std::string cat, url;
        TDateTime lastUpgrades, lastDefaults;
        std::string text;
        int onYes;
    } cases[] = {
        {"version never checked", cat, url, 0, 0,
         "You have not checked for a newer version of the software." + suffix, 1},
        {"version 6.5 days: halves to even", cat, url, now - 6.5, 0,
         "You have not checked for a new version of the software for 6 days." + suffix, 1},
        {"version 5.5 days rounds to 6", cat, url, now - 5.5, now,
         "You have not checked for a new version of the software for 6 days." + suffix, 1},
        {"version fresh, defaults never", cat, url, now - 1, 0,
         "You never check for a newer version of the defaults file." + suffix, 2},
        {"defaults 6 days", cat, url, now, now - 6,
         "You have not checked for a new version of the defaults file for 6 days." + suffix, 2},
        {"defaults 5.5 days: 6 by ties to even", "", url, 0, now - 5.5,
         "You have not checked for a new version of the defaults file for 6 days." + suffix, 2},
        {"defaults 4.5 days: 4", "", url, 0, now - 4.5, "", 0},
        {"no addresses", "", "", 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportReminder r = DecideReportReminder(now, c.cat, c.lastUpgrades, c.url, c.lastDefaults);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.resultOnYes, c.onYes);
    }
}

TEST(StartUp, FatalMessages) {
    TDefDefaults empty;
    TDefDefaults newer;
    newer.LoadFromXmlText("<VYR><versions Lastmodification=\"20200101000000\"><version "
                          "ident=\"20200101000000\" MinAppVersionMajor=\"9\" "
                          "MinAppVersionMinor=\"0\"/></versions></VYR>");
    EXPECT_EQ(StartupFatalMessage(nullptr, true, 1, 0), kDefaultsMissingText);
    EXPECT_EQ(StartupFatalMessage(&empty, true, 1, 0), kDefaultsMissingText);
    EXPECT_EQ(StartupFatalMessage(&newer, false, 9, 0), kDefaultsMissingText);
    EXPECT_EQ(StartupFatalMessage(&newer, true, 8, 9), kDefaultsNeedNewerAppText);
    // The version holds nothing the modules read: every chain would compute as 0.
    std::string unusable = StartupFatalMessage(&newer, true, 9, 0);
    EXPECT_EQ(unusable.rfind(kDefaultsMissingText, 0), 0u);
    EXPECT_NE(unusable.find("version 20200101000000 lacks code list FuelTypeProduced"),
              std::string::npos)
        << unusable;
    TDefDefaults shipped;
    shipped.LoadFromFile(std::string(QUILLON_DATA_DIR) + "/defaults.xml");
    EXPECT_EQ(StartupFatalMessage(&shipped, true, 9, 0), "");
    TDefDefaults irish;
    irish.LoadFromFile(std::string(QUILLON_DATA_DIR) + "/defaults.irish.xml");
    EXPECT_EQ(StartupFatalMessage(&irish, true, 9, 0), "");
}

TEST(ClassRegistry, RowClassesFirstThenElementClasses) {
    struct Case {
        const char* name;
        bool found, row;
        int first, second;
    } cases[] = {{"tvyrfertiliser", true, true, -1, -1}, {"TvyrOtherInput", true, true, -1, -1},
                 {"TElemFuelChain1", true, false, 0, 3}, {"telemfuelchain2", true, false, 1, 3},
                 {"TElemGeneric", true, false, 14, -1},  {"TElemProject", true, false, 0, 0},
                 {"TElement", true, false, -1, -1},      {"TElemNothing", false, false, 0, 0},
                 {"FuelChain1", false, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = FindElementClass(c.name);
        ASSERT_EQ(info.has_value(), c.found);
        if (!info)
            continue;
        EXPECT_EQ(info->rowClass, c.row);
        EXPECT_EQ(info->firstImage, c.first);
        EXPECT_EQ(info->secondImage, c.second);
    }
}
