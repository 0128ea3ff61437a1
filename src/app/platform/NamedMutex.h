#pragma once

#include <chrono>
#include <string>

namespace quillon {

// A mutex shared between processes by its name: an advisory lock on a file named after it in the
// user's runtime folder. The lock ends with the process that holds it, so a holder that dies
// abandons it; the descriptor is not inherited by started programs.
class NamedMutex {
public:
    // Creates or opens the mutex without taking it; throws FileError when its file cannot be
    // created.
    explicit NamedMutex(const std::string& name);
    // Releases the mutex when held.
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Takes the mutex when it is free; true when it is held afterwards.
    bool TryLock();
    // Waits up to timeout for the mutex and takes it; true when it is held afterwards.
    bool Wait(std::chrono::milliseconds timeout);
    // Releases the mutex when held.
    void Release();
    // True while this object holds the mutex.
    bool Owned() const { return m_owned; }
    // The file whose lock is the mutex.
    const std::string& Path() const { return m_path; }

    // The file of a mutex name: the name (with "/" made "_") and ".lock" in $XDG_RUNTIME_DIR, or
    // in a private folder of the user under the temporary folder; throws FileError when that
    // folder cannot be made or is not the user's own.
    static std::string PathFor(const std::string& name);

private:
    std::string m_path;
    int m_fd = -1;
    bool m_owned = false;
};

} // namespace quillon
