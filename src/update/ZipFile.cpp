#include "update/ZipFile.h"

#include "update/ZipIo.h"
#include "util/Files.h"
#include "util/Text.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

using namespace zipio;

namespace {

// The high byte of "version made by" for archives made on a Unix host; the low byte is 2.0.
constexpr std::uint16_t kMadeByUnix = (3 << 8) | 20;
constexpr std::uint16_t kFlagUtf8Names = 0x0800;
constexpr std::size_t kDeflateOutSize = 98317;
constexpr std::uint32_t kMaxFormatSize = 0xFFFFFFFFu;
constexpr std::uint32_t kEndSearchLimit = 65560;

// Names and comments are written as Windows-1252; a name that has no such form is written as
// UTF-8 with the format's UTF-8 flag so that it is not lost.
std::string EncodeName(const std::string& text, bool& utf8) {
    std::string bytes = Utf8ToCp1252(text);
    utf8 = Cp1252ToUtf8(bytes) != text;
    return utf8 ? text : bytes;
}

std::string DecodeName(const std::string& bytes, std::uint16_t flags) {
    return (flags & kFlagUtf8Names) ? bytes : Cp1252ToUtf8(bytes);
}

// The folder part of a name, with its final "/" ("sub/a.txt" -> "sub/").
std::string FolderPart(const std::string& name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// The DOS attribute bits and the Unix mode of a file, as the external attributes hold them.
std::uint32_t AttributesFromMode(mode_t mode, const std::string& fileName) {
    std::uint32_t attr = S_ISDIR(mode) ? kZipAttrDirectory : kZipAttrArchive;
    if (!(mode & S_IWUSR))
        attr |= kZipAttrReadOnly;
    if (!fileName.empty() && fileName[0] == '.')
        attr |= kZipAttrHidden;
    return attr | (static_cast<std::uint32_t>(mode & 0xFFFF) << 16);
}

// Deflates one source file into the archive at the current position: raw deflate data (no zlib
// header or trailer), level 9, in fixed blocks. Answers the uncompressed and compressed sizes.
void DeflateSource(TZipFile& zip, TZipFileEntry& entry, int source, int out, std::uint32_t& crc,
                   std::uint64_t& inSize, std::uint64_t& outSize) {
    z_stream z{};
    int rc = deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    if (rc != Z_OK)
        throw ECompressionError(rc);
    struct End {
        z_stream& z;
        ~End() { deflateEnd(&z); }
    } end{z};

    std::vector<unsigned char> in(kBlockSize);
    std::vector<unsigned char> buf(kDeflateOutSize);
    crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    inSize = outSize = 0;
    SeekTo(source, 0);
    bool finished = false;
    while (!finished) {
        std::size_t n = ReadSome(source, in.data(), in.size());
        inSize += n;
        if (n > 0) {
            if (zip.OnCompressing)
                zip.OnCompressing(zip, entry, inSize);
            crc = static_cast<std::uint32_t>(crc32(crc, in.data(), static_cast<uInt>(n)));
        }
        finished = n < in.size();
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(n);
        int flush = finished ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR)
                throw ECompressionError(rc);
            std::size_t produced = buf.size() - z.avail_out;
            WriteAll(out, buf.data(), produced);
            outSize += produced;
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        if (inSize > kMaxFormatSize || outSize > kMaxFormatSize)
            throw EZipFile("File too large for a ZIP archive: " + entry.FileName());
    }
}

} // namespace

std::string ZlibErrorText(int code) {
    switch (code) {
    case Z_ERRNO:
        return "file error";
    case Z_STREAM_ERROR:
        return "stream error";
    case Z_DATA_ERROR:
        return "data error";
    case Z_MEM_ERROR:
        return "insufficient memory";
    case Z_BUF_ERROR:
        return "buffer error";
    case Z_VERSION_ERROR:
        return "incompatible version";
    case Z_NEED_DICT:
        return "need dictionary";
    default:
        return "unknown";
    }
}

ECompressionError::ECompressionError(int zlibCode)
    : EZlibError("error in compression : " + ZlibErrorText(zlibCode)) {}

EDecompressionError::EDecompressionError(int zlibCode)
    : EZlibError("error in decompression : " + ZlibErrorText(zlibCode)) {}

TZipFileEntry::~TZipFileEntry() {
    if (m_sourceHandle >= 0)
        ::close(m_sourceHandle);
}

