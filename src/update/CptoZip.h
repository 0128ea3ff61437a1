#pragma once

#include "update/ZipFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillon {

class TThZipSaveAs;

// An archive with events, for windows and tools: forwards to one TZipFile that it owns and
// replaces on open and clear, and saves either in the calling thread or in the background.
class TCptoZip {
public:
    // Starts with an empty archive.
    TCptoZip();
    // Waits for a background save to end; its calls that were not delivered yet are dropped.
    ~TCptoZip();
    TCptoZip(const TCptoZip&) = delete;
    TCptoZip& operator=(const TCptoZip&) = delete;

    // Replaces the archive by one read from a file; throws like TZipFile::Open (the archive is
    // then empty) and EZipFile while a background save runs.
    void Open(const std::string& fileName);
    // Replaces the archive by an empty one; throws EZipFile while a background save runs.
    void Clear();
    // The archive's flags.
    void SetStorePaths(bool on) { m_zip->SetStorePaths(on); }
    void SetUsePaths(bool on) { m_zip->SetUsePaths(on); }
    void SetOverwrite(bool on) { m_zip->SetOverwrite(on); }
    // The members of the archive; Entry throws EZipFile for an index out of range.
    int Count() const { return m_zip->Count(); }
    TZipFileEntry& Entry(int index) { return m_zip->Entry(index); }
    // Adds a file (see TZipFile::AddFile); throws EZipFile while a background save runs.
    int AddFile(const std::string& fileName);
    // Renames a member (see TZipFile::RenameEntry).
    void RenameEntry(int index, const std::string& name) { m_zip->RenameEntry(index, name); }
    // Finds a member (see TZipFile::FindEntry).
    int FindEntry(const std::string& folderName, const std::string& fileName) const {
        return m_zip->FindEntry(folderName, fileName);
    }
    // Extracts a member with this component's extraction events (see TZipFile::Extract).
    void Extract(int index, const std::string& outputName = "", const std::string& folder = "");
    // Saves the archive: in the calling thread with this component's compress events, or, when
    // MultiThreaded is set, on a background thread that reports through OnSaveAsDone (and
    // returns at once). Throws like TZipFile::SaveAs when saving in the calling thread, and
    // EZipFile when a background save is still running.
    void SaveAs(const std::string& fileName);
    // The archive itself (owned by this component).
    TZipFile& Zip() { return *m_zip; }

    // Runs the calls a background save hands to the owner's thread, waiting up to wait for the
    // first one; true when any call ran. Call it from the owner's event loop.
    bool CheckSynchronize(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
    // True while a background save runs.
    bool Busy() const;
    // The message of the last background save's failure; empty after a success.
    std::string LastSaveError() const;

    // Save on a background thread (default off).
    bool MultiThreaded = false;
    // Raised on the owner's thread when a background save has ended, whatever its outcome.
    std::function<void()> OnSaveAsDone;
    // The events of saving and extracting.
    ZipEntryEvent OnCompressNewFile;
    ZipProgressEvent OnCompressing;
    ZipEntryEvent OnExtactingNewFile;
    ZipProgressEvent OnExtracting;
    // Called from the background thread whenever a call waits for CheckSynchronize, so that an
    // event loop can wake up and run it.
    std::function<void()> WakeMainThread;

private:
    friend class TThZipSaveAs;
    // Runs a call on the owner's thread and waits for it; a no-op once the owner is closing.
    void Synchronize(const std::function<void()>& call);
    void RequireIdle();

    struct PendingCall {
        std::function<void()> call;
        bool done = false;
    };

    std::unique_ptr<TZipFile> m_zip;
    std::unique_ptr<TThZipSaveAs> m_saver;
    // Savers whose thread was still delivering OnSaveAsDone when the next operation began.
    std::vector<std::unique_ptr<TThZipSaveAs>> m_retired;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<PendingCall>> m_pending;
    bool m_closing = false;
    bool m_running = false;
    std::string m_lastSaveError;
};

// The background save of a TCptoZip: saves the archive on its own thread, relaying the compress
// events to the owner's thread, and reports its end through the component's OnSaveAsDone.
class TThZipSaveAs {
public:
    // Starts the save at once.
    TThZipSaveAs(TCptoZip& owner, std::string fileName);
    // Waits for the thread to end.
    ~TThZipSaveAs();
    TThZipSaveAs(const TThZipSaveAs&) = delete;
    TThZipSaveAs& operator=(const TThZipSaveAs&) = delete;
    // True once the thread has done everything, OnSaveAsDone included.
    bool Finished() const { return m_finished; }

private:
    void Run();

    TCptoZip& m_owner;
    std::string m_fileName;
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace quillon
