#include "updater/Updater.h"

#include "util/DateTime.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon {

namespace {

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return path.substr(0, dot) + extension;
    return path + extension;
}

std::string WithTrailingSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

} // namespace

UpdaterParams UpdaterParams::FromArguments(const std::vector<std::string>& args) {
    UpdaterParams params;
    auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : std::string(); };
    params.mutexName = arg(0);
    params.appExe = arg(1);
    // An empty data folder stays the current folder rather than becoming the root folder.
    params.appData =
        WithTrailingSlash(args.size() > 2 && !args[2].empty() ? args[2] : FolderOf(params.appExe));
    if (args.size() > 3)
        params.lng = args[3];
    return params;
}

Updater::Updater(std::string updaterPath, UpdaterParams params, UpdaterView* view)
    : m_params(std::move(params)), m_view(view) {
    m_params.appData = WithTrailingSlash(m_params.appData);
    std::size_t slash = updaterPath.rfind('/');
    m_updaterName = slash == std::string::npos ? updaterPath : updaterPath.substr(slash + 1);
    m_appFolder = FolderOf(m_params.appExe);
    m_packagePath = WithExtension(updaterPath, ".bin");
    m_logPath = WithExtension(updaterPath, ".log");
    m_backupPath =
        m_params.appData + "backup/bak" + FormatDateTime("yyyymmdd_hhnnss", Now()) + ".zip";
    StartProcess = &Updater::StartDetached;
}

Updater::~Updater() {
    Close();
}

void Updater::Log(const std::string& message) {
    if (!m_logStarted) {
        std::error_code ec;
        std::filesystem::remove(m_logPath, ec);
        m_logStarted = true;
    }
    std::ofstream out(m_logPath, std::ios::binary | std::ios::app);
    out << FormatDateTime("yyyy.mm.dd hh:nn:ss", Now()) << ": " << message << "\n";
}

void Updater::Report(const std::string& message) {
    Log(message);
    if (m_view)
        m_view->AddConclusionLine(message);
}

void Updater::Initialize() {
    Log("update application initialize");
    Log("MutexName=" + m_params.mutexName + "\nAppexe=" + m_params.appExe +
        "\nAppdata=" + m_params.appData + "\nLng=" + m_params.lng);
}

bool Updater::WaitForApplication() {
    Log("update application startup");
    if (m_params.mutexName.empty())
        return !m_cancelled;
    try {
        m_mutex = std::make_unique<NamedMutex>(m_params.mutexName);
    } catch (const Error&) {
        throw Error("Unable to update automatically.\nplease quit every applications and start "
                    "update manualy.");
    }
    // The window may be closed while its events are processed here; the mutex then stays until
    // the wait has ended.
    m_waiting = true;
    int steps = 0;
    bool taken = false;
    while (!m_cancelled && !(taken = m_mutex->Wait(WaitStep))) {
        if (m_view)
            m_view->ProcessEvents();
        if (!m_cancelled && ++steps % StepsPerLogLine == 0)
            Log("Mutex wait timeout (80 times)");
    }
    m_waiting = false;
    if (taken)
        Log("Mutex closed");
    if (m_closeRequested)
        Close();
    return taken && !m_cancelled;
}

void Updater::RunUpdate() {
    namespace fs = std::filesystem;
    Log("updFile=" + m_packagePath);
    fs::create_directories(m_params.appData + "backup");
    Report("Backup filename : " + m_backupPath);
    m_zip.Open(m_packagePath);

    // Every member is checked before anything is backed up or replaced, so a package with one
    // member that would write outside the application's folder installs nothing at all.
    std::vector<int> members;
    for (int i = 0; i < m_zip.Count(); ++i) {
        const TZipFileEntry& entry = m_zip.Entry(i);
        if (!IsContainedMemberPath(entry.Name()))
            throw EZipFile(RefusedMemberText(entry.Name()));
        if (!entry.FileName().empty() && !SameText(entry.FileName(), m_updaterName))
            members.push_back(i);
    }

    m_zipBak.Clear();
    m_zipBak.SetStorePaths(true);
    std::uint64_t backupTotal = 0;
    m_zipBak.OnCompressNewFile = [&](TZipFile&, TZipFileEntry& entry) {
        std::error_code ec;
        backupTotal = fs::file_size(entry.Folder() + entry.Name(), ec);
        if (m_view)
            m_view->ShowBackupFile(entry.Name());
    };
    m_zipBak.OnCompressing = [&](TZipFile&, TZipFileEntry&, std::uint64_t done) {
        if (m_view)
            m_view->ShowBackupProgress(done, backupTotal);
    };
    int added = 0;
    for (int i : members) {
        std::string target = m_appFolder + m_zip.Entry(i).Name();
        if (!FileExists(target))
            continue;
        if (m_zipBak.AddFile(target) < 0)
            throw FileError("Cannot open file \"" + target + "\" for the backup.");
        ++added;
        Report("   added in backup: " + target);
    }
    if (added > 0) {
        m_zipBak.SaveAs(m_backupPath);
        if (m_view)
            m_view->ShowBackupDone();
        Report("   all files where backuped");
    }

    Report("extract new files from : " + m_packagePath);
    m_zip.SetOverwrite(true);
    m_zip.SetUsePaths(true);
    m_zip.OnExtactingNewFile = [&](TZipFile&, TZipFileEntry& entry) {
        if (m_view)
            m_view->ShowExtractFile(entry.Name());
    };
    m_zip.OnExtracting = [&](TZipFile&, TZipFileEntry& entry, std::uint64_t done) {
        if (m_view)
            m_view->ShowExtractProgress(done, entry.UncompressedSize());
    };
    for (int i : members) {
        const TZipFileEntry& entry = m_zip.Entry(i);
        // An existing target, read-only or not, is replaced in one step when the new file is
        // complete, so a failed extraction keeps the old file.
        std::string folder = m_appFolder + entry.Folder();
        if (!folder.empty())
            fs::create_directories(folder);
        m_zip.Extract(i, "", m_appFolder);
        Report("   Extracted new file: " + entry.Name());
    }
    Report("update completed");
    m_updated = true;
}

void Updater::Cancel() {
    Log("User click cancel");
    m_cancelled = true;
}

void Updater::Finish() {
    if (!m_updated || !FileExists(m_params.appExe))
        return;
    try {
        StartProcess(m_params.appExe, m_appFolder);
    } catch (const std::exception& e) {
        Log(e.what());
    }
}

void Updater::Close() {
    m_closeRequested = m_waiting;
    if (!m_waiting)
        m_mutex.reset();
}

void Updater::StartDetached(const std::string& program, const std::string& folder) {
    // The program is started from a short-lived intermediate process so that it outlives the
    // updater without ever waiting as its child; a pipe that closes on exec carries a failure.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw Error(std::strerror(errno));
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        throw Error(std::strerror(errno));
    }
    if (child == 0) {
        ::close(report[0]);
        if (::fork() == 0) {
            ::setsid();
            if (folder.empty() || ::chdir(folder.c_str()) == 0)
                ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            int err = errno;
            (void)!::write(report[1], &err, sizeof err);
            ::_exit(127);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    ::waitpid(child, nullptr, 0);
    int err = 0;
    ssize_t n = ::read(report[0], &err, sizeof err);
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof err))
        throw Error("Cannot start \"" + program + "\". " + std::strerror(err));
}

} // namespace quillon
