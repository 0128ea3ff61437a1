#pragma once

#include "util/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quillon {

// Any fault of a ZIP archive: a corrupt or unsupported file, a refused member, a failed read or
// write.
class EZipFile : public Error {
public:
    using Error::Error;
};

// A failure reported by zlib; the text ends with zlib's own name for the error code.
class EZlibError : public Error {
public:
    using Error::Error;
};

// zlib failed while compressing: "error in compression : " and zlib's text.
class ECompressionError : public EZlibError {
public:
    explicit ECompressionError(int zlibCode);
};

// zlib failed while decompressing: "error in decompression : " and zlib's text.
class EDecompressionError : public EZlibError {
public:
    explicit EDecompressionError(int zlibCode);
};

// zlib's name for one of its error codes ("data error", "buffer error", ...; "unknown" otherwise).
std::string ZlibErrorText(int zlibCode);

// True when a member path is relative and never climbs out of the folder it is extracted into
// (no leading "/", no ".." part).
bool IsContainedMemberPath(const std::string& path);

// The error text of a member that IsContainedMemberPath refuses.
std::string RefusedMemberText(const std::string& name);

// DOS attribute bits kept in the low byte of a member's external attributes.
constexpr std::uint32_t kZipAttrReadOnly = 0x01;
constexpr std::uint32_t kZipAttrHidden = 0x02;
constexpr std::uint32_t kZipAttrSystem = 0x04;
constexpr std::uint32_t kZipAttrDirectory = 0x10;
constexpr std::uint32_t kZipAttrArchive = 0x20;

// One member of an archive: its stored name, folder, sizes, time and attributes; a member added
// from disk also keeps its source file open until the member is freed.
class TZipFileEntry {
public:
    TZipFileEntry() = default;
    ~TZipFileEntry();
    TZipFileEntry(const TZipFileEntry&) = delete;
    TZipFileEntry& operator=(const TZipFileEntry&) = delete;

    // The stored name: a file name, possibly preceded by a relative folder ("sub/a.txt").
    const std::string& Name() const { return m_name; }
    // The folder part: of the stored name when read ("sub/"), of the source file when added.
    const std::string& Folder() const { return m_folder; }
    // The file name without any folder ("a.txt"); empty for a folder member ("sub/").
    std::string FileName() const;
    // The member's comment.
    const std::string& Comment() const { return m_comment; }
    // The DOS time and date of the last modification.
    std::uint16_t Time() const { return m_time; }
    std::uint16_t Date() const { return m_date; }
    // Sizes and checksum of the member's data.
    std::uint32_t UncompressedSize() const { return m_uncompressedSize; }
    std::uint32_t CompressedSize() const { return m_compressedSize; }
    std::uint32_t Crc32() const { return m_crc32; }
    // The external attributes: DOS bits in the low byte, a Unix mode in the high half when the
    // member was made on a Unix host.
    std::uint32_t Attributes() const { return m_attributes; }
    // The compression method (0 stored, 8 deflated).
    std::uint16_t Method() const { return m_method; }
    // The general purpose flags.
    std::uint16_t Flags() const { return m_flags; }
    // The "version made by" of the central directory (host in the high byte).
    std::uint16_t VersionMadeBy() const { return m_versionMadeBy; }
    // The offset of the member's local header in the archive.
    std::uint32_t HeaderOffset() const { return m_headerOffset; }
    // The extra field bytes.
    const std::string& ExtraField() const { return m_extraField; }

private:
    friend class TZipFile;
    std::string m_name;
    std::string m_folder;
    int m_sourceHandle = -1;
    std::string m_comment;
    std::uint32_t m_headerOffset = 0;
    std::uint16_t m_date = 0;
    std::uint16_t m_time = 0;
    std::uint32_t m_uncompressedSize = 0;
    std::uint32_t m_compressedSize = 0;
    std::uint32_t m_crc32 = 0;
    std::uint32_t m_attributes = 0;
    std::string m_extraField;
    std::uint16_t m_versionNeeded = 20;
    std::uint16_t m_versionMadeBy = 20;
    std::uint16_t m_flags = 0;
    std::uint16_t m_method = 8;
};

