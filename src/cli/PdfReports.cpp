#include "cli/PdfReports.h"

#include "reports/ui/ChartPicture.h"
#include "reports/ui/ReportPdf.h"

namespace quillon::cli {

bool PdfCommandRunsHere(std::ostream&, int&) {
    return true;
}

std::shared_ptr<void> PreparePdfDrawing() {
    return std::make_shared<OffscreenApplication>();
}

ChainPictureSource PdfChainPictures() {
    return ChainChartPictures();
}

int WritePdfDocument(const ReportDocument& document, const std::string& file) {
    return WriteReportPdf(document, file);
}

} // namespace quillon::cli
