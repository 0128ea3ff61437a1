#include "model/elements/ElementKinds.h"

#include "model/elements/TArrayElement.h"
#include "model/elements/TElement.h"
#include "util/Text.h"

#include <array>

namespace quillon {
namespace {

constexpr ElementKindInfo kKinds[kElementKindCount] = {
    {0, "TElement", "unknown", "", -1, -1},
    {1, "TElemProject", "Project", "", 0, 0},
    {2, "TElemYear", "Year", "", 1, 1},
    {3, "TElemMonth", "Month", "", 2, 2},
    {4, "TElemFuelChain", "FuelChain", "", -1, -1},
    {5, "TElemFuelChain1", "FuelChain1", "Fuel chain Liquid", 0, 3},
    {6, "TElemFuelChain2", "FuelChain2", "Fuel chain Gas", 1, 3},
    {7, "TElemCropProduction", "CropProduction", "", -1, -1},
    {8, "TElemCropProduction1", "CropProduction1", "Crop production", 2, -1},
    {9, "TElemCropProduction2", "CropProduction2", "Sugarcane production", 3, -1},
    {10, "TElemDryingStorage", "DryingStorage", "Drying and storage", 4, -1},
    {11, "TElemTransport", "Transport", "", -1, -1},
    {12, "TElemFeedstockTrans", "FeedstockTrans", "Feedstock transport", 5, -1},
    {13, "TElemLiquidFuelTrans", "LiquidFuelTrans", "Liquid fuel transport", 6, -1},
    {14, "TElemGaseousFuelTrans", "GaseousFuelTrans", "Gaseous fuel transport", 7, -1},
    {15, "TElemConversion", "Conversion", "", -1, -1},
    {16, "TElemConversion1", "Conversion1", "Renewable fuel plant or oil seed crush/mill", 8, -1},
    {17, "TElemConversion2", "Conversion2", "Biofuel plant (UCO & tallow only)", 9, -1},
    {18, "TElemConversion3", "Conversion3", "Gaseous renewable fuel plant", 10, -1},
    {19, "TElemConversionETBE", "ConversionETBE", "BioETBE plant", 11, -1},
    {20, "TElemDepots", "Depots", "", -1, -1},
    {21, "TElemBlendingDepot", "BlendingDepot", "Depot", 12, -1},
    {22, "TElemFillingStation", "FillingStation", "Fuel handling", 13, -1},
    {23, "TElemGeneric", "Generic", "Generic module", 14, -1},
};

std::array<ElementFactory, kElementKindCount>& Factories() {
    static std::array<ElementFactory, kElementKindCount> factories;
    return factories;
}

// A plain element that answers with the kind it was made for, standing in for a class that is
// not registered.
class PlainElement : public TElement {
public:
    explicit PlainElement(int kind) : m_kind(kind) {}
    int GetKind() const override { return m_kind; }

private:
    int m_kind;
};

} // namespace

const ElementKindInfo& KindInfo(int kind) {
    return kKinds[kind >= 0 && kind < kElementKindCount ? kind : 0];
}

int KindOfElementName(std::string_view name) {
    for (const ElementKindInfo& info : kKinds)
        if (SameText(info.elementName, name))
            return info.kind;
    return -1;
}

bool IsRegisteredElementName(std::string_view name) {
    return FindRowClass(name) != nullptr || KindOfElementName(name) >= 0;
}

void RegisterElementClass(int kind, ElementFactory factory) {
    if (kind >= 0 && kind < kElementKindCount)
        Factories()[static_cast<std::size_t>(kind)] = std::move(factory);
}

std::unique_ptr<TElement> MakeElementOfKind(int kind) {
    const ElementFactory& factory = Factories()[static_cast<std::size_t>(KindInfo(kind).kind)];
    if (factory)
        return factory();
    return std::make_unique<PlainElement>(KindInfo(kind).kind);
}

} // namespace quillon
