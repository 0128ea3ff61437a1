#pragma once

#include <string>
#include <string_view>

namespace quillon {

// Reads a whole file as bytes; throws FileError when it cannot be opened or read.
std::string ReadFileBytes(const std::string& path);

// Writes bytes to a file through a temporary file in the same folder and a rename, so a failed
// write never leaves a half-written file; the data are flushed to disk before the rename.
// Throws FileError.
void WriteFileAtomic(const std::string& path, std::string_view bytes);

// True when a regular file exists at path.
bool FileExists(const std::string& path);

// The absolute, normalised form of a path (the path itself when it cannot be made absolute).
std::string FullPath(const std::string& path);

} // namespace quillon
