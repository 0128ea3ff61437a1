#pragma once

#include <string>
#include <vector>

namespace quillon {

// One entry of a drop-down list: the text shown and the number attached to it (a unit index or
// a code-list row).
struct ChoiceItem {
    std::string text;
    int object = -1;
};

// The entries of a drop-down list in the order shown.
using ChoiceList = std::vector<ChoiceItem>;

} // namespace quillon
