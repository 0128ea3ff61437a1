#include "RunCli.h"
#include "util/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

using namespace quillon;
using quillon::test::Result;
using quillon::test::RunCli;

namespace {

const char kPlain[] = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
                      "<vyr appversion=\"1.0 (build 0)\" xmlversion=\"4\" date=\"x\">\r\n"
                      "  <Project UID=\"P\" CompanyName=\"Caf\xE9\" scheme=\"0\">\r\n"
                      "    <Year UID=\"Y\" Caption=\"2016\">\r\n"
                      "      <Month UID=\"M\" Caption=\"3\">\r\n"
                      "        <Unknown UID=\"U\" Value=\"kept\" />\r\n"
                      "      </Month>\r\n"
                      "    </Year>\r\n"
                      "  </Project>\r\n"
                      "</vyr>\r\n";

} // namespace

// Protecting and unprotecting through the command line keeps every byte of the document, with
// the passwords taken from the environment.
TEST(ProjectCli, ProtectAndUnprotectRoundTrip) {
    auto dir = std::filesystem::temp_directory_path() / "quillon_cli_project";
    std::filesystem::create_directories(dir);
    std::string file = (dir / "p.ulx").string();
    std::string plain = (dir / "plain.ulx").string();
    WriteFileAtomic(file, kPlain);

    unsetenv("QUILLON_NEW_PASSWORD");
    Result none = RunCli({"protect", file});
    EXPECT_EQ(none.code, 2);
    EXPECT_NE(none.err.find("QUILLON_NEW_PASSWORD"), std::string::npos);

    setenv("QUILLON_NEW_PASSWORD", "s3cret", 1);
    Result r = RunCli({"protect", file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(ReadFileBytes(file).find("<vyrcrypt "), std::string::npos);

    setenv("QUILLON_PASSWORD", "wrong", 1);
    r = RunCli({"unprotect", file, "-o", plain});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "quillon-cli: unable to load the file, password unknow\n");
    EXPECT_FALSE(FileExists(plain));

    setenv("QUILLON_PASSWORD", "s3cret", 1);
    r = RunCli({"unprotect", file, "-o", plain});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(plain), kPlain);

    unsetenv("QUILLON_PASSWORD");
    unsetenv("QUILLON_NEW_PASSWORD");
    r = RunCli({"unprotect", (dir / "missing.ulx").string()});
    EXPECT_EQ(r.code, 2);
    std::filesystem::remove_all(dir);
}
