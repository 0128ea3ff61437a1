#include "update/Download.h"

#include "update/BuildTrust.h"
#include "update/CurlLibrary.h"
#include "util/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <random>
#include <thread>

namespace quillon {
namespace {

namespace fs = std::filesystem;

// What the transfer callbacks fill in while curl runs.
struct Transfer {
    std::string* memory = nullptr; // memory mode
    std::FILE* file = nullptr;     // file mode
    int fileError = 0;             // errno of a failed write to the file
    bool tooLong = false;
    long long written = 0;  // bytes of the body received
    long long maxBody = 0;  // the largest body accepted
    std::string statusLine; // the last response's status line (redirects replace it)
    const DownloadProgressCallback* progress = nullptr;
    const std::atomic<bool>* cancelled = nullptr;
    const std::atomic<bool>* cancelFlag = nullptr;
    bool wasCancelled = false;
};

int OnProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) noexcept {
    auto* t = static_cast<Transfer*>(user);
    if ((t->cancelled && *t->cancelled) || (t->cancelFlag && *t->cancelFlag)) {
        t->wasCancelled = true;
        return 1;
    }
    if (t->progress && *t->progress) {
        try {
            (*t->progress)(static_cast<long long>(received), static_cast<long long>(total));
        } catch (...) {
            // A failing progress display does not stop the transfer.
        }
    }
    return 0;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) noexcept {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->written + static_cast<long long>(n) > t->maxBody) {
        t->tooLong = true;
        return 0;
    }
    t->written += static_cast<long long>(n);
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->fileError = errno ? errno : EIO;
            return 0;
        }
        return n;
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
    CURL* curl = Curl().easy_init();
    ~CurlHandle() {
        if (curl)
            Curl().easy_cleanup(curl);
    }
};

} // namespace

std::string TthBackgroundDownload::UserAgent() {
#define QUILLON_TEXT_OF(x) #x
#define QUILLON_VERSION_TEXT(a, b, c) QUILLON_TEXT_OF(a) "." QUILLON_TEXT_OF(b) "." QUILLON_TEXT_OF(c)
    return "Quillon/" QUILLON_VERSION_TEXT(QUILLON_VERSION_MAJOR, QUILLON_VERSION_MINOR,
                                           QUILLON_VERSION_PATCH) " (Linux)";
#undef QUILLON_VERSION_TEXT
#undef QUILLON_TEXT_OF
}

std::string TthBackgroundDownload::AllowedProtocols() {
    return QUILLON_TEST_BUILD ? "http,https" : "https";
}

std::string TthBackgroundDownload::AllowedRedirectProtocols(std::string_view address) {
    // Once on https, a transfer never falls back to a connection anybody on the way can read.
    if (StartsWithText(address, "https:"))
        return "https";
    return AllowedProtocols();
}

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
    m_tooLarge = false;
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

    // A proxy that cannot be reached at its port is an error, never a silent direct connection.
    if (!m_proxy.server.empty() && !IsValidProxyPort(m_proxy.port)) {
        m_status = -EINVAL;
        m_statusText = "The proxy port " + std::to_string(m_proxy.port) +
                       " is not a number from 1 to 65535";
        return;
    }

    CurlHandle handle;
    CURL* curl = handle.curl;
    if (!curl) {
        m_statusText = "cannot create the HTTP client";
        return;
    }
    Transfer transfer;
    transfer.memory = &m_result;
    transfer.maxBody =
        m_maxBody >= 0 ? m_maxBody : (FileMode() ? kMaxFileBody : kMaxMemoryBody);
    transfer.progress = &m_progress;
    transfer.cancelled = m_cancelled.get();
    transfer.cancelFlag = m_cancelFlag;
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
    Curl().easy_setopt(curl, CURLOPT_URL, m_address.c_str());
    Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easy_setopt(curl, CURLOPT_MAXREDIRS, 15L);
    std::string protocols = AllowedProtocols();
    std::string redirectProtocols = AllowedRedirectProtocols(m_address);
#if LIBCURL_VERSION_NUM >= 0x075500
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols.c_str());
    Curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols.c_str());
#else
    auto mask = [](const std::string& list) {
        return list == "https" ? long(CURLPROTO_HTTPS) : long(CURLPROTO_HTTP | CURLPROTO_HTTPS);
    };
    Curl().easy_setopt(curl, CURLOPT_PROTOCOLS, mask(protocols));
    Curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, mask(redirectProtocols));
#endif
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (QUILLON_TEST_BUILD && !m_caFile.empty())
        Curl().easy_setopt(curl, CURLOPT_CAINFO, m_caFile.c_str());
    std::string userAgent = UserAgent();
    Curl().easy_setopt(curl, CURLOPT_USERAGENT, userAgent.c_str());
    Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // A silent server must not hold a download thread for ever.
    Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    Curl().easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);

    HttpProxySettings proxy;
    ApplyProxyParams(proxy, m_proxy);
    // An empty proxy turns off the proxies named by the environment too; an empty exception list
    // sends every host, the local ones included, through the configured proxy.
    Curl().easy_setopt(curl, CURLOPT_PROXY, proxy.server.c_str());
    Curl().easy_setopt(curl, CURLOPT_NOPROXY, "");
    if (!proxy.server.empty()) {
        Curl().easy_setopt(curl, CURLOPT_PROXYPORT, long(proxy.port));
        if (proxy.basicAuthentication) {
            Curl().easy_setopt(curl, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
            Curl().easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.username.c_str());
            Curl().easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.password.c_str());
        }
    }
    if (m_ifModifiedSince > 0) {
        Curl().easy_setopt(curl, CURLOPT_TIMECONDITION, long(CURL_TIMECOND_IFMODSINCE));
        Curl().easy_setopt(curl, CURLOPT_TIMEVALUE_LARGE,
                         curl_off_t(LocalDateTimeToUnix(m_ifModifiedSince)));
    }

    CURLcode rc = Curl().easy_perform(curl);
    if (temp.file) {
        if (std::fclose(temp.file) != 0 && transfer.fileError == 0)
            transfer.fileError = errno ? errno : EIO;
        temp.file = nullptr;
    }

    long code = 0;
    Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    if (rc == CURLE_OK && transfer.fileError == 0) {
        m_status = static_cast<int>(code);
        m_statusText =
            transfer.statusLine.empty() ? "HTTP " + std::to_string(code) : transfer.statusLine;
        long unmet = 0;
        Curl().easy_getinfo(curl, CURLINFO_CONDITION_UNMET, &unmet);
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
        Curl().easy_getinfo(curl, CURLINFO_OS_ERRNO, &osErrno);
        std::string message = *errorBuffer ? errorBuffer : Curl().easy_strerror(rc);
        m_tooLarge = transfer.tooLong;
        if (transfer.tooLong)
            message = "the response is larger than " + std::to_string(transfer.maxBody) + " bytes";
        if (rc == CURLE_UNSUPPORTED_PROTOCOL) {
            osErrno = 0;
            char* target = nullptr;
            Curl().easy_getinfo(curl, CURLINFO_REDIRECT_URL, &target);
            message = target ? "the server redirected to \"" + std::string(target) +
                                   "\", which is refused: an address may lead to " +
                                   redirectProtocols + " only"
                             : "the address is refused: only " + protocols + " is allowed";
        }
        m_status = osErrno != 0 ? -static_cast<int>(osErrno) : -static_cast<int>(rc);
        if (transfer.wasCancelled) {
            m_status = kCancelledStatus;
            message = "the download was cancelled";
            osErrno = 0;
        }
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
