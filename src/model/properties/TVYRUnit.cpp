/*
 * Converts numbers between the units of a quantity and builds the unit names shown for them. Each
 * quantity lists its units in a fixed row order, and the row position is the unit index used by
 * description prefixes, choice lists and conversions, so reordering rows changes what an index
 * means. Unit 0 is the base: a conversion goes from the source unit to the base and from there to
 * the target. Describe parses a description once and shares the result among properties, while
 * each TVYRUnit holds its own display unit. Factors that depend on the fuel are asked of the
 * owning element at each conversion.
 */
#include "model/properties/TVYRUnit.h"

#include "model/properties/PropertyOwner.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "util/Text.h"

#include <functional>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace quillon {
namespace {

// Reads one unit index of a description prefix.
bool ParseIndex(std::string_view text, int& index) {
    // Parsed in a wider type so that a number beyond int is refused instead of wrapping in the
    // cast. On failure index keeps its old value.
    long long n;
    if (!TryParseInt(text, n) || n < std::numeric_limits<int>::min() ||
        n > std::numeric_limits<int>::max())
        return false;
    index = static_cast<int>(n);
    return true;
}

// A unit name template with the qualifiers put in its "?" places in turn (surplus places stay
// empty), or with every "?" removed when shortName.
std::string PutInQualifiers(std::string_view name, const std::vector<std::string>& qualifiers,
                            bool shortName) {
    // With the qualifiers "a" and "b", "kg?/Tonnes?" becomes "kga/Tonnesb"; with "a" alone it
    // becomes "kga/Tonnes", and as a short name "kg/Tonnes".
    std::string out;
    std::size_t next = 0;
    for (char c : name) {
        if (c != '?') {
            out += c;
            continue;
        }
        if (!shortName && next < qualifiers.size())
            out += qualifiers[next];
        ++next;
    }
    return out;
}

// Kilometres in one mile.
constexpr long double kMile = 1.609344L;
constexpr long double kNauticalMile = 1.852L;
// Kilowatt-hours in one MJ, not the other way round, which is why the rows using it are marked
// reciprocal.
constexpr long double kKWh = 1.0L / 3.6L;
constexpr long double kMWh = 1.0L / 3600.0L;

// The factor kinds asked of the owning element.
constexpr int kDensity = 0;
constexpr int kHeatingValue = 1;
constexpr int kEnergyPerLitre = 2;
constexpr int kPlantHeatingValue = 3;

} // namespace

// A plain factor says how many base units make one of this unit, a reciprocal one how many of this
// unit make one base unit. So 2 Tonnes are 2 * 1000 = 2000 kg, and 2 kWh per tonne are 2 / (1 /
// 3.6) = 7.2 MJ per tonne. An index outside the rows leaves x unchanged.
long double UnitQuantity::ToBaseUnit(const TVYRUnit&, int index, long double x) const {
    auto rows = Rows();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return x;
    const UnitRow& row = rows[static_cast<std::size_t>(index)];
    return row.reciprocal ? x / row.factor : x * row.factor;
}

// The exact inverse choice of operation to ToBaseUnit; both must treat reciprocal consistently or
// a value would change on its way to the base and back.
long double UnitQuantity::FromBaseUnit(const TVYRUnit&, int index, long double x) const {
    auto rows = Rows();
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return x;
    const UnitRow& row = rows[static_cast<std::size_t>(index)];
    return row.reciprocal ? x * row.factor : x / row.factor;
}

// The form tells apart variants of one quantity that differ in names or factors. It is part of the
// key in Describe, so a quantity that overrides it gets a separate description for each form.
int UnitQuantity::Form(const TVYRfloatWithUnit&) const {
    return 0;
}

void UnitQuantity::FillUnitNames(int, std::vector<std::string>& names) const {
    for (const UnitRow& row : Rows())
        names.emplace_back(row.name);
}

