#include "model/elements/TElemYear.h"

#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <cmath>

namespace quillon {

std::string TElemYear::GetNodeText() const {
    return "Year " + CaptionProperty().Text() + ": " + DescriptionProperty().Text();
}

int TElemYear::CompareChildren(int i, int j) const {
    const auto* a = dynamic_cast<const TElemMonth*>(Child(i));
    const auto* b = dynamic_cast<const TElemMonth*>(Child(j));
    return (a ? a->MonthCode() : 0) - (b ? b->MonthCode() : 0);
}

double TElemYear::YearValue() const {
    long double value = 0;
    std::string spare;
    if (!TryParseFloat(TrimmedView(CaptionProperty().TextView(spare)), value) ||
        !std::isfinite(value))
        return 0;
    return static_cast<double>(value);
}

int TElemYear::YearCode() const {
    double value = YearValue();
    // Years far outside the calendar come only from damaged captions: keep them harmless.
    if (value <= 0 || value > 100000)
        return 0;
    // The small margin keeps 2011.5 at 20115 whatever the binary form of the fraction.
    return static_cast<int>(std::trunc(value * 10 + 1e-7));
}

void TElemYear::SetYearCode(int code) {
    CaptionProperty().SetValueAsString(FormatGeneral(code / 10.0L), {});
}

TElemMonth* TElemYear::Month(int i) const {
    return dynamic_cast<TElemMonth*>(Child(i));
}

TElemMonth* TElemYear::FindMonthByCode(int code) const {
    std::string text = std::to_string(code);
    for (int i = 0; i < ChildCount(); ++i)
        if (TElemMonth* m = Month(i); m && m->CaptionProperty().Text() == text)
            return m;
    return nullptr;
}

int TElemYear::NextFreeMonthCode() const {
    auto [first, last] = CalendarOf(*this).YearPeriodRange(YearCode(), kPeriodTypeOfYear);
    int i = 0;
    for (; i < ChildCount(); ++i) {
        TElemMonth* m = Month(i);
        if (!m || m->MonthCode() != first + i)
            break;
    }
    int code = first + i;
    return code > last ? first : code;
}

int YearCodeOfDate(TDateTime date, int scheme) {
    int y, m;
    if (date <= 0) {
        DateParts now = DecodeDateTime(Now());
        y = now.month == 1 ? now.year - 1 : now.year;
        m = now.month == 1 ? 12 : now.month - 1;
    } else {
        DateParts p = DecodeDateTime(date);
        y = p.year;
        m = p.month;
    }
    if (scheme == 1)
        return y * 10;
    if (y <= 2018 && m <= 3) {
        y -= 1;
        m = 12;
    }
    if (y == 2011 && m == 12)
        return kLate2011YearCode;
    return y * 10;
}

std::string YearLabel(double year, SchemeCode scheme) {
    if (scheme == SchemeCode::Irish)
        return FormatGeneral(RoundTiesEven(year));
    if (year > 2018)
        return FormatGeneral(year);
    if (year == 2018)
        return "Year 11: 15 April 2018 - 31 December 2018";
    if (year == kLate2011Year)
        return "Year 4.5: 15 December 2011 - 14 April 2012 (RED-compliant methodology)";
    if (year == 2011)
        return "Year 4.0: 14 April 2011 - 14 December 2011 ('RED-ready methodology' as described "
               "in C&S Technical Guidance Year 3 & 4)";
    if (year == 2010)
        return "Year 3: 15 April 2010 - 14 April 2011 ('RED-ready methodology' as described in "
               "C&S Technical Guidance Year 3 & 4)";
    auto whole = [](double v) { return std::to_string(static_cast<long long>(std::trunc(v))); };
    std::string label = "Year " + whole(year - 2007) + ": 15 April " + whole(year) +
                        " - 14 April " + whole(year + 1);
    if (year >= 2010)
        return label + " (RED-compliant methodology)";
    return label + " (ZOLT methodology as described in C&S Technical Guidance Year 1 & 2)";
}

} // namespace quillon
