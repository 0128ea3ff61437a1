#pragma once

#include <string>

namespace quillon::cli {

// The folder of the shipped data: $QUILLON_DATA_DIR, else "data" or "../share/quillon" beside the
// program, else the source tree's data folder.
std::string DataFolder();

// The shipped defaults file of a scheme ("uk" or "irish"); throws Error for another scheme.
std::string DefaultsFileOfScheme(const std::string& scheme);

} // namespace quillon::cli
