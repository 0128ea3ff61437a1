#include "util/Files.h"

#include "util/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quillon {

std::string ReadFileBytes(const std::string& path) {
    // Opened without waiting, so a FIFO cannot block; only a regular file is read, so a device
    // such as /dev/zero or a folder is refused instead of read without end.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw FileError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw FileError("Cannot open file \"" + path + "\": it is not a regular file.");
    }
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    char chunk[65536];
    for (;;) {
        char* target = got < bytes.size() ? bytes.data() + got : chunk;
        std::size_t room = got < bytes.size() ? bytes.size() - got : sizeof chunk;
        ssize_t n = ::read(fd, target, room);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            std::string reason = std::strerror(errno);
            ::close(fd);
            throw FileError("Cannot read file \"" + path + "\". " + reason);
        }
        if (n == 0)
            break;
        // A file that grows while it is read is taken as far as it goes.
        if (target == chunk)
            bytes.append(chunk, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return bytes;
}

AtomicFileWriter::AtomicFileWriter(std::string path, FileAccess access) : m_path(std::move(path)) {
    std::random_device rd;
    for (int attempt = 0; attempt < 10 && m_fd < 0; ++attempt) {
        m_tmp = m_path + ".tmp" + std::to_string(rd() % 1000000);
        m_fd = ::open(m_tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      access == FileAccess::OwnerOnly ? 0600 : 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        throw FileError("Cannot create file \"" + m_path + "\". " + std::strerror(errno));
    // A replaced file keeps its permissions (a private project stays private).
    struct stat old {};
    if (access == FileAccess::OwnerOnly) {
        if (::fchmod(m_fd, 0600) != 0)
            Fail("Cannot write file");
    } else if (::stat(m_path.c_str(), &old) == 0 && ::fchmod(m_fd, old.st_mode & 07777) != 0) {
        Fail("Cannot write file");
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_tmp.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_tmp, ec);
    }
}

void AtomicFileWriter::Fail(const std::string& what) {
    std::string reason = std::strerror(errno);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    std::error_code ec;
    std::filesystem::remove(m_tmp, ec);
    m_tmp.clear();
    throw FileError(what + " \"" + m_path + "\". " + reason);
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (m_fd < 0)
        throw FileError("Cannot write file \"" + m_path + "\". It is closed.");
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(m_fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            Fail("Cannot write file");
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void AtomicFileWriter::Commit() {
    namespace fs = std::filesystem;
    if (m_fd < 0)
        throw FileError("Cannot write file \"" + m_path + "\". It is closed.");
    // The data reach the disk before the name does, so a crash leaves the old or the new file.
    if (::fsync(m_fd) != 0)
        Fail("Cannot write file");
    int rc = ::close(m_fd);
    m_fd = -1;
    if (rc != 0)
        Fail("Cannot write file");
    if (::rename(m_tmp.c_str(), m_path.c_str()) != 0)
        Fail("Cannot write file");
    m_tmp.clear();
    std::string folder = fs::path(m_path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void WriteFileAtomic(const std::string& path, std::string_view bytes, FileAccess access) {
    AtomicFileWriter file(path, access);
    file.Write(bytes);
    file.Commit();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void CheckOutputIsNoInput(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs)
        if (SameFile(output, input))
            throw FileError("the output \"" + output + "\" is the input \"" + input +
                            "\": choose another file");
}

std::string FullPath(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    if (ec)
        return path;
    return p.lexically_normal().string();
}

} // namespace quillon
