#pragma once

#include "app/ChainResults.h"
#include "cli/JsonWriter.h"

#include <ostream>
#include <string>
#include <vector>

namespace quillon::cli {

// The chain results of one project file.
struct ProjectResults {
    std::string file;
    std::vector<ChainResult> chains;
};

// The results as the JSON interface for scripts, written project by project and chain by chain
// as they come: {"projects": [{"file", "chains": [...]}]}, every number unrounded, the document
// ended by a line break. Its text goes to the sink in pieces.
class ResultsJsonWriter {
public:
    explicit ResultsJsonWriter(JsonWriter::Sink sink);

    void BeginProject(const std::string& file);
    void Chain(const ChainResult& chain);
    void EndProject();
    // Ends the document and hands the rest of its text to the sink.
    void Finish();

private:
    JsonWriter m_json;
};

// The results as readable tables, one block per chain, numbers rounded for reading.
void WriteResultsText(const std::vector<ProjectResults>& projects, std::ostream& out);

} // namespace quillon::cli
