#include "cli/Passwords.h"

#include "util/Error.h"

#include <cstdlib>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace quillon::cli {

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

std::string GivenPassword(const std::optional<std::string>& option) {
    if (option)
        return *option;
    return FromEnvironment(kPasswordVariable).value_or("");
}

PasswordPrompt TerminalPrompt(std::ostream& err) {
    if (!::isatty(STDIN_FILENO))
        return {};
    return [&err](int, std::string& password) {
        auto answer = AskHidden("Password: ", err);
        if (answer)
            password = *answer;
        return answer.has_value();
    };
}

std::string NewPassword(const std::optional<std::string>& option, std::ostream& err) {
    std::optional<std::string> password = option;
    if (!password)
        password = FromEnvironment(kNewPasswordVariable);
    if (!password) {
        password = AskHidden("New password: ", err);
        auto again = password ? AskHidden("Repeat the new password: ", err) : std::nullopt;
        if (!password || !again)
            throw Error(std::string("no new password: give one, set ") + kNewPasswordVariable +
                        " or run on a terminal");
        if (*password != *again)
            throw Error("the passwords differ");
    }
    if (password->empty())
        throw Error("the new password is empty");
    return *password;
}

} // namespace quillon::cli
