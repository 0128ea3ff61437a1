#pragma once

#include "util/DateTime.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace quillon {

class TElement;

// What a clipboard text holds for pasting.
enum class ClipboardKind { Nothing = 0, Modules = 1, Year = 2, Month = 3 };

// A new clipboard document: the root "vyrclipboard" with the copied element's element name as
// "cliptype" ("modules" when element is null: diagram modules), the copying program's version
// text, "xmlversion" "4" and the date of the copy. The caller writes the copied elements under
// the root; the document is the caller's.
std::unique_ptr<pugi::xml_document>
NewClipboardDocument(const TElement* element, const std::string& versionText, TDateTime now);

// The kind of a clipboard text: pasteable only when it begins with "<?xml", parses, has the root
// "vyrclipboard" (any case) and a child; then modules for cliptype "modules", a year or a month
// when cliptype and the first child's name both say so, else nothing.
ClipboardKind PasteableKind(std::string_view text);

} // namespace quillon
