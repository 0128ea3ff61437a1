#pragma once

#include "model/elements/ChainPeriods.h"
#include "model/elements/ProtectedFile.h"

#include <memory>
#include <string>

namespace quillon {

class TDefDefaults;
class TElemProject;

// How a project is written.
struct ProjectWriteOptions {
    // The deployment's key suffix for protected files (UTF-8).
    std::string keySuffix;
    // The moment of saving; 0 means now.
    TDateTime now = 0;
    // Written for its owner alone (mode 0600), as a protected project always is: for the plain
    // copy of a protected one.
    bool ownerOnly = false;
};

// How a project is read.
struct ProjectReadOptions {
    // The deployment's key suffix for protected files (UTF-8).
    std::string keySuffix;
    // Asked for the password of a protected file when the given one is missing or wrong; none
    // means the given password is the only try.
    PasswordPrompt prompt;
    // The defaults the project applies after reading (not owned); none leaves every value that
    // the file does not hold without its default.
    TDefDefaults* defaults = nullptr;
    // Only the modules of these periods are read (the years and months all are), for a
    // computation that asks for them alone; the project is then partial and cannot be saved.
    // Old UK files, whose months move to other years after reading, are always read whole.
    ChainPeriods chainsOf;
    // The reader applies the defaults (those given, else none) to the project it read; false
    // for a caller that gives the project its defaults and applies them itself afterwards.
    bool applyDefaults = true;
};

// The document of a project as Windows-1252 bytes: plain, or protected when the project has a
// password. Sets the project's last modification date to the moment of saving. Throws Error when
// the protected form cannot be made or the project was read for some periods only.
std::string ProjectFileBytes(TElemProject& project, const ProjectWriteOptions& options);

// Writes the project to fileName through a temporary file that replaces it only when complete,
// so a failed save leaves the previous file as it was. Throws FileError or Error.
void WriteProjectFile(TElemProject& project, const std::string& fileName,
                      const ProjectWriteOptions& options);

// Reads a project file (plain or protected, any file version) into a new project that the
// caller owns; the password given (possibly empty) is tried first. Null when the user cancels
// the password question. Throws FileError, ParseError with the parser's message and position,
// Error "Invalid file content" for another kind of document or one without a project, and the
// errors of UnprotectDocument.
std::unique_ptr<TElemProject> ReadProjectFile(const std::string& fileName,
                                              const std::string& password,
                                              const ProjectReadOptions& options);

// ReadProjectFile on the bytes of a file.
std::unique_ptr<TElemProject> ReadProjectBytes(std::string_view bytes, const std::string& password,
                                               const ProjectReadOptions& options);

// Moves the months of UK files written before file version 4 to the calendar years used from
// 2019 on: months from January 2019 leave the year 2018, and the months of later years take
// their calendar month as code, January to March going to the next year (created when missing).
void UpgradeCalendarMonths(TElemProject& project);

} // namespace quillon
