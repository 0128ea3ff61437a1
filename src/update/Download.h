#pragma once

#include "update/ProxyParams.h"
#include "util/DateTime.h"

#include <functional>
#include <string>

namespace quillon {

class TthBackgroundDownload;

// Receives a finished download: the download, the result (the body, or the target file name in
// file mode; empty unless the status is 200), the status text, the status and whether the
// download went to a file. It is called on the download's own thread: a caller that needs the
// result on its own thread posts it there (the UI to its event loop, the CLI to a promise).
using DownloadDoneCallback =
    std::function<void(const TthBackgroundDownload& download, const std::string& result,
                       const std::string& statusText, int status, bool fileMode)>;

// One HTTP GET of one address into memory or into a file, with its status.
//
// The status is the HTTP status code; a failure to reach the server (refused, unresolved, reset,
// timed out) gives a negative number: the system's socket error code negated, or the transfer
// library's code negated when the system gave none; in file mode a file that cannot be replaced
// or written gives the system's (positive) error code. The result is cleared for any status other
// than 200, and in file mode the target file is then left as it was before.
class TthBackgroundDownload {
public:
    // A download of address; an empty targetFile keeps the body in memory.
    TthBackgroundDownload(std::string address, const TProxyParams& proxy, std::string targetFile,
                          bool overwrite, TDateTime ifModifiedSince, DownloadDoneCallback done);

    // Performs the request on the calling thread; never throws.
    void Execute();

    // The address asked for.
    const std::string& Address() const { return m_address; }
    // The file downloaded into; empty in memory mode.
    const std::string& TargetFile() const { return m_targetFile; }
    // The HTTP status, or the error code described above; 0 before Execute.
    int Status() const { return m_status; }
    // The server's status line or the error's message.
    const std::string& StatusText() const { return m_statusText; }
    // The body or the file name; empty unless Status() is 200.
    const std::string& Result() const { return m_result; }
    // True when the download goes to a file.
    bool FileMode() const { return !m_targetFile.empty(); }

    // Calls the done callback, when there is one, with the outcome of Execute.
    void Notify() const;

    // The largest body kept in memory; a longer one fails the download.
    static constexpr long long kMaxMemoryBody = 256LL * 1024 * 1024;

private:
    void Perform();

    std::string m_address;
    TProxyParams m_proxy;
    std::string m_targetFile;
    bool m_overwrite;
    TDateTime m_ifModifiedSince;
    DownloadDoneCallback m_done;
    int m_status = 0;
    std::string m_statusText = "unknown error";
    std::string m_result;
};

// Starts a download on a thread of its own and returns at once; the thread calls done with the
// outcome and then ends, freeing the download. A download still running when the program ends is
// abandoned.
void StartBackgroundDownload(const std::string& address, const TProxyParams& proxy,
                             const std::string& targetFile, bool overwrite,
                             TDateTime ifModifiedSince, DownloadDoneCallback done);

// Converts a local date-time to seconds since 1970-01-01 UTC.
long long LocalDateTimeToUnix(TDateTime value);

} // namespace quillon
