#include "RunCli.h"
#include "util/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

using namespace quillon;
using quillon::test::Result;
using quillon::test::RunCli;

namespace {

std::string TempFile(const std::string& name, const std::string& content) {
    auto dir = std::filesystem::temp_directory_path() / "quillon_cli";
    std::filesystem::create_directories(dir);
    std::string path = (dir / name).string();
    WriteFileAtomic(path, content);
    return path;
}

} // namespace

TEST(DefaultsInfo, PrintsVersionsNewestFirst) {
    Result r = RunCli({"defaults", "info", std::string(QUILLON_TEST_DATA) + "/defaults/small.xml"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Last modification: 2013.02.01 12:00:00"), std::string::npos);
    EXPECT_NE(r.out.find("http://127.0.0.1/upgrades/"), std::string::npos);
    auto first =
        r.out.find("20130101000000  2013.01.01  4       2.5      2      1        1        4");
    auto second = r.out.find("20111215000000  2011.12.15  3");
    auto third = r.out.find("20080415000000  2008.04.15  0       1.2");
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(third, std::string::npos);
}

TEST(DefaultsInfo, FaultsExitNonZeroWithOneLine) {
    struct Case {
        std::string file;
        const char* message;
    } cases[] = {
        {"no-such-file.xml", "defaults file not found"},
        {TempFile("broken.xml", "<VYR><versions>"), "XML parse error"},
        {TempFile("empty.xml", "<VYR/>"), "no versions in defaults file"},
        {TempFile("other.xml", "<vyr2><versions><version ident='1'/></versions></vyr2>"),
         "no versions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Result r = RunCli({"defaults", "info", c.file});
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1); // one line
    }
}

TEST(DefaultsInfo, ShippedDefaultsOfBothSchemesLoad) {
    for (const char* scheme : {"uk", "irish"}) {
        SCOPED_TRACE(scheme);
        Result r = RunCli({"defaults", "info", "--scheme", scheme});
        EXPECT_EQ(r.code, 0) << r.err;
    }
}
