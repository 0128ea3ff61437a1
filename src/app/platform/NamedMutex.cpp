#include "app/platform/NamedMutex.h"

#include "util/Error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quillon {

namespace {

std::string RuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (xdg && *xdg && ::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode))
        return xdg;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/quillon-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw FileError("Cannot create folder \"" + folder + "\". " + std::strerror(errno));
    // Another user could have made the folder first to watch or steal the locks.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw FileError("The folder \"" + folder + "\" is not the user's own.");
    return folder;
}

} // namespace

std::string NamedMutex::PathFor(const std::string& name) {
    std::string file = name;
    for (char& c : file)
        if (c == '/')
            c = '_';
    return RuntimeFolder() + "/" + file + ".lock";
}

NamedMutex::NamedMutex(const std::string& name) : m_path(PathFor(name)) {
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        throw FileError("Cannot open the mutex \"" + m_path + "\". " + std::strerror(errno));
}

NamedMutex::~NamedMutex() {
    Release();
    ::close(m_fd);
}

bool NamedMutex::TryLock() {
    if (!m_owned)
        m_owned = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    return m_owned;
}

bool NamedMutex::Wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto poll = std::chrono::milliseconds(5);
    while (!TryLock()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(poll, deadline - now));
    }
    return true;
}

void NamedMutex::Release() {
    if (m_owned)
        ::flock(m_fd, LOCK_UN);
    m_owned = false;
}

} // namespace quillon
