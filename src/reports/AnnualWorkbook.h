#pragma once

#include "reports/AnnualTables.h"
#include "reports/Excel2003.h"

#include <memory>

namespace quillon {

// Appends the worksheet "Table 1" (by fuel type and feedstock) to a workbook.
void AddAnnualTable1Sheet(TExcel2003Export& workbook, const AnnualTables& tables);

// Appends the worksheet "Table 2" (by feedstock, origin and sustainability) to a workbook.
void AddAnnualTable2Sheet(TExcel2003Export& workbook, const AnnualTables& tables);

// Builds the year overview workbook: "Table 1" then "Table 2"; the caller owns it.
std::unique_ptr<TExcel2003Export> BuildAnnualWorkbook(const AnnualTables& tables);

} // namespace quillon
