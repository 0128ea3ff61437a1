#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Reads a whole file as bytes; throws FileError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// Who may read a file written: as the umask and a replaced file allow, or its owner alone.
enum class FileAccess { Default, OwnerOnly };

// Writes bytes to a file through a temporary file in the same folder and a rename, so a failed
// write never leaves a half-written file; the data are flushed to disk before the rename. A
// replaced file keeps its permissions; OwnerOnly gives the file mode 0600 whatever it had.
// Throws FileError.
void WriteFileAtomic(const std::string& path, std::string_view bytes,
                     FileAccess access = FileAccess::Default);

// A file written piece by piece through a temporary file in the same folder, which Commit flushes
// to disk and renames over the target; until then the target is untouched, and a writer destroyed
// without Commit deletes its temporary file. Access as for WriteFileAtomic. Throws FileError.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path, FileAccess access = FileAccess::Default);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Appends bytes to the temporary file.
    void Write(std::string_view bytes);
    // Puts the written bytes in place of the target.
    void Commit();

private:
    [[noreturn]] void Fail(const std::string& what);

    std::string m_path;
    std::string m_tmp;
    int m_fd = -1;
};

// True when a regular file exists at path.
bool FileExists(const std::string& path);

// True when both paths name one existing file (the same device and inode, whatever the path).
bool SameFile(const std::string& a, const std::string& b);

// Throws FileError when output names one of the input files: writing it would destroy an input.
void CheckOutputIsNoInput(const std::string& output, const std::vector<std::string>& inputs);

// The absolute, normalised form of a path (the path itself when it cannot be made absolute).
std::string FullPath(const std::string& path);

} // namespace quillon