// Returns the shared description for this quantity, form and text, making it on first use. The
// text is an optional "storage.display:" prefix followed by qualifiers separated by "?". "0.1:a?b"
// means storage unit 0, initial display unit 1 and the qualifiers "a" and "b"; "2:a" uses unit 2
// for both.
const UnitDescription* TVYRUnit::Describe(const UnitQuantity& quantity,
                                          const TVYRfloatWithUnit& owner,
                                          std::string_view description) {
    struct Key {
        const UnitQuantity* quantity;
        int form;
        std::string_view text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            std::size_t h = std::hash<std::string_view>()(key.text);
            h ^= std::hash<const void*>()(key.quantity) + 0x9e3779b97f4a7c15ULL + (h << 6) +
                 (h >> 2);
            return h ^ static_cast<std::size_t>(key.form);
        }
    };
    // The descriptions are never freed: properties destroyed late in the run still point to
    // them, and a stored key views the text of its own description.
    static std::mutex* guard = new std::mutex;
    // Also created with new and never destroyed, like the mutex, so that lookups still work while
    // other static objects are being destroyed.
    static auto* known = new std::unordered_map<Key, const UnitDescription*, KeyHash>;

    int form = quantity.Form(owner);
    // Held from the lookup to the insertion, so two threads asking for the same new description
    // cannot both make one.
    std::lock_guard lock(*guard);
    // The lookup may view the caller's text, as this key lasts only for the search.
    auto found = known->find(Key{&quantity, form, description});
    if (found != known->end())
        return found->second;

    auto* made = new UnitDescription;
    made->quantity = &quantity;
    made->form = form;
    made->text = std::string(description);
    std::string_view qualifiers = description;
    std::size_t colon = description.find(':');
    if (colon != std::string_view::npos) {
        std::string_view prefix = description.substr(0, colon);
        int storage = 0;
        int display = 0;
        // Both parts must parse. With "0.x:a" the first part is read but ok ends false, so neither
        // index reaches the description and the whole text is split as qualifiers.
        bool ok;
        std::size_t dot = prefix.find('.');
        if (dot == std::string_view::npos) {
            ok = ParseIndex(prefix, storage);
            display = storage;
        } else {
            ok = ParseIndex(prefix.substr(0, dot), storage) &&
                 ParseIndex(prefix.substr(dot + 1), display);
        }
        // A prefix that is not a unit index belongs to the qualifier text.
        if (ok) {
            made->storageUnit = storage;
            made->initialDisplayUnit = display;
            qualifiers = description.substr(colon + 1);
        }
    }
    made->qualifiers = Split(qualifiers, '?');
    // Both name lists are built from the same templates in the same order, so one index fits
    // unitNames, fullNames and shortNames alike.
    quantity.FillUnitNames(form, made->unitNames);
    for (const std::string& name : made->unitNames) {
        made->fullNames.push_back(PutInQualifiers(name, made->qualifiers, false));
        made->shortNames.push_back(PutInQualifiers(name, made->qualifiers, true));
    }
    // Keyed by made->text, not by description, whose characters may be gone after this call.
    known->emplace(Key{&quantity, form, made->text}, made);
    return made;
}

// Converts x from fromUnit, where -1 stands for the display unit, to the storage unit. With miles
// displayed and nautical miles stored, 10 becomes 16.09344 km in the base and then about 8.69.
long double TVYRUnit::ToStorage(int fromUnit, long double x) const {
    int storage = StorageUnit();
    if (fromUnit == -1)
        fromUnit = m_displayUnit;
    // Equal units return x untouched, which spares it the rounding of a trip through the base and
    // any factor asked of the owner.
    if (fromUnit == storage)
        return x;
    // Unit 0 is the base itself, so this step is needed just for other units; the same holds for
    // the storage unit below.
    if (fromUnit != 0)
        x = ToBaseUnit(fromUnit, x);
    if (storage != 0)
        x = FromBaseUnit(storage, x);
    return x;
}

// The way back from ToStorage: storage unit to base, then base to toUnit, with -1 again standing
// for the display unit.
long double TVYRUnit::FromStorage(int toUnit, long double x) const {
    int storage = StorageUnit();
    if (toUnit == -1)
        toUnit = m_displayUnit;
    if (toUnit == storage)
        return x;
    if (storage != 0)
        x = ToBaseUnit(storage, x);
    if (toUnit != 0)
        x = FromBaseUnit(toUnit, x);
    return x;
}

const std::string& TVYRUnit::UnitName(int index, bool shortName) const {
    // Static because the function returns a reference, which must outlive the call also for an
    // index outside the names.
    static const std::string unknown = "???";
    const auto& names = shortName ? m_shared->shortNames : m_shared->fullNames;
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
        return unknown;
    return names[static_cast<std::size_t>(index)];
}

// Each entry carries its unit index as object, and ListSelection relies on that to find a unit
// whatever its position in the list.
void TVYRUnit::FillList(ChoiceList& list) const {
    list.clear();
    for (std::size_t i = 0; i < m_shared->fullNames.size(); ++i)
        list.push_back({m_shared->fullNames[i], static_cast<int>(i)});
}