std::string TZipFileEntry::FileName() const {
    std::size_t slash = m_name.rfind('/');
    return slash == std::string::npos ? m_name : m_name.substr(slash + 1);
}

void TZipFile::Clear() {
    m_entries.clear();
    m_comment.clear();
    m_fileName.clear();
    m_prefixed = false;
    m_storePaths = false;
    m_usePaths = true;
    m_overwrite = false;
}

int TZipFile::AddFile(const std::string& fileName) {
    if (!m_fileName.empty())
        throw EZipFile("You can not add file to a zip with this version");
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    auto entry = std::make_unique<TZipFileEntry>();
    entry->m_sourceHandle = fd;
    std::string full = FullPath(fileName);
    entry->m_folder = FolderPart(full);
    entry->m_name = full.substr(entry->m_folder.size());
    m_entries.push_back(std::move(entry));
    return Count() - 1;
}

void TZipFile::RenameEntry(int index, const std::string& name) {
    TZipFileEntry& entry = Entry(index);
    entry.m_name = name;
    std::string folder = FolderPart(name);
    if (!folder.empty())
        entry.m_folder = folder;
}

int TZipFile::FindEntry(const std::string& folderName, const std::string& fileName) const {
    for (int i = 0; i < Count(); ++i) {
        const TZipFileEntry& entry = *m_entries[static_cast<std::size_t>(i)];
        const std::string& folder = entry.m_folder;
        std::size_t slash = folder.rfind('/');
        std::string last = slash == std::string::npos ? folder : folder.substr(slash + 1);
        if (SameText(entry.FileName(), fileName) && SameText(last, folderName))
            return i;
    }
    return -1;
}

TZipFileEntry& TZipFile::Entry(int index) {
    if (index < 0 || index >= Count())
        throw EZipFile("List index out of bounds (" + std::to_string(index) + ")");
    return *m_entries[static_cast<std::size_t>(index)];
}

const TZipFileEntry& TZipFile::Entry(int index) const {
    return const_cast<TZipFile*>(this)->Entry(index);
}

std::string TZipFile::StoredName(const TZipFileEntry& entry) const {
    if (!m_storePaths)
        return entry.m_name;
    std::string folder = ReplaceAll(entry.m_folder, "\\", "/");
    if (folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) &&
        folder[1] == ':' && folder[2] == '/')
        folder.erase(0, 3);
    else if (folder.rfind("//", 0) == 0) {
        std::size_t end = folder.find('/', 2);
        folder.erase(0, end == std::string::npos ? folder.size() : end + 1);
    }
    std::size_t start = folder.find_first_not_of('/');
    folder.erase(0, start == std::string::npos ? folder.size() : start);
    return JoinPath(folder, entry.m_name);
}

