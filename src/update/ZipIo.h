#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// Low-level helpers shared by the archive reader and writer; not part of the public interface.
namespace quillon::zipio {

constexpr std::uint32_t kLocalHeaderSig = 0x04034B50;
constexpr std::uint32_t kCentralHeaderSig = 0x02014B50;
constexpr std::uint32_t kEndOfCentralDirSig = 0x06054B50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kBlockSize = 32768;

// An owned file descriptor, closed on destruction.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd();
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    int release();
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The system's text for an error number.
std::string SystemMessage(int err);

// Reads exactly size bytes at the current position; throws EZipFile with the system's message
// (or an end-of-file message for a short read).
void ReadExact(int fd, void* data, std::size_t size);
// Reads exactly size bytes at an offset; throws like ReadExact.
void ReadAt(int fd, std::uint64_t offset, void* data, std::size_t size);
// Reads up to size bytes; the count read (0 at the end); throws EZipFile on a failed read.
std::size_t ReadSome(int fd, void* data, std::size_t size);
// Writes all bytes at the current position; throws EZipFile with the system's message.
void WriteAll(int fd, const void* data, std::size_t size);
// Writes all bytes at an offset; throws like WriteAll.
void WriteAt(int fd, std::uint64_t offset, const void* data, std::size_t size);
// Moves the position; throws EZipFile.
void SeekTo(int fd, std::uint64_t offset);

// Little-endian fields of a header held in a byte buffer.
std::uint16_t Get16(const unsigned char* p);
std::uint32_t Get32(const unsigned char* p);
void Put16(std::string& out, std::uint16_t value);
void Put32(std::string& out, std::uint32_t value);

// Converts a time to the DOS date and time of the local time zone (clamped to 1980..2107).
void ToDosDateTime(std::time_t t, std::uint16_t& date, std::uint16_t& time);
// Converts a DOS date and time, taken as local time, to a time.
std::time_t FromDosDateTime(std::uint16_t date, std::uint16_t time);

// Joins two path parts with exactly one "/" between them (an empty part adds nothing).
std::string JoinPath(std::string_view a, std::string_view b);

} // namespace quillon::zipio
