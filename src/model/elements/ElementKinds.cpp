#include "model/elements/ElementKinds.h"

#include "model/elements/TArrayElement.h"
#include "model/elements/TElement.h"
#include "util/Error.h"
#include "util/Text.h"

#include <array>

namespace quillon {
namespace {

constexpr ElementKindInfo kKinds[kElementKindCount] = {
#define QUILLON_ELEMENT_KIND_ROW(name, className, elementName, moduleTitle, diagram, tree)         \
    {ElementKind::name, className, elementName, moduleTitle, diagram, tree},
    QUILLON_ELEMENT_KINDS(QUILLON_ELEMENT_KIND_ROW)
#undef QUILLON_ELEMENT_KIND_ROW
};

std::array<ElementFactory, kElementKindCount>& Factories() {
    static std::array<ElementFactory, kElementKindCount> factories;
    return factories;
}

} // namespace

const ElementKindInfo& KindInfo(ElementKind kind) {
    return kKinds[KindNumber(KindOfNumber(KindNumber(kind)))];
}

std::optional<ElementKind> KindOfElementName(std::string_view name) {
    // Every element of a file asks, so an ASCII name is compared only where the lengths agree
    // (letter case changes no length there); another may fold to a name of another length.
    static constexpr auto kLengths = [] {
        std::array<std::size_t, kElementKindCount> lengths{};
        for (std::size_t i = 0; i < lengths.size(); ++i)
            lengths[i] = std::string_view(kKinds[i].elementName).size();
        return lengths;
    }();
    bool ascii = IsAscii(name);
    for (std::size_t i = 0; i < kLengths.size(); ++i)
        if ((!ascii || kLengths[i] == name.size()) && SameText(kKinds[i].elementName, name))
            return kKinds[i].kind;
    return std::nullopt;
}

bool IsRegisteredElementName(std::string_view name) {
    return FindRowClass(name) != nullptr || KindOfElementName(name).has_value();
}

void RegisterElementClass(ElementKind kind, ElementFactory factory) {
    Factories()[static_cast<std::size_t>(KindNumber(KindOfNumber(KindNumber(kind))))] =
        std::move(factory);
}

bool IsElementClassRegistered(ElementKind kind) {
    return static_cast<bool>(
        Factories()[static_cast<std::size_t>(KindNumber(KindInfo(kind).kind))]);
}

namespace {

[[noreturn]] void ThrowUnregistered(const ElementKindInfo& info) {
    throw Error(std::string("no class is registered for the element kind ") + info.elementName +
                " (" + info.className +
                "): the program must call RegisterCoreClasses() before it makes or reads elements");
}

} // namespace

void RequireElementClasses() {
    // Every kind of the table has a class but the plain element and the abstract fuel chain.
    for (const ElementKindInfo& info : kKinds)
        if (info.kind != ElementKind::Unknown && info.kind != ElementKind::FuelChain &&
            !IsElementClassRegistered(info.kind))
            ThrowUnregistered(info);
}

std::unique_ptr<TElement> MakeElementOfKind(ElementKind kind) {
    const ElementKindInfo& info = KindInfo(kind);
    const ElementFactory& factory = Factories()[static_cast<std::size_t>(KindNumber(info.kind))];
    if (!factory)
        ThrowUnregistered(info);
    return factory();
}

} // namespace quillon