// Empty while the display unit is the storage unit, so text without a suffix can be read as being
// in the storage unit. With km stored and miles displayed it gives "|mile", a short name as
// ParseUnitSuffix expects.
std::string TVYRUnit::UnitSuffix() const {
    if (m_displayUnit == StorageUnit())
        return {};
    return "|" + DisplayUnitName(true);
}

// Splits "12|mile" into the returned "12" and the display unit 1. Without a bar the display unit
// stays as it is; with an unknown name it stays too, but the suffix is still cut off. The result
// views text and is valid no longer than it.
std::string_view TVYRUnit::ParseUnitSuffix(std::string_view text) {
    std::size_t bar = text.find('|');
    if (bar == std::string_view::npos)
        return text;
    std::string_view name = text.substr(bar + 1);
    const auto& names = m_shared->shortNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (SameText(names[i], name)) {
            m_displayUnit = static_cast<int>(i);
            // The first match wins: units whose short names are equal cannot be told apart by a
            // suffix.
            break;
        }
    }
    return text.substr(0, bar);
}

// Gives a position in list, not a unit index. The display unit is sought through the whole list
// before the storage unit is tried, then the first entry serves, and an empty list gives -1. With
// the objects 2 and 0, display unit 1 and storage unit 0, the result is 1.
int TVYRUnit::ListSelection(const ChoiceList& list) const {
    for (int wanted : {m_displayUnit, StorageUnit()})
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].object == wanted)
                return static_cast<int>(i);
    return list.empty() ? -1 : 0;
}

