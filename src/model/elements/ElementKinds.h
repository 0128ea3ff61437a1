#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillon {

class TElement;

// One row of the table of element kinds: class, element name in the file, module title and the
// images of the diagram and the tree (-1 for none).
struct ElementKindInfo {
    int kind;
    const char* className;
    const char* elementName;
    const char* moduleTitle;
    int diagramImage;
    int treeImage;
};

// The number of element kinds (0 to 23).
constexpr int kElementKindCount = 24;

// The kinds of the fuel chain modules, the heads of chains.
constexpr int kKindFuelChain1 = 5;
constexpr int kKindFuelChain2 = 6;

// The row of kind; kind 0 for a number outside the table.
const ElementKindInfo& KindInfo(int kind);

// The kind whose element name is name (without regard to case), or -1.
int KindOfElementName(std::string_view name);

// True when name is the element name of a row class or of an element kind.
bool IsRegisteredElementName(std::string_view name);

// Makes an unconstructed element of one class; TElement::Create finishes it.
using ElementFactory = std::function<std::unique_ptr<TElement>()>;

// Registers the class of a kind (module code calls it once at start); a later call replaces the
// earlier one.
void RegisterElementClass(int kind, ElementFactory factory);

// A new unconstructed element of the kind's registered class, or a plain TElement of that kind
// when none is registered.
std::unique_ptr<TElement> MakeElementOfKind(int kind);

} // namespace quillon