class TZipFile;

// Raised once for each member when its compression or extraction begins.
using ZipEntryEvent = std::function<void(TZipFile&, TZipFileEntry&)>;
// Raised after each block with the number of bytes processed so far.
using ZipProgressEvent = std::function<void(TZipFile&, TZipFileEntry&, std::uint64_t)>;

// A ZIP archive: either being built from files on disk (then saved once) or bound to an archive
// file that was opened or saved, from which members are extracted.
class TZipFile {
public:
    TZipFile() = default;
    TZipFile(const TZipFile&) = delete;
    TZipFile& operator=(const TZipFile&) = delete;

    // Reads the directory of an archive file; throws FileError when it cannot be opened and
    // EZipFile when it is not a readable archive, leaving this archive empty.
    void Open(const std::string& fileName);
    // Frees all members, forgets the file and comment, and resets the flags to their defaults.
    void Clear();
    // Appends a member for a regular file opened for reading; the index of the member, or -1
    // when the file cannot be opened; throws EZipFile when the archive is bound to a file.
    int AddFile(const std::string& fileName);
    // Gives a member a new stored name, and the name's folder part when it has one; throws
    // EZipFile for an index out of range.
    void RenameEntry(int index, const std::string& name);
    // Writes the archive to a file (replacing it only when the whole archive was written) and
    // binds the archive to it; throws EZipFile, FileError or ECompressionError.
    void SaveAs(const std::string& fileName);
    // Writes one member to folder/[member folder/]outputName (defaults: the member's file name
    // and the current folder); folders are not created. Members whose names are absolute or
    // climb out of the folder are refused. Throws EZipFile, EDecompressionError.
    void Extract(int index, const std::string& outputName = "", const std::string& folder = "");
    // The index of the first member with this file name whose folder's last part is folderName
    // (letter case ignored), or -1.
    int FindEntry(const std::string& folderName, const std::string& fileName) const;
    // The number of members.
    int Count() const { return static_cast<int>(m_entries.size()); }
    // One member; throws EZipFile for an index out of range.
    TZipFileEntry& Entry(int index);
    const TZipFileEntry& Entry(int index) const;

    // The archive comment (written on save, read on open).
    const std::string& Comment() const { return m_comment; }
    void SetComment(std::string comment) { m_comment = std::move(comment); }
    // The bound archive file; empty while the archive is being built.
    const std::string& FileName() const { return m_fileName; }

    // Store full folders of added files in member names (default off).
    bool StorePaths() const { return m_storePaths; }
    void SetStorePaths(bool on) { m_storePaths = on; }
    // Extract into the member's stored folder (default on).
    bool UsePaths() const { return m_usePaths; }
    void SetUsePaths(bool on) { m_usePaths = on; }
    // Replace existing files on extraction (default off).
    bool Overwrite() const { return m_overwrite; }
    void SetOverwrite(bool on) { m_overwrite = on; }

    // Event handlers; empty handlers are not called.
    ZipEntryEvent OnCompressNewFile;
    ZipProgressEvent OnCompressing;
    ZipEntryEvent OnExtractingNewFile;
    ZipProgressEvent OnExtracting;

    // The stored name of a member as SaveAs writes it under the current store-paths flag.
    std::string StoredName(const TZipFileEntry& entry) const;

private:
    void ReadDirectory(int fd);

    std::vector<std::unique_ptr<TZipFileEntry>> m_entries;
    std::string m_comment;
    std::string m_fileName;
    bool m_prefixed = false;
    bool m_storePaths = false;
    bool m_usePaths = true;
    bool m_overwrite = false;
};

} // namespace quillon
