#pragma once

#include "cli/Commands.h"

#include <sstream>
#include <string>
#include <vector>

namespace quillon::test {

// What a command run in-process gave: its exit code and both output streams.
struct Result {
    int code;
    std::string out, err;
};

// Runs quillon-cli with args (without the program name) in-process.
inline Result RunCli(std::vector<std::string> args) {
    args.insert(args.begin(), "quillon-cli");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    std::ostringstream out, err;
    int code = cli::Run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

} // namespace quillon::test
