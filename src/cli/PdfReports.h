#pragma once

// How the report commands draw pictures and write PDF files. A program built with the page
// layout writes them itself (PdfReports.cpp). The command-line program is built without it, so
// that no command pays for loading the toolkit: a command that asks for a PDF is run, with the
// same arguments, by its companion program beside it, which has the layout (PdfElsewhere.cpp).

#include "reports/ModulePrint.h"
#include "reports/ReportDocument.h"

#include <memory>
#include <ostream>
#include <string>

namespace quillon::cli {

// Asked by a command that will write a PDF before it reads anything: true when the command goes
// on in this process. False when this program cannot write it and its companion could not be
// started (the reason is then on err and exitCode holds the command's exit code). When the
// companion starts it takes this process's place and this call does not return.
bool PdfCommandRunsHere(std::ostream& err, int& exitCode);

// Keeps what drawing needs (one application of the toolkit for the pictures and the pages)
// alive while the returned object lives; null where nothing is drawn.
std::shared_ptr<void> PreparePdfDrawing();

// Each chain's chart as a picture of the printed reports; none where nothing is drawn.
ChainPictureSource PdfChainPictures();

// Writes the document as a PDF file; returns its number of pages. Throws Error, also where this
// program cannot write PDF files.
int WritePdfDocument(const ReportDocument& document, const std::string& file);

} // namespace quillon::cli
