#pragma once

#include <memory>
#include <ostream>
#include <utility>

namespace quillon::cli {

// Parses the command line and runs the chosen command; returns the process exit code. Never
// throws: an error of any command is one line on err and exit code 2 (CommandRunner.h).
int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

// The arguments of the command line Run is running (the program name first); none outside Run.
struct CommandLine {
    int argc = 0;
    char** argv = nullptr;
};
const CommandLine& CurrentCommandLine();

// Lets the commands leave the model they computed to the end of the process instead of freeing
// it, which for a year of thousands of chains is a good part of a command's time. Only for a
// process that ends after the command (the program's main); off unless set, and without effect
// in builds that look for leaks.
void LeaveModelsAtExit(bool leave);

// True when the commands leave their models to the end of the process.
bool LeavesModelsAtExit();

// Owns what a command builds (a model, the defaults it applies, a report holding projects) and,
// when the commands leave their models to the end of the process, leaves it there instead of
// freeing it, whichever way the command ends.
template <class T> class LeftAtExit {
public:
    LeftAtExit() = default;
    explicit LeftAtExit(std::unique_ptr<T> owned) : m_owned(std::move(owned)) {}
    ~LeftAtExit() {
        if (LeavesModelsAtExit())
            static_cast<void>(m_owned.release());
    }
    LeftAtExit(const LeftAtExit&) = delete;
    LeftAtExit& operator=(const LeftAtExit&) = delete;
    LeftAtExit& operator=(std::unique_ptr<T> owned) {
        m_owned = std::move(owned);
        return *this;
    }

    T* get() const { return m_owned.get(); }
    T& operator*() const { return *m_owned; }
    T* operator->() const { return m_owned.get(); }
    explicit operator bool() const { return m_owned != nullptr; }

private:
    std::unique_ptr<T> m_owned;
};

} // namespace quillon::cli
