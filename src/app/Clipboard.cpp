#include "app/Clipboard.h"

#include "model/elements/TElement.h"
#include "util/Error.h"
#include "util/Text.h"
#include "util/Xml.h"

namespace quillon {

std::unique_ptr<pugi::xml_document>
NewClipboardDocument(const TElement* element, const std::string& versionText, TDateTime now) {
    auto doc = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = doc->append_child("vyrclipboard");
    root.append_attribute("cliptype") = element ? element->GetElementType().c_str() : "modules";
    root.append_attribute("appversion") = versionText.c_str();
    root.append_attribute("xmlversion") = "4";
    root.append_attribute("date") = FormatDateTime("dd/mm/yyyy hh:nn:ss", now).c_str();
    return doc;
}

ClipboardKind PasteableKind(std::string_view text) {
    if (text.substr(0, 5) != "<?xml")
        return ClipboardKind::Nothing;
    pugi::xml_document doc;
    try {
        ParseXmlBytes(text, doc);
    } catch (const Error&) {
        return ClipboardKind::Nothing;
    }
    pugi::xml_node root = doc.document_element();
    pugi::xml_node first = root.first_child();
    while (first && first.type() != pugi::node_element)
        first = first.next_sibling();
    if (!SameText(root.name(), "vyrclipboard") || !first)
        return ClipboardKind::Nothing;
    std::string type = root.attribute("cliptype").value();
    if (type == "modules")
        return ClipboardKind::Modules;
    if (type == "Year" && std::string_view(first.name()) == "Year")
        return ClipboardKind::Year;
    if (type == "Month" && std::string_view(first.name()) == "Month")
        return ClipboardKind::Month;
    return ClipboardKind::Nothing;
}

} // namespace quillon
