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

namespace quillon {

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FileError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::string bytes;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(bytes.data(), size);
    } else {
        in.seekg(0);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (in.bad())
        throw FileError("Cannot read file \"" + path + "\".");
    return bytes;
}

void WriteFileAtomic(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::random_device rd;
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        tmp = path + ".tmp" + std::to_string(rd() % 1000000);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw FileError("Cannot create file \"" + path + "\". " + std::strerror(errno));
    auto fail = [&](const std::string& what) {
        std::string reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        std::error_code ec;
        fs::remove(tmp, ec);
        throw FileError(what + " \"" + path + "\". " + reason);
    };
    // A replaced file keeps its permissions (a private project stays private).
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        fail("Cannot write file");
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail("Cannot write file");
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data reach the disk before the name does, so a crash leaves the old or the new file.
    if (::fsync(fd) != 0)
        fail("Cannot write file");
    int rc = ::close(fd);
    fd = -1;
    if (rc != 0)
        fail("Cannot write file");
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        fail("Cannot write file");
    std::string folder = fs::path(path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string FullPath(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    if (ec)
        return path;
    return p.lexically_normal().string();
}

} // namespace quillon
