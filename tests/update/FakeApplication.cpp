// A stand-in for the application in the updater's end-to-end test.
//   fake_app hold NAME READY MS FILE: takes the named mutex, writes READY, waits MS milliseconds
//     and, before it ends, writes to READY.done whether FILE was still untouched ("old").
//   fake_app (no arguments, as the updater restarts it): writes its current folder to
//     "restarted.txt" there.
#include "app/platform/NamedMutex.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc == 1) {
        std::ofstream("restarted.txt") << std::filesystem::current_path().string();
        return 0;
    }
    if (argc != 6 || std::string(argv[1]) != "hold")
        return 2;
    quillon::NamedMutex mutex(argv[2]);
    if (!mutex.TryLock())
        return 3;
    std::ofstream(argv[3]) << "holding";
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(argv[4])));
    std::ifstream in(argv[5]);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(std::string(argv[3]) + ".done") << text;
    return 0;
}
