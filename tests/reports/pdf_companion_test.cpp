// The command-line program is built without the page layout: a report command that asks for a
// PDF is run by its companion beside it. These tests run the built program as a user does.

#include "PopplerTools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon {
namespace {

namespace fs = std::filesystem;
using test::Capture;

struct ProgramRun {
    int code = -1;
    std::string out, err;
};

// Runs program with the arguments (each quoted for the shell) from the folder.
ProgramRun RunProgram(const std::string& program, const std::string& args, const fs::path& folder) {
    const fs::path errFile = folder / "stderr.txt";
    ProgramRun run;
    FILE* pipe =
        ::popen(("'" + program + "' " + args + " 2>'" + errFile.string() + "'").c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errFile);
    std::ostringstream err;
    err << in.rdbuf();
    run.err = err.str();
    return run;
}

class PdfCompanionTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("quillon-companion-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    const std::string project = std::string(QUILLON_DATA_DIR) + "/examples/irish-2023.ulx";
};

// Every report that writes a PDF gives the same file, output and exit code as before, whether
// it writes the PDF alone or beside its other output; a failure of the companion is its own.
TEST_F(PdfCompanionTest, ReportCommandsWritePdfFilesThroughTheCompanion) {
    struct Case {
        const char* name;
        std::string args; // before the PDF file and the project
        std::string expectedOut;
        int pages;
    };
    const Case cases[] = {
        {"annual", "report annual --year 20230 --pdf", " (2 page(s))\n", 2},
        {"projects", "report projects --pdf", " (7 page(s))\n", 7},
        {"projects_json", "report projects --json --pdf", "\"files\"", 7},
        {"modules", "report modules --pdf", " (32 module(s), 32 page(s))\n", 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = (folder / (std::string(c.name) + ".pdf")).string();
        const ProgramRun run =
            RunProgram(QUILLON_CLI, c.args + " '" + pdf + "' '" + project + "'", folder);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_NE(run.out.find(c.expectedOut), std::string::npos) << run.out;
        const std::string info = Capture("pdfinfo '" + pdf + "'");
        EXPECT_NE(info.find("Pages:           " + std::to_string(c.pages) + "\n"),
                  std::string::npos)
            << info;
    }

    const ProgramRun unwritable = RunProgram(
        QUILLON_CLI, "report annual --year 20230 --pdf /nonexistent/folder/a.pdf '" + project + "'",
        folder);
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.err.find("quillon-cli: cannot write /nonexistent/folder/a.pdf: "),
              std::string::npos)
        << unwritable.err;
}

// A program without its companion does every other command and names what is missing for a PDF.
TEST_F(PdfCompanionTest, ProgramWithoutItsCompanionRefusesOnlyPdfOutput) {
    const fs::path lonely = folder / "alone" / "quillon-cli";
    fs::create_directories(lonely.parent_path());
    fs::copy_file(QUILLON_CLI, lonely);

    const ProgramRun version = RunProgram(lonely.string(), "--version", folder);
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_EQ(version.out, "1.0.0\n");

    const std::string pdf = (folder / "a.pdf").string();
    const ProgramRun run =
        RunProgram(lonely.string(),
                   "report annual --year 20230 --pdf '" + pdf + "' '" + project + "'", folder);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("quillon-cli-pdf"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((lonely.parent_path() / "quillon-cli-pdf").string()), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(pdf));
}

} // namespace
} // namespace quillon
