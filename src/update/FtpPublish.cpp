#include "update/FtpPublish.h"

#include "update/CurlLibrary.h"
#include "util/Error.h"
#include "util/Text.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace quillon {
namespace {

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string PercentEncodePath(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || std::strchr("-._~/", c))
            out += static_cast<char>(c);
        else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\r\n") == std::string::npos;
}

struct CurlHandle {
    CURL* curl = Curl().easy_init();
    ~CurlHandle() {
        if (curl)
            Curl().easy_cleanup(curl);
    }
};

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) noexcept {
    auto* options = static_cast<const FtpOptions*>(user);
    if (options->progress) {
        try {
            options->progress(static_cast<long long>(sent), static_cast<long long>(total));
        } catch (...) {
        }
    }
    return 0;
}

size_t Discard(char*, size_t size, size_t count, void*) noexcept {
    return size * count;
}

// Sets up a transfer to url with the account and the security of the options.
void Prepare(CURL* curl, const FtpAddress& address, const std::string& url,
             const FtpOptions& options, char* errorBuffer) {
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
#else
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_FTP));
#endif
    // The account is given apart from the address, so it never shows in an address or a log.
    Curl().easy_setopt(curl, CURLOPT_USERNAME,
                     (address.user.empty() ? std::string("anonymous") : address.user).c_str());
    Curl().easy_setopt(curl, CURLOPT_PASSWORD, address.password.c_str());
    // Explicit TLS on the control connection, required before logging in: the account never
    // travels in the clear. The files are public and carry their signatures, so their data
    // connection is not required to be encrypted (servers differ in how they secure it).
    Curl().easy_setopt(curl, CURLOPT_USE_SSL,
                     long(options.plain ? CURLUSESSL_NONE : CURLUSESSL_CONTROL));
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        Curl().easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
    Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    Curl().easy_setopt(curl, CURLOPT_NOPROXY, "*");
    Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
}

[[noreturn]] void Fail(const std::string& what, CURLcode rc, const char* errorBuffer,
                       const FtpAddress& address) {
    std::string message = *errorBuffer ? errorBuffer : Curl().easy_strerror(rc);
    if (!address.password.empty())
        message = ReplaceAll(message, address.password, "***");
    throw Error(what + " on " + address.Display() + ": " + message);
}

} // namespace

FtpAddress FtpAddress::Parse(std::string_view text) {
    FtpAddress address;
    std::string rest(Trim(text));
    std::size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        if (!SameText(rest.substr(0, scheme), "ftp"))
            throw Error("Only ftp:// addresses can be published to (TLS is used on them)");
        rest.erase(0, scheme + 3);
    }
    std::size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        std::string account = authority.substr(0, at);
        authority.erase(0, at + 1);
        std::size_t colon = account.find(':');
        address.user = PercentDecode(account.substr(0, colon));
        if (colon != std::string::npos)
            address.password = PercentDecode(account.substr(colon + 1));
    }
    std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos && authority.find(']') == std::string::npos) {
        std::string port = authority.substr(colon + 1);
        authority.erase(colon);
        char* end = nullptr;
        long value = port.empty() ? 0 : std::strtol(port.c_str(), &end, 10);
        if (port.empty() || *end != '\0' || value < 1 || value > 65535)
            throw Error("The FTP port \"" + port + "\" is not a number from 1 to 65535");
        address.port = static_cast<int>(value);
    }
    if (authority.empty())
        throw Error("The FTP address names no server");
    address.host = authority;
    path = PercentDecode(path);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    for (const std::string& part : Split(path, '/'))
        if (part == "..")
            throw Error("The FTP folder may not contain \"..\"");
    address.path = path;
    return address;
}

std::string FtpAddress::Display() const {
    return "ftp://" + (user.empty() ? std::string() : user + "@") + host + ":" +
           std::to_string(port) + "/" + path;
}

std::string FtpAddress::FileUrl(const std::string& name) const {
    return "ftp://" + host + ":" + std::to_string(port) + "/" +
           PercentEncodePath(path.empty() ? name : path + "/" + name);
}

void FtpUpload(const FtpAddress& address, const std::string& localFile, const FtpOptions& options) {
    std::string name = std::filesystem::path(localFile).filename().string();
    if (!IsPlainFileName(name))
        throw Error("\"" + localFile + "\" is not a file to upload");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(localFile.c_str(), "rb"),
                                                         &std::fclose);
    if (!file)
        throw FileError("Cannot open file \"" + localFile + "\". " + std::strerror(errno));
    std::error_code ec;
    auto size = std::filesystem::file_size(localFile, ec);
    CurlHandle handle;
    if (!handle.curl)
        throw Error("Cannot create the FTP client");
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Prepare(handle.curl, address, address.FileUrl(name), options, errorBuffer);
    Curl().easy_setopt(handle.curl, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(handle.curl, CURLOPT_READDATA, file.get());
    Curl().easy_setopt(handle.curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(ec ? 0 : size));
    Curl().easy_setopt(handle.curl, CURLOPT_FTP_CREATE_MISSING_DIRS,
                       long(CURLFTP_CREATE_DIR_RETRY));
    Curl().easy_setopt(handle.curl, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(handle.curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().easy_setopt(handle.curl, CURLOPT_XFERINFODATA, &options);
    CURLcode rc = Curl().easy_perform(handle.curl);
    if (rc != CURLE_OK)
        Fail("Cannot upload \"" + name + "\"", rc, errorBuffer, address);
}

void FtpDelete(const FtpAddress& address, const std::string& name, const FtpOptions& options) {
    if (!IsPlainFileName(name))
        throw Error("\"" + name + "\" is not a plain file name");
    CurlHandle handle;
    if (!handle.curl)
        throw Error("Cannot create the FTP client");
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // The folder itself is addressed (a listing nobody reads); the deletion runs after it.
    std::string folderUrl = "ftp://" + address.host + ":" + std::to_string(address.port) + "/" +
                            PercentEncodePath(address.path.empty() ? "" : address.path + "/");
    Prepare(handle.curl, address, folderUrl, options, errorBuffer);
    Curl().easy_setopt(handle.curl, CURLOPT_NOBODY, 1L);
    curl_slist* commands = Curl().slist_append(nullptr, ("DELE " + name).c_str());
    Curl().easy_setopt(handle.curl, CURLOPT_POSTQUOTE, commands);
    CURLcode rc = Curl().easy_perform(handle.curl);
    Curl().slist_free_all(commands);
    if (rc != CURLE_OK)
        Fail("Cannot delete \"" + name + "\"", rc, errorBuffer, address);
}

} // namespace quillon
