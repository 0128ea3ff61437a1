#include "update/Download.h"

#include "util/Text.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <new>
#include <random>
#include <thread>

namespace quillon {
namespace {

namespace fs = std::filesystem;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the transfer callbacks fill in while curl runs.
struct Transfer {
    std::string* memory = nullptr; // memory mode
    std::FILE* file = nullptr;     // file mode
    int fileError = 0;             // errno of a failed write to the file
    bool tooLong = false;
    std::string statusLine; // the last response's status line (redirects replace it)
};

size_t OnBody(char* data, size_t size, size_t count, void* user) noexcept {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->fileError = errno ? errno : EIO;
            return 0;
        }
        return n;
    }
    if (static_cast<long long>(t->memory->size() + n) > TthBackgroundDownload::kMaxMemoryBody) {
        t->tooLong = true;
        return 0;
    }
    try {
        t->memory->append(data, n);
    } catch (const std::bad_alloc&) {
        t->tooLong = true;
        return 0;
    }
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) noexcept {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    try {
        if (line.substr(0, 5) == "HTTP/")
            t->statusLine = Trim(line);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return n;
}

std::string TempNameBeside(const std::string& path) {
    std::random_device rd;
    return path + ".part" + std::to_string(rd() % 1000000);
}

// The file a download is written to before it replaces the target; closed and deleted unless the
// download succeeded and it was renamed.
struct TempFile {
    std::string path;
    std::FILE* file = nullptr;
    ~TempFile() {
        if (file)
            std::fclose(file);
        if (!path.empty()) {
            std::error_code ec;
            fs::remove(path, ec);
        }
    }
};

struct CurlHandle {
    CURL* curl = curl_easy_init();
    ~CurlHandle() {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

} // namespace

long long LocalDateTimeToUnix(TDateTime value) {
    DateParts p = DecodeDateTime(value);
    std::tm tm{};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    tm.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&tm));
}

TthBackgroundDownload::TthBackgroundDownload(std::string address, const TProxyParams& proxy,
                                             std::string targetFile, bool overwrite,
                                             TDateTime ifModifiedSince, DownloadDoneCallback done)
    : m_address(std::move(address)), m_proxy(proxy), m_targetFile(std::move(targetFile)),
      m_overwrite(overwrite), m_ifModifiedSince(ifModifiedSince), m_done(std::move(done)) {}

void TthBackgroundDownload::Execute() {
    m_result.clear();
    m_statusText.clear();
    m_status = 0;
    try {
        Perform();
    } catch (const std::exception& e) {
        if (m_statusText.empty())
            m_statusText = e.what();
        m_result.clear();
    } catch (...) {
        m_result.clear();
    }
    if (m_statusText.empty() && m_status == 0)
        m_statusText = "unknown error";
}

void TthBackgroundDownload::Perform() {
    TempFile temp;
    if (FileMode()) {
        std::error_code ec;
        if (fs::exists(m_targetFile, ec) && !m_overwrite) {
            m_status = EEXIST;
            m_statusText = std::strerror(EEXIST);
            return;
        }
        // The body goes to a file beside the target, which replaces the target only when the
        // download succeeded: a failed download never destroys the previous copy.
        temp.path = TempNameBeside(m_targetFile);
    }

    InitCurlOnce();
    CurlHandle handle;
    CURL* curl = handle.curl;
    if (!curl) {
        m_statusText = "cannot create the HTTP client";
        return;
    }
    Transfer transfer;
    transfer.memory = &m_result;
    if (FileMode()) {
        temp.file = std::fopen(temp.path.c_str(), "wbx");
        if (!temp.file) {
            m_status = errno;
            m_statusText = std::strerror(m_status);
            temp.path.clear();
            return;
        }
        transfer.file = temp.file;
    }

    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, m_address.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 15L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // A silent server must not hold a download thread for ever.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);

    HttpProxySettings proxy;
    ApplyProxyParams(proxy, m_proxy);
    // An empty proxy turns off the proxies named by the environment too; an empty exception list
    // sends every host, the local ones included, through the configured proxy.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy.server.c_str());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    if (!proxy.server.empty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYPORT, long(proxy.port));
        if (proxy.basicAuthentication) {
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.username.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        }
    }
    if (m_ifModifiedSince > 0) {
        curl_easy_setopt(curl, CURLOPT_TIMECONDITION, long(CURL_TIMECOND_IFMODSINCE));
        curl_easy_setopt(curl, CURLOPT_TIMEVALUE_LARGE,
                         curl_off_t(LocalDateTimeToUnix(m_ifModifiedSince)));
    }

    CURLcode rc = curl_easy_perform(curl);
    if (temp.file) {
        if (std::fclose(temp.file) != 0 && transfer.fileError == 0)
            transfer.fileError = errno ? errno : EIO;
        temp.file = nullptr;
    }

    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (rc == CURLE_OK && transfer.fileError == 0) {
        m_status = static_cast<int>(code);
        m_statusText =
            transfer.statusLine.empty() ? "HTTP " + std::to_string(code) : transfer.statusLine;
        long unmet = 0;
        curl_easy_getinfo(curl, CURLINFO_CONDITION_UNMET, &unmet);
        if (unmet && m_status == 200) {
            // The server ignored the condition but its copy is not newer: the body was dropped.
            m_status = 304;
            m_statusText = "Not Modified";
        }
    } else if (transfer.fileError != 0) {
        m_status = transfer.fileError;
        m_statusText = std::strerror(transfer.fileError);
    } else {
        long osErrno = 0;
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
        std::string message = *errorBuffer ? errorBuffer : curl_easy_strerror(rc);
        if (transfer.tooLong)
            message = "the response is larger than " + std::to_string(kMaxMemoryBody) + " bytes";
        m_status = osErrno != 0 ? -static_cast<int>(osErrno) : -static_cast<int>(rc);
        m_statusText = osErrno != 0 ? std::string(std::strerror(static_cast<int>(osErrno))) + " (" +
                                          message + ")"
                                    : message;
    }

    if (m_status != 200) {
        m_result.clear();
    } else if (FileMode()) {
        std::error_code ec;
        fs::rename(temp.path, m_targetFile, ec);
        if (ec) {
            m_status = ec.value();
            m_statusText = ec.message();
            m_result.clear();
        } else {
            m_result = m_targetFile;
            temp.path.clear();
        }
    }
}

void TthBackgroundDownload::Notify() const {
    if (m_done)
        m_done(*this, m_result, m_statusText, m_status, FileMode());
}

void StartBackgroundDownload(const std::string& address, const TProxyParams& proxy,
                             const std::string& targetFile, bool overwrite,
                             TDateTime ifModifiedSince, DownloadDoneCallback done) {
    auto download = std::make_unique<TthBackgroundDownload>(address, proxy, targetFile, overwrite,
                                                            ifModifiedSince, std::move(done));
    std::thread([download = std::move(download)] {
        download->Execute();
        try {
            download->Notify();
        } catch (...) {
            // The caller's callback has nobody left to report to on this thread.
        }
    }).detach();
}

} // namespace quillon
