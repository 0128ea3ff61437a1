#pragma once

#include "model/elements/ProtectedFile.h"

#include <optional>
#include <ostream>
#include <string>

namespace quillon::cli {

// The environment variable that holds the password of a protected project.
inline constexpr const char* kPasswordVariable = "QUILLON_PASSWORD";
// The environment variable that holds a new password to protect a project with.
inline constexpr const char* kNewPasswordVariable = "QUILLON_NEW_PASSWORD";

// Reads one line from the terminal without showing it, writing the question to err; nothing when
// there is no terminal or the input ends.
std::optional<std::string> AskHidden(const std::string& question, std::ostream& err);

// The value of an environment variable; nothing when it is not set.
std::optional<std::string> FromEnvironment(const char* name);

// The password to try first: the one given on the command line, else the environment's, else
// empty.
std::string GivenPassword(const std::optional<std::string>& option);

// Asks for the password of a protected file on the terminal without echo; without a terminal no
// prompt (the password given is the only try).
PasswordPrompt TerminalPrompt(std::ostream& err);

// A new password: the one given, else the environment's, else asked twice on the terminal.
// Throws Error when none can be had, the two answers differ or the password is empty.
std::string NewPassword(const std::optional<std::string>& option, std::ostream& err);

} // namespace quillon::cli
