#include "update/CptoZip.h"

namespace quillon {

TCptoZip::TCptoZip() : m_zip(std::make_unique<TZipFile>()) {}

TCptoZip::~TCptoZip() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_saver.reset();
    m_retired.clear();
}

void TCptoZip::RequireIdle() {
    if (Busy())
        throw EZipFile("The archive is being saved");
    // Called from OnSaveAsDone, the saver's thread is still waiting for the handler: joining it
    // here would never return, so it is kept until it has ended.
    std::erase_if(m_retired, [](const auto& saver) { return saver->Finished(); });
    if (m_saver && !m_saver->Finished())
        m_retired.push_back(std::move(m_saver));
    m_saver.reset();
}

void TCptoZip::Open(const std::string& fileName) {
    RequireIdle();
    m_zip = std::make_unique<TZipFile>();
    m_zip->Open(fileName);
}

void TCptoZip::Clear() {
    RequireIdle();
    m_zip = std::make_unique<TZipFile>();
}

int TCptoZip::AddFile(const std::string& fileName) {
    RequireIdle();
    return m_zip->AddFile(fileName);
}

void TCptoZip::Extract(int index, const std::string& outputName, const std::string& folder) {
    RequireIdle();
    m_zip->OnExtracting = OnExtracting;
    m_zip->OnExtractingNewFile = OnExtactingNewFile;
    m_zip->Extract(index, outputName, folder);
}

void TCptoZip::SaveAs(const std::string& fileName) {
    RequireIdle();
    if (!MultiThreaded) {
        m_zip->OnCompressing = OnCompressing;
        m_zip->OnCompressNewFile = OnCompressNewFile;
        m_zip->SaveAs(fileName);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_running = true;
        m_lastSaveError.clear();
    }
    m_saver = std::make_unique<TThZipSaveAs>(*this, fileName);
}

bool TCptoZip::Busy() const {
    std::lock_guard lock(m_mutex);
    return m_running;
}

std::string TCptoZip::LastSaveError() const {
    std::lock_guard lock(m_mutex);
    return m_lastSaveError;
}

void TCptoZip::Synchronize(const std::function<void()>& call) {
    auto pending = std::make_shared<PendingCall>();
    pending->call = call;
    std::unique_lock lock(m_mutex);
    if (m_closing)
        return;
    m_pending.push_back(pending);
    lock.unlock();
    m_changed.notify_all();
    if (WakeMainThread)
        WakeMainThread();
    lock.lock();
    m_changed.wait(lock, [&] { return pending->done || m_closing; });
}

bool TCptoZip::CheckSynchronize(std::chrono::milliseconds wait) {
    std::unique_lock lock(m_mutex);
    if (m_pending.empty() && wait.count() > 0)
        m_changed.wait_for(lock, wait, [&] { return !m_pending.empty(); });
    bool ran = false;
    while (!m_pending.empty()) {
        auto pending = m_pending.front();
        m_pending.pop_front();
        lock.unlock();
        try {
            pending->call();
        } catch (...) {
            lock.lock();
            pending->done = true;
            m_changed.notify_all();
            throw;
        }
        lock.lock();
        pending->done = true;
        ran = true;
        m_changed.notify_all();
    }
    return ran;
}

TThZipSaveAs::TThZipSaveAs(TCptoZip& owner, std::string fileName)
    : m_owner(owner), m_fileName(std::move(fileName)), m_thread([this] { Run(); }) {}

TThZipSaveAs::~TThZipSaveAs() {
    if (m_thread.joinable())
        m_thread.join();
}

void TThZipSaveAs::Run() {
    TZipFile& zip = *m_owner.m_zip;
    ZipEntryEvent previousNewFile = std::move(zip.OnCompressNewFile);
    ZipProgressEvent previousProgress = std::move(zip.OnCompressing);
    zip.OnCompressNewFile = [this](TZipFile& z, TZipFileEntry& e) {
        if (m_owner.OnCompressNewFile)
            m_owner.Synchronize([&] { m_owner.OnCompressNewFile(z, e); });
    };
    zip.OnCompressing = [this](TZipFile& z, TZipFileEntry& e, std::uint64_t bytes) {
        if (m_owner.OnCompressing)
            m_owner.Synchronize([&] { m_owner.OnCompressing(z, e, bytes); });
    };
    std::string error;
    try {
        zip.SaveAs(m_fileName);
    } catch (const std::exception& e) {
        error = e.what();
    }
    zip.OnCompressNewFile = std::move(previousNewFile);
    zip.OnCompressing = std::move(previousProgress);
    {
        std::lock_guard lock(m_owner.m_mutex);
        m_owner.m_lastSaveError = error;
        m_owner.m_running = false;
    }
    if (m_owner.OnSaveAsDone)
        m_owner.Synchronize([this] { m_owner.OnSaveAsDone(); });
    m_finished = true;
}

} // namespace quillon
