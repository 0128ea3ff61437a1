#include "model/properties/NumberFormat.h"

#include "util/Numbers.h"

namespace quillon {

std::string FormatNumber(long double value, const NumberFormat& format) {
    return FormatGeneral(value, format.decimalSeparator);
}

bool TryParseNumber(std::string_view text, const NumberFormat& format, long double& value) {
    if (format.decimalSeparator == '.')
        return TryParseFloat(text, value);
    std::string plain(text);
    for (char& c : plain) {
        if (c == '.')
            return false;
        if (c == format.decimalSeparator)
            c = '.';
    }
    return TryParseFloat(plain, value);
}

} // namespace quillon
