#pragma once

#include "updater/Updater.h"

#include <QWizard>

#include <chrono>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

namespace quillon {

// The updater's window: a three-page wizard (waiting, backup and update, conclusion) over the
// steps of an Updater, with a countdown that finishes on the user's behalf.
class UpdaterWizard : public QWizard, public UpdaterView {
    Q_OBJECT

public:
    // The page identifiers.
    enum { wpWelcome = 0, wpUpdating = 1, wpConclusion = 2 };
    // Seconds of the countdown on the last page.
    static constexpr int kCountdown = 30;

    // A window over the updater's steps (not owned), which it reports to; tick is one second of
    // the countdown.
    explicit UpdaterWizard(Updater& updater,
                           std::chrono::milliseconds tick = std::chrono::milliseconds(1000),
                           QWidget* parent = nullptr);

    // Logs the start and posts the wait, so that waiting begins once the window is visible.
    void Start();
    // Shows an error; a message box unless replaced (tests replace it).
    std::function<void(const QString&)> ShowError;

    // The controls the steps report to.
    QProgressBar* pbBackup = nullptr;
    QProgressBar* pbExtract = nullptr;
    QProgressBar* pbWaiting = nullptr;
    QPlainTextEdit* meConclusion = nullptr;
    QLabel* laBackupFile = nullptr;
    QLabel* laBackupDone = nullptr;
    QLabel* laExtractFile = nullptr;
    QTimer* TimerToRestart = nullptr;

    void ShowBackupFile(const std::string& name) override;
    void ShowBackupProgress(std::uint64_t done, std::uint64_t total) override;
    void ShowBackupDone() override;
    void ShowExtractFile(const std::string& name) override;
    void ShowExtractProgress(std::uint64_t done, std::uint64_t total) override;
    void AddConclusionLine(const std::string& line) override;
    void ProcessEvents() override;

    // One second of the countdown: updates the Finish caption, and presses Finish at the end.
    void CountdownTick();
    // Seconds counted so far.
    int Counter() const { return m_counter; }

    // Restarts the application after an update (when it completed) and releases the mutex.
    void done(int result) override;

private:
    void Wait();
    void RunUpdate();
    void StartCountdown();

    Updater& m_updater;
    QTimer* m_waitingTimer = nullptr;
    int m_counter = 0;
    bool m_closed = false;
};

} // namespace quillon
