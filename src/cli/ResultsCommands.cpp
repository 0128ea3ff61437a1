#include "cli/ResultsCommands.h"

#include "app/ChainBuilder.h"
#include "app/ChainResults.h"
#include "app/DataModule.h"
#include "app/DeploymentSettings.h"
#include "cli/Commands.h"
#include "cli/DataFiles.h"
#include "cli/Passwords.h"
#include "cli/ProjectOptions.h"
#include "cli/ResultsOutput.h"
#include "defaults/Defaults.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "modules/FuelChain.h"
#include "util/DateTime.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

namespace quillon::cli {
namespace {

int Results(const std::vector<std::string>& files, const CommonOptions& options,
            std::optional<int> year, std::optional<int> month, bool json, std::ostream& out,
            std::ostream& err) {
    if (!options.output.empty())
        CheckOutputIsNoInput(options.output, files);
    // The text of one project goes out as its chains are computed. That of several is held until
    // every file has been read, so that a file that cannot be read leaves no output.
    const bool streams = files.size() == 1;
    bool anyProtected = false;
    std::string held;
    std::unique_ptr<AtomicFileWriter> file;
    auto sink = [&](std::string_view bytes) {
        if (!streams) {
            held.append(bytes);
        } else if (options.output.empty()) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        } else {
            // Created once the project has been read, when its protection is known; the
            // output replaces the file only when complete.
            if (!file)
                file = std::make_unique<AtomicFileWriter>(
                    options.output, anyProtected ? FileAccess::OwnerOnly : FileAccess::Default);
            file->Write(bytes);
        }
    };
    std::optional<ResultsJsonWriter> jsonWriter;
    if (json)
        jsonWriter.emplace(sink);
    LeftAtExit<TdmTessora> dm(MakeDataModule(options));
    for (const std::string& name : files) {
        try {
            // Only the chains asked for are read.
            Open(*dm, name, options, err, {year, month});
        } catch (const Error& e) {
            std::string text = e.what();
            // Messages of the readers may not name the file; the user should know which one.
            throw Error(text.find(name) == std::string::npos ? name + ": " + text : text);
        }
        anyProtected = anyProtected || !dm->Project()->Password().empty();
        if (jsonWriter) {
            jsonWriter->BeginProject(name);
            ForEachChainResult(*dm->Project(), year, month,
                               [&](const ChainResult& chain) { jsonWriter->Chain(chain); });
            jsonWriter->EndProject();
        } else {
            std::ostringstream text;
            WriteResultsText({{name, CollectChainResults(*dm->Project(), year, month)}}, text);
            sink(text.str());
        }
    }
    if (jsonWriter)
        jsonWriter->Finish();
    // The results of a protected project are as private as the project.
    if (!streams) {
        Emit(held, options.output, out, anyProtected ? FileAccess::OwnerOnly : FileAccess::Default);
    } else if (!options.output.empty()) {
        sink({});
        file->Commit();
    }
    return 0;
}

} // namespace

void AddResultsCommands(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode) {
    {
        struct Args {
            CommonOptions common;
            std::vector<std::string> files;
            std::optional<int> year, month;
            bool json = false;
        };
        auto args = std::make_shared<Args>();
        auto* cmd = app.add_subcommand(
            "results", "Chain results of project files: totals, carbon intensity, saving, "
                       "compliance, modules and the split into the Directive's terms");
        cmd->add_option("projects", args->files, "Project files (.ulx or .vyr)")->required();
        cmd->add_option("--year", args->year, "Only the year with this code (2023 is 20230)");
        cmd->add_option("--month", args->month, "Only the months with this code");
        cmd->add_flag("--json", args->json, "Write JSON for scripts instead of tables");
        AddCommonOptions(*cmd, args->common);
        cmd->callback([args, &out, &err, &exitCode] {
            exitCode =
                Results(args->files, args->common, args->year, args->month, args->json, out, err);
        });
    }
}

} // namespace quillon::cli