void TZipFile::SaveAs(const std::string& fileName) {
    if (m_entries.empty())
        throw EZipFile("No file to add in this zip");
    for (const auto& entry : m_entries)
        if (entry->m_sourceHandle < 0)
            throw EZipFile("You can not add file to a zip with this version");
    if (m_entries.size() > 0xFFFF)
        throw EZipFile("Too many files for a ZIP archive");

    // The archive is written beside its target and renamed over it only when complete, so a
    // failed save never leaves a half-written archive that looks like a finished one.
    std::string temp = fileName + ".XXXXXX";
    Fd out(::mkstemp(temp.data()));
    if (!out)
        throw FileError("Cannot create file \"" + fileName + "\". " + SystemMessage(errno));
    try {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(out.get(), 0666 & ~mask);

        std::uint64_t pos = 0;
        for (auto& ep : m_entries) {
            TZipFileEntry& entry = *ep;
            struct stat st {};
            if (::fstat(entry.m_sourceHandle, &st) != 0)
                throw EZipFile(SystemMessage(errno));
            if (pos > kMaxFormatSize)
                throw EZipFile("Archive too large for the ZIP format");
            entry.m_headerOffset = static_cast<std::uint32_t>(pos);
            ToDosDateTime(st.st_mtime, entry.m_date, entry.m_time);
            entry.m_attributes = AttributesFromMode(st.st_mode, entry.FileName());
            entry.m_versionNeeded = 20;
            entry.m_versionMadeBy = kMadeByUnix;
            entry.m_method = 8;
            bool utf8 = false;
            std::string name = EncodeName(StoredName(entry), utf8);
            entry.m_flags = utf8 ? kFlagUtf8Names : 0;
            if (name.size() > 0xFFFF || entry.m_extraField.size() > 0xFFFF)
                throw EZipFile("File name too long for a ZIP archive: " + entry.m_name);

            std::uint64_t dataStart =
                pos + kLocalHeaderSize + name.size() + entry.m_extraField.size();
            SeekTo(out.get(), dataStart);
            if (OnCompressNewFile)
                OnCompressNewFile(*this, entry);
            std::uint64_t inSize = 0, outSize = 0;
            DeflateSource(*this, entry, entry.m_sourceHandle, out.get(), entry.m_crc32, inSize,
                          outSize);
            entry.m_uncompressedSize = static_cast<std::uint32_t>(inSize);
            entry.m_compressedSize = static_cast<std::uint32_t>(outSize);

            std::string header;
            Put32(header, kLocalHeaderSig);
            Put16(header, entry.m_versionNeeded);
            Put16(header, entry.m_flags);
            Put16(header, entry.m_method);
            Put16(header, entry.m_time);
            Put16(header, entry.m_date);
            Put32(header, entry.m_crc32);
            Put32(header, entry.m_compressedSize);
            Put32(header, entry.m_uncompressedSize);
            Put16(header, static_cast<std::uint16_t>(name.size()));
            Put16(header, static_cast<std::uint16_t>(entry.m_extraField.size()));
            header += name;
            header += entry.m_extraField;
            WriteAt(out.get(), pos, header.data(), header.size());
            pos = dataStart + outSize;
            SeekTo(out.get(), pos);
        }

        if (pos > kMaxFormatSize)
            throw EZipFile("Archive too large for the ZIP format");
        std::string dir;
        for (const auto& ep : m_entries) {
            const TZipFileEntry& entry = *ep;
            bool utf8 = false;
            std::string name = EncodeName(StoredName(entry), utf8);
            std::string comment = Utf8ToCp1252(entry.m_comment).substr(0, 0xFFFF);
            Put32(dir, kCentralHeaderSig);
            Put16(dir, entry.m_versionMadeBy);
            Put16(dir, entry.m_versionNeeded);
            Put16(dir, entry.m_flags);
            Put16(dir, entry.m_method);
            Put16(dir, entry.m_time);
            Put16(dir, entry.m_date);
            Put32(dir, entry.m_crc32);
            Put32(dir, entry.m_compressedSize);
            Put32(dir, entry.m_uncompressedSize);
            Put16(dir, static_cast<std::uint16_t>(name.size()));
            Put16(dir, static_cast<std::uint16_t>(entry.m_extraField.size()));
            Put16(dir, static_cast<std::uint16_t>(comment.size()));
            Put16(dir, 0);
            Put16(dir, 0);
            Put32(dir, entry.m_attributes);
            Put32(dir, entry.m_headerOffset);
            dir += name;
            dir += entry.m_extraField;
            dir += comment;
        }
        std::string comment = Utf8ToCp1252(m_comment).substr(0, 0xFFFF);
        if (pos + dir.size() > kMaxFormatSize)
            throw EZipFile("Archive too large for the ZIP format");
        Put32(dir, kEndOfCentralDirSig);
        Put16(dir, 0);
        Put16(dir, 0);
        Put16(dir, static_cast<std::uint16_t>(m_entries.size()));
        Put16(dir, static_cast<std::uint16_t>(m_entries.size()));
        Put32(dir, static_cast<std::uint32_t>(dir.size() - 12));
        Put32(dir, static_cast<std::uint32_t>(pos));
        Put16(dir, static_cast<std::uint16_t>(comment.size()));
        dir += comment;
        WriteAll(out.get(), dir.data(), dir.size());
        if (::close(out.release()) != 0)
            throw EZipFile(SystemMessage(errno));
        if (std::rename(temp.c_str(), fileName.c_str()) != 0)
            throw FileError("Cannot create file \"" + fileName + "\". " + SystemMessage(errno));
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    m_fileName = fileName;
    m_prefixed = false;
}

void TZipFile::Open(const std::string& fileName) {
    m_entries.clear();
    m_comment.clear();
    m_fileName.clear();
    m_prefixed = false;
    Fd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        throw FileError("Cannot open file \"" + fileName + "\". " + SystemMessage(errno));
    try {
        ReadDirectory(fd.get());
    } catch (...) {
        m_entries.clear();
        m_comment.clear();
        m_prefixed = false;
        throw;
    }
    m_fileName = fileName;
}

void TZipFile::ReadDirectory(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw EZipFile(SystemMessage(errno));
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    if (size < kEndRecordSize)
        throw EZipFile("corrupted file: can not find EndOfCentralDir");

    // The end record is searched backwards from its latest possible place, over any comment.
    std::uint64_t tailStart =
        size > kEndRecordSize + kEndSearchLimit ? size - kEndRecordSize - kEndSearchLimit : 0;
    std::string tail(static_cast<std::size_t>(size - tailStart), '\0');
    ReadAt(fd, tailStart, tail.data(), tail.size());
    const auto* t = reinterpret_cast<const unsigned char*>(tail.data());
    std::size_t at = tail.size() - kEndRecordSize;
    while (Get32(t + at) != kEndOfCentralDirSig) {
        if (at == 0)
            throw EZipFile("corrupted file: can not find EndOfCentralDir");
        --at;
    }
    const unsigned char* end = t + at;
    if (Get16(end + 4) != 0 || Get16(end + 6) != 0)
        throw EZipFile("Multi disk zip not yet implemented !");
    const std::uint16_t total = Get16(end + 10);
    const std::uint32_t dirOffset = Get32(end + 16);
    const std::size_t commentLength =
        std::min<std::size_t>(Get16(end + 20), tail.size() - at - kEndRecordSize);
    m_comment = Cp1252ToUtf8(tail.substr(at + kEndRecordSize, commentLength));

    unsigned char sig[4];
    ReadAt(fd, 0, sig, 4);
    if (Get32(sig) != kLocalHeaderSig) {
        if (size < 132)
            throw EZipFile("ZIP file corrupted : signature is not a LocalFileHeader");
        ReadAt(fd, 128, sig, 4);
        if (Get32(sig) != kLocalHeaderSig)
            throw EZipFile("ZIP file corrupted : signature is not a LocalFileHeader");
        m_prefixed = true;
    }
    const std::uint64_t shift = m_prefixed ? 128 : 0;
    const std::uint64_t endPos = tailStart + at;

    const std::string corrupted = "corrupted file: error while reading Central directory";
    std::uint64_t dirStart = dirOffset + shift;
    if (dirStart > endPos)
        throw EZipFile(corrupted);
    std::string dir(static_cast<std::size_t>(endPos - dirStart), '\0');
    try {
        ReadAt(fd, dirStart, dir.data(), dir.size());
    } catch (const EZipFile&) {
        throw EZipFile(corrupted);
    }
    const auto* d = reinterpret_cast<const unsigned char*>(dir.data());
    std::size_t p = 0;
    for (int i = 0; i < total; ++i) {
        if (p + kCentralHeaderSize > dir.size())
            throw EZipFile(corrupted);
        if (Get32(d + p) != kCentralHeaderSig)
            throw EZipFile("ZIP file corrupted : signature is not a CentralFileHeader");
        auto entry = std::make_unique<TZipFileEntry>();
        entry->m_versionMadeBy = Get16(d + p + 4);
        entry->m_versionNeeded = Get16(d + p + 6);
        entry->m_flags = Get16(d + p + 8);
        entry->m_method = Get16(d + p + 10);
        entry->m_time = Get16(d + p + 12);
        entry->m_date = Get16(d + p + 14);
        entry->m_crc32 = Get32(d + p + 16);
        entry->m_compressedSize = Get32(d + p + 20);
        entry->m_uncompressedSize = Get32(d + p + 24);
        std::size_t n = Get16(d + p + 28), m = Get16(d + p + 30), k = Get16(d + p + 32);
        entry->m_attributes = Get32(d + p + 38);
        entry->m_headerOffset = Get32(d + p + 42);
        p += kCentralHeaderSize;
        if (p + n + m + k > dir.size())
            throw EZipFile(corrupted);
        entry->m_name = ReplaceAll(DecodeName(dir.substr(p, n), entry->m_flags), "\\", "/");
        entry->m_extraField = dir.substr(p + n, m);
        entry->m_comment = DecodeName(dir.substr(p + n + m, k), entry->m_flags);
        entry->m_folder = FolderPart(entry->m_name);
        p += n + m + k;
        m_entries.push_back(std::move(entry));
    }
}

} // namespace quillon
