#pragma once

#include "app/ChainResults.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace quillon::cli {

// The chain results of one project file.
struct ProjectResults {
    std::string file;
    std::vector<ChainResult> chains;
};

// The results as the JSON interface for scripts: {"projects": [{"file", "chains": [...]}]}, every
// number unrounded.
nlohmann::ordered_json ResultsToJson(const std::vector<ProjectResults>& projects);

// The results as readable tables, one block per chain, numbers rounded for reading.
void WriteResultsText(const std::vector<ProjectResults>& projects, std::ostream& out);

} // namespace quillon::cli
