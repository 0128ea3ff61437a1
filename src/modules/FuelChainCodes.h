#pragma once

#include "model/properties/TVYRList.h"
#include "util/Text.h"

#include <string_view>

namespace quillon {

// True for the texts and codes that mean "unknown": "-", "Unknown" and "U/K", in any case.
inline bool IsUnknownCode(std::string_view text) {
    return SameText(text, "-") || SameText(text, "Unknown") || SameText(text, "U/K");
}

// True when the list holds a valid item whose display text and column "code" are not unknown.
inline bool IsKnownItem(const TVYRList& list) {
    if (!list.HasValidValue())
        return false;
    return !IsUnknownCode(Trim(list.ValueText())) &&
           !IsUnknownCode(Trim(list.ColumnOfValue("code")));
}

// True for the voluntary-scheme codes that mean no scheme: "W/NAR", "None" and "n/a".
inline bool IsNoSchemeCode(std::string_view code) {
    return SameText(code, "W/NAR") || SameText(code, "None") || SameText(code, "n/a");
}

} // namespace quillon
