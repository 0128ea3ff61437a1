#pragma once

#include <ostream>

namespace quillon::cli {

// Parses the command line and runs the chosen command; returns the process exit code.
int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace quillon::cli
