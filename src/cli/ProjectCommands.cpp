#include "cli/ProjectCommands.h"

#include "app/DeploymentSettings.h"
#include "model/elements/ProtectedFile.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace quillon::cli {
namespace {

constexpr const char* kPasswordVariable = "QUILLON_PASSWORD";
constexpr const char* kNewPasswordVariable = "QUILLON_NEW_PASSWORD";

// Reads one line from the terminal without showing it; nothing when there is no terminal or the
// input ends.
std::optional<std::string> AskHidden(const std::string& question, std::ostream& err) {
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    err << question << std::flush;
    termios saved{};
    bool hidden = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hidden) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    bool ok = static_cast<bool>(std::getline(std::cin, line));
    if (hidden)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    err << '\n';
    if (!ok)
        return std::nullopt;
    return line;
}

std::optional<std::string> FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The plain document text of a project file (Windows-1252 bytes), asking for the password of a
// protected one; nothing when the question was cancelled.
std::optional<std::string> PlainDocument(const std::string& file, std::ostream& err) {
    pugi::xml_document doc;
    ParseXmlBytes(ReadFileBytes(file), doc);
    if (SameText(doc.document_element().name(), "vyrcrypt")) {
        // Without a terminal only the password of the environment is tried.
        PasswordPrompt prompt;
        if (::isatty(STDIN_FILENO))
            prompt = [&err](int, std::string& password) {
                auto answer = AskHidden("Password: ", err);
                if (answer)
                    password = *answer;
                return answer.has_value();
            };
        auto plain = UnprotectDocument(doc, FromEnvironment(kPasswordVariable).value_or(""), prompt,
                                       Deployment().codecKeySuffix);
        if (!plain)
            return std::nullopt;
        doc.reset();
        ParseXmlBytes(plain->text, doc);
    }
    if (!SameText(doc.document_element().name(), "vyr"))
        throw Error("Invalid file content");
    return XmlToBytes(doc);
}

int Protect(const std::string& file, const std::string& output, std::ostream& out,
            std::ostream& err) {
    std::optional<std::string> plain = PlainDocument(file, err);
    if (!plain) {
        err << "quillon-cli: cancelled\n";
        return 1;
    }
    std::optional<std::string> password = FromEnvironment(kNewPasswordVariable);
    if (!password) {
        password = AskHidden("New password: ", err);
        auto again = password ? AskHidden("Repeat the new password: ", err) : std::nullopt;
        if (!password || !again) {
            err << "quillon-cli: no new password: set " << kNewPasswordVariable
                << " or run on a terminal\n";
            return 2;
        }
        if (*password != *again) {
            err << "quillon-cli: the passwords differ\n";
            return 2;
        }
    }
    if (password->empty()) {
        err << "quillon-cli: the new password is empty\n";
        return 2;
    }
    pugi::xml_document doc;
    ParseXmlBytes(*plain, doc);
    ProtectDocument(doc, *plain, *password,
                    {ProjectAppVersionText(), Deployment().codecKeySuffix, Now()});
    std::string target = output.empty() ? file : output;
    WriteFileAtomic(target, XmlToBytes(doc));
    out << "Protected " << target << '\n';
    return 0;
}

int Unprotect(const std::string& file, const std::string& output, std::ostream& out,
              std::ostream& err) {
    std::optional<std::string> plain = PlainDocument(file, err);
    if (!plain) {
        err << "quillon-cli: cancelled\n";
        return 1;
    }
    std::string target = output.empty() ? file : output;
    WriteFileAtomic(target, *plain);
    out << "Unprotected " << target << '\n';
    return 0;
}

// Runs a command, turning its errors into one line on err and exit code 2.
template <class F> int Guarded(F command, std::ostream& err) {
    try {
        return command();
    } catch (const Error& e) {
        err << "quillon-cli: " << e.what() << '\n';
        return 2;
    }
}

} // namespace

void AddProjectCommands(CLI::App& app, std::ostream& out, std::ostream& err, int& exitCode) {
    struct Args {
        std::string file;
        std::string output;
    };
    auto add = [&](const char* name, const char* help, auto run) {
        auto args = std::make_shared<Args>();
        auto* cmd = app.add_subcommand(name, help);
        cmd->add_option("file", args->file, "Project file (.ulx or .vyr)")->required();
        cmd->add_option("-o,--output", args->output, "Write here instead of over the file");
        cmd->callback([args, run, &out, &err, &exitCode] {
            exitCode = Guarded([&] { return run(args->file, args->output, out, err); }, err);
        });
    };
    add("protect", "Protect a project file with a password (from QUILLON_NEW_PASSWORD or a prompt)",
        Protect);
    add("unprotect",
        "Write a protected project file in plain form (password from QUILLON_PASSWORD or a "
        "prompt)",
        Unprotect);
}

} // namespace quillon::cli
