// The updater: installs an upgrade package while the application is not running.
#include "updater/UpdaterWizard.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    quillon::Updater updater(QCoreApplication::applicationFilePath().toStdString(),
                             quillon::UpdaterParams::FromArguments(args));
    // The length of a countdown second can be shortened for automated runs.
    std::chrono::milliseconds tick(1000);
    if (const char* ms = std::getenv("QUILLON_UPDATER_TICK_MS"))
        tick = std::chrono::milliseconds(std::max(1, std::atoi(ms)));
    quillon::UpdaterWizard wizard(updater, tick);
    wizard.show();
    wizard.Start();
    return app.exec();
}
