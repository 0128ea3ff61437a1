#include "updater/UpdaterWizard.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizardPage>

namespace quillon {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

int Percent(std::uint64_t done, std::uint64_t total) {
    return total == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(100, done * 100 / total));
}

} // namespace

UpdaterWizard::UpdaterWizard(Updater& updater, std::chrono::milliseconds tick, QWidget* parent)
    : QWizard(parent), m_updater(updater) {
    m_updater.SetView(this);
    setWindowTitle("updater");
    setOption(QWizard::NoBackButtonOnStartPage);
    setButtonText(QWizard::FinishButton, "Finish");
    setButtonText(QWizard::CancelButton, "Cancel");
    ShowError = [this](const QString& text) { QMessageBox::critical(this, "updater", text); };

    auto* welcome = new QWizardPage;
    welcome->setTitle("Welcome");
    auto* welcomeLayout = new QVBoxLayout(welcome);
    welcomeLayout->addWidget(new QLabel("Waiting for application to close"));
    pbWaiting = new QProgressBar;
    pbWaiting->setRange(0, 80);
    pbWaiting->setTextVisible(false);
    welcomeLayout->addWidget(pbWaiting);
    setPage(wpWelcome, welcome);

    auto* updating = new QWizardPage;
    updating->setTitle("Backup and update");
    updating->setSubTitle("Backup files and then update them");
    auto* updatingLayout = new QVBoxLayout(updating);
    updatingLayout->addWidget(new QLabel("Backuping updated files"));
    laBackupFile = new QLabel;
    updatingLayout->addWidget(laBackupFile);
    auto* backupRow = new QHBoxLayout;
    pbBackup = new QProgressBar;
    backupRow->addWidget(pbBackup);
    laBackupDone = new QLabel;
    backupRow->addWidget(laBackupDone);
    updatingLayout->addLayout(backupRow);
    updatingLayout->addWidget(new QLabel("Extracting new files"));
    laExtractFile = new QLabel;
    updatingLayout->addWidget(laExtractFile);
    pbExtract = new QProgressBar;
    updatingLayout->addWidget(pbExtract);
    setPage(wpUpdating, updating);

    auto* conclusion = new QWizardPage;
    conclusion->setTitle("Conclusion");
    auto* conclusionLayout = new QVBoxLayout(conclusion);
    meConclusion = new QPlainTextEdit;
    meConclusion->setReadOnly(true);
    conclusionLayout->addWidget(meConclusion);
    conclusion->setFinalPage(true);
    setPage(wpConclusion, conclusion);

    m_waitingTimer = new QTimer(this);
    m_waitingTimer->setInterval(125);
    connect(m_waitingTimer, &QTimer::timeout, this,
            [this] { pbWaiting->setValue((pbWaiting->value() + 1) % (pbWaiting->maximum() + 1)); });
    TimerToRestart = new QTimer(this);
    TimerToRestart->setInterval(static_cast<int>(tick.count()));
    connect(TimerToRestart, &QTimer::timeout, this, &UpdaterWizard::CountdownTick);

    connect(this, &QWizard::currentIdChanged, this, [this](int id) {
        QList<QWizard::WizardButton> layout{QWizard::Stretch};
        layout << (id == wpConclusion ? QWizard::FinishButton : QWizard::CancelButton);
        setButtonLayout(layout);
        if (id == wpUpdating)
            QTimer::singleShot(0, this, &UpdaterWizard::RunUpdate);
        else if (id == wpConclusion)
            StartCountdown();
    });
    setButtonLayout({QWizard::Stretch, QWizard::CancelButton});
}

void UpdaterWizard::Start() {
    m_updater.Initialize();
    laBackupFile->clear();
    laExtractFile->clear();
    meConclusion->clear();
    restart();
    QTimer::singleShot(0, this, &UpdaterWizard::Wait);
}

void UpdaterWizard::Wait() {
    m_waitingTimer->start();
    bool ended = false;
    try {
        ended = m_updater.WaitForApplication();
    } catch (const std::exception& e) {
        m_waitingTimer->stop();
        ShowError(QString::fromStdString(e.what()));
        return;
    }
    m_waitingTimer->stop();
    if (ended && !m_closed)
        next();
}

void UpdaterWizard::RunUpdate() {
    try {
        m_updater.RunUpdate();
    } catch (const std::exception& e) {
        m_updater.Log(e.what());
        ShowError(QString::fromStdString(e.what()));
        return;
    }
    if (!m_closed)
        next();
}

void UpdaterWizard::StartCountdown() {
    m_counter = 0;
    setButtonText(QWizard::FinishButton, QString("Finish [%1s]").arg(kCountdown));
    TimerToRestart->start();
}

void UpdaterWizard::CountdownTick() {
    ++m_counter;
    if (m_counter < kCountdown) {
        setButtonText(QWizard::FinishButton, QString("Finish [%1s]").arg(kCountdown - m_counter));
        return;
    }
    TimerToRestart->stop();
    button(QWizard::FinishButton)->click();
}

void UpdaterWizard::done(int result) {
    if (!m_closed) {
        m_closed = true;
        TimerToRestart->stop();
        if (result == QDialog::Accepted)
            m_updater.Finish();
        else
            m_updater.Cancel();
        m_updater.Close();
    }
    QWizard::done(result);
}

void UpdaterWizard::ShowBackupFile(const std::string& name) {
    laBackupFile->setText(Q(name));
    pbBackup->setValue(0);
}

void UpdaterWizard::ShowBackupProgress(std::uint64_t done, std::uint64_t total) {
    pbBackup->setValue(Percent(done, total));
    QApplication::processEvents();
}

void UpdaterWizard::ShowBackupDone() {
    laBackupDone->setText(" all files where backuped");
}

void UpdaterWizard::ShowExtractFile(const std::string& name) {
    laExtractFile->setText(Q(name));
    pbExtract->setValue(0);
}

void UpdaterWizard::ShowExtractProgress(std::uint64_t done, std::uint64_t total) {
    pbExtract->setValue(Percent(done, total));
    QApplication::processEvents();
}

void UpdaterWizard::AddConclusionLine(const std::string& line) {
    meConclusion->appendPlainText(Q(line));
}

void UpdaterWizard::ProcessEvents() {
    QApplication::processEvents();
}

} // namespace quillon