// The fallback is used when there is no owning property or it has no element; otherwise it is
// handed on to the element. Callers pick it to suit their formula: 1 keeps a density neutral, 0
// makes a fuel amount vanish.
long double TVYRUnit::OwnerFactor(int kind, long double fallback) const {
    PropertyOwner* element = m_owner ? m_owner->Owner() : nullptr;
    return element ? element->GetConversionFactor(kind, fallback) : fallback;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitDistance::Rows() const {
    static constexpr UnitRow rows[] = {
        {"km", 1, false}, {"mile", kMile, false}, {"nautical mile", kNauticalMile, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitMass::Rows() const {
    // The fourth unit, Nm³, converts by the density and is handled below.
    static constexpr UnitRow rows[] = {
        {"kg", 1, false}, {"Tonnes", 1000, false}, {"grams", 1.0L / 1000, false}};
    return rows;
}

int TVYRUnitMass::Form(const TVYRfloatWithUnit& owner) const {
    PropertyOwner* element = owner.Owner();
    const std::string& ident = owner.Ident();
    // The form adds the unit Nm³ for two properties of the Irish scheme; all others keep the three
    // units of the rows.
    return element && element->GetScheme() == SchemeCode::Irish &&
                   (SameText(ident, "FuelQuantityOutput") || SameText(ident, "FuelQuantity"))
               ? 1
               : 0;
}

// The extra name must come last, since the conversions below know it as index 3.
void TVYRUnitMass::FillUnitNames(int form, std::vector<std::string>& names) const {
    UnitQuantity::FillUnitNames(form, names);
    if (form == 1)
        names.emplace_back("Nm\xC2\xB3");
}

long double TVYRUnitMass::ToBaseUnit(const TVYRUnit& unit, int index, long double x) const {
    // Without the fourth name, index 3 is no unit of this description; the general conversion then
    // returns x unchanged, as it has just three rows.
    if (index != 3 || unit.UnitNames().size() < 4)
        return UnitQuantity::ToBaseUnit(unit, index, x);
    // With a density of 0.5, 2 Nm³ give 2 * 0.5 * 1000 = 1000 kg, and FromBaseUnit turns 1000 back
    // into 2.
    return x * unit.OwnerFactor(kDensity, 1.0L) * 1000;
}

long double TVYRUnitMass::FromBaseUnit(const TVYRUnit& unit, int index, long double x) const {
    if (index != 3 || unit.UnitNames().size() < 4)
        return UnitQuantity::FromBaseUnit(unit, index, x);
    long double density = unit.OwnerFactor(kDensity, 1.0L);
    // A missing density gives 0 rather than an infinite quantity.
    return density == 0 ? 0.0L : x / 1000 / density;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitMassPerMass::Rows() const {
    static constexpr UnitRow rows[] = {{"kg?/kg?", 1, false},
                                       {"Tonnes?/Tonnes?", 1, false},
                                       {"kg?/Tonnes?", 1.0L / 1000, false},
                                       {"kg?/grams?", 1000, false},
                                       {"g?/Tonnes?", 1.0L / 1000000, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitMassPerMassForCoproducts::Rows() const {
    // The first four rows equal those of TVYRUnitMassPerMass in name and factor, so the indexes 0
    // to 3 mean the same in both; index 4 differs.
    static constexpr UnitRow rows[] = {{"kg?/kg?", 1, false},
                                       {"Tonnes?/Tonnes?", 1, false},
                                       {"kg?/Tonnes?", 1.0L / 1000, false},
                                       {"kg?/grams?", 1000, false},
                                       {"MJ?/kg?", 1, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitMassPerMassForCoproducts2::Rows() const {
    static constexpr UnitRow rows[] = {{"kg?/kg?", 1, false},
                                       {"Tonnes?/Tonnes?", 1, false},
                                       {"kg?/Tonnes?", 1.0L / 1000, false},
                                       {"kg?/grams?", 1000, false},
                                       {"kg?/MJ?", 1, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitGazMassPerMass::Rows() const {
    // Unit 1 converts by the heating value and is handled below.
    static constexpr UnitRow rows[] = {{"Tonnes?/Tonnes?", 1, false},
                                       {"MJ?/Tonnes?", 1, false},
                                       {"kg?/Tonnes?", 1.0L / 1000, false}};
    return rows;
}

// Form 1 leaves the names alone and just selects which heating value the conversion asks for.
int TVYRUnitGazMassPerMass::Form(const TVYRfloatWithUnit& owner) const {
    return SameText(owner.Ident(), "PlantYield") ? 1 : 0;
}

// Reads the form from the shared description, where Describe recorded it, so the identifier is not
// compared again at each conversion.
long double TVYRUnitGazMassPerMass::HeatingValue(const TVYRUnit& unit) {
    bool plant = unit.Shared().form == 1;
    return unit.OwnerFactor(plant ? kPlantHeatingValue : kHeatingValue, 1.0L);
}

long double TVYRUnitGazMassPerMass::ToBaseUnit(const TVYRUnit& unit, int index,
                                               long double x) const {
    if (index != 1)
        return UnitQuantity::ToBaseUnit(unit, index, x);
    // With a heating value of 50, 100000 MJ per tonne give 100000 / 50 / 1000 = 2 tonnes per
    // tonne.
    long double value = HeatingValue(unit);
    // A missing heating value gives 0 rather than an infinite ratio.
    return value == 0 ? 0.0L : x / value / 1000;
}

long double TVYRUnitGazMassPerMass::FromBaseUnit(const TVYRUnit& unit, int index,
                                                 long double x) const {
    if (index != 1)
        return UnitQuantity::FromBaseUnit(unit, index, x);
    // Multiplies, so a heating value of 0 needs no check here: 2 with a value of 50 gives 100000,
    // with 0 it gives 0.
    return x * (HeatingValue(unit) * 1000);
}

std::span<const UnitQuantity::UnitRow> TVYRUnitMassPerArea::Rows() const {
    static constexpr UnitRow rows[] = {
        {"kg?/ha?", 1, false}, {"Tonnes?/ha?", 1000, false}, {"grams?/ha?", 1.0L / 1000, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitEnergyPerDistance::Rows() const {
    // The distance is in the denominator, so the factors are inverted: 1.609344 MJ per mile are 1
    // MJ per km. The second "?" stands before the distance, so its qualifier precedes the unit
    // name.
    static constexpr UnitRow rows[] = {{"MJ?/?km", 1, false},
                                       {"MJ?/?mile", 1 / kMile, false},
                                       {"MJ?/?nautical mile", 1 / kNauticalMile, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitFuelPerArea::Rows() const {
    // Unit 2 converts by the energy per litre and is handled below.
    static constexpr UnitRow rows[] = {
        {"MJ?/ha?", 1, false}, {"kJ?/ha?", 1.0L / 1000, false}, {"l?/ha?", 1, false}};
    return rows;
}

long double TVYRUnitFuelPerArea::ToBaseUnit(const TVYRUnit& unit, int index, long double x) const {
    if (index != 2)
        return UnitQuantity::ToBaseUnit(unit, index, x);
    // With 36 MJ per litre, 10 litres per hectare give 360 MJ per hectare. The fallback is 0, so
    // without an element the result is 0 in both directions.
    return x * unit.OwnerFactor(kEnergyPerLitre, 0.0L);
}

long double TVYRUnitFuelPerArea::FromBaseUnit(const TVYRUnit& unit, int index,
                                              long double x) const {
    if (index != 2)
        return UnitQuantity::FromBaseUnit(unit, index, x);
    long double perLitre = unit.OwnerFactor(kEnergyPerLitre, 0.0L);
    return perLitre == 0 ? 0.0L : x / perLitre;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitEnergyPerMass::Rows() const {
    // The base is per tonne, so a unit per kg is 1000 times larger. For the reciprocal rows that
    // means a factor 1000 times smaller: 1 kWh per kg is 1 / (kKWh / 1000) = 3600 MJ per tonne.
    static constexpr UnitRow rows[] = {
        {"MJ?/Tonnes?", 1, false},       {"MJ?/kg?", 1000, false},
        {"kWh?/Tonnes?", kKWh, true},    {"MWh?/Tonnes?", kMWh, true},
        {"kWh?/kg?", kKWh / 1000, true}, {"MWh?/kg?", kMWh / 1000, true}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitEnergyPerVolume::Rows() const {
    static constexpr UnitRow rows[] = {{"MJ?/m\xC2\xB3?", 1, false},
                                       {"kWh?/m\xC2\xB3?", kKWh, true},
                                       {"MWh?/m\xC2\xB3?", kMWh, true}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitMassPerVolume::Rows() const {
    // One kg per litre is 1000 kg per m³, while one gram per litre equals one kg per m³, hence the
    // factor 1 in the last row.
    static constexpr UnitRow rows[] = {{"kg?/m\xC2\xB3?", 1, false},
                                       {"Tonnes?/m\xC2\xB3?", 1000, false},
                                       {"kg?/liter?", 1000, false},
                                       {"g?/liter?", 1, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitEnergyPerEnergy::Rows() const {
    static constexpr UnitRow rows[] = {{"MJ?/MJ?", 1, false}, {"kJ?/MJ?", 1.0L / 1000, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitMassPerEnergy::Rows() const {
    static constexpr UnitRow rows[] = {
        {"kg?/MJ?", 1, false}, {"grams?/MJ?", 1.0L / 1000, false}, {"Tonnes?/MJ?", 1000, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitMassPerBiofuel::Rows() const {
    static constexpr UnitRow rows[] = {{"kg?/Tonnes(biofuel)", 1, false},
                                       {"Tonnes?/Tonnes(biofuel)", 1000, false},
                                       {"kg?/kg(biofuel)", 1000, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitEnergyPerBiofuel::Rows() const {
    static constexpr UnitRow rows[] = {{"MJ?/Tonnes(output)", 1, false},
                                       {"kJ?/Tonnes(output)", 1.0L / 1000, false}};
    return rows;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitVolumeOfFuelProduced::Rows() const {
    // Unit 2 converts by the density and is handled below.
    static constexpr UnitRow rows[] = {
        {"m\xC2\xB3", 1, false}, {"l", 1000, true}, {"Tonnes", 1, false}};
    return rows;
}

long double TVYRUnitVolumeOfFuelProduced::ToBaseUnit(const TVYRUnit& unit, int index,
                                                     long double x) const {
    // Each unit is brought to m³ by a division: 500 litres give 500 / 1000 = 0.5, and 8 tonnes at
    // a density of 0.8 give 10.
    long double divisor;
    switch (index) {
    case 0:
        divisor = 1;
        break;
    case 1:
        divisor = 1000;
        break;
    case 2:
        divisor = unit.OwnerFactor(kDensity, 1.0L);
        break;
    default:
        return x;
    }
    // A density of 0 leaves x as it is, unlike in the mass and gas conversions, which give 0.
    return divisor == 0 ? x : x / divisor;
}

long double TVYRUnitVolumeOfFuelProduced::FromBaseUnit(const TVYRUnit& unit, int index,
                                                       long double x) const {
    if (index == 1)
        return x * 1000;
    if (index == 2)
        return x * unit.OwnerFactor(kDensity, 1.0L);
    // Reached by m³, the base, and by an index that is no unit.
    return x;
}

std::span<const UnitQuantity::UnitRow> TVYRUnitMoneyPerMass::Rows() const {
    // The mass is in the denominator: a price of 2 per gram is 2000 per kg, and 2000 per tonne is
    // 2 per kg.
    static constexpr UnitRow rows[] = {
        {"value/kg?", 1, false}, {"value/g?", 1000, false}, {"value/t?", 1.0L / 1000, false}};
    return rows;
}

} // namespace quillon
