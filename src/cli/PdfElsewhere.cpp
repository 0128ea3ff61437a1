#include "cli/CommandRunner.h"
#include "cli/Commands.h"
#include "cli/PdfReports.h"
#include "util/AppFolders.h"
#include "util/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <unistd.h>
#include <vector>

namespace quillon::cli {

bool PdfCommandRunsHere(std::ostream& err, int& exitCode) {
#ifdef QUILLON_PDF_COMPANION
    // The companion is looked for beside this very program only, never through the search path,
    // and it is given the arguments this program was given.
    const std::string folder = ExecutableFolder();
    const std::string companion = folder + "/" + QUILLON_PDF_COMPANION;
    int reason = ENOENT;
    if (!folder.empty()) {
        const CommandLine& line = CurrentCommandLine();
        std::vector<char*> args{const_cast<char*>(companion.c_str())};
        for (int i = 1; i < line.argc; ++i)
            args.push_back(line.argv[i]);
        args.push_back(nullptr);
        // What was written so far goes out before the companion writes after it.
        err.flush();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        ::execv(companion.c_str(), args.data());
        reason = errno;
    }
    err << "quillon-cli: PDF files are written by " << QUILLON_PDF_COMPANION
        << ", which should be beside this program but could not be started (" << companion
        << "): " << std::strerror(reason) << '\n';
    exitCode = kExitError;
    return false;
#else
    (void)err;
    (void)exitCode;
    return true;
#endif
}

std::shared_ptr<void> PreparePdfDrawing() {
    return nullptr;
}

ChainPictureSource PdfChainPictures() {
    return {};
}

int WritePdfDocument(const ReportDocument&, const std::string&) {
    throw Error("PDF output is not available in this build (built without Qt)");
}

} // namespace quillon::cli
