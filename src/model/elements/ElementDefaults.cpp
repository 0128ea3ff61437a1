#include "defaults/Defaults.h"
#include "model/elements/ElementKinds.h"
#include "model/elements/TElement.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRList.h"
#include "util/InPlaceBuffer.h"
#include "util/Text.h"

#include <algorithm>
#include <memory>
#include <span>
#include <typeinfo>
#include <unordered_map>

namespace quillon {
namespace {

// Where the entries of a value set go in the elements of one class: the position of each
// entry's property among the class's properties, -1 for none. It holds for every element whose
// properties are those of its class (TVYRElement::FitsClassIndex), for entries whose idents
// are the texts it was made for: each entry is checked against its text before its position is
// used, so a set whose entries were renamed, added or removed since is resolved by name again.
constexpr int kUnplanned = -2;

struct ValueSetPlan {
    std::vector<std::string> idents;
    std::vector<int> positions;

    // The default each entry found for a set of filter rows, with the epoch of its entry's kept
    // defaults: used only while the entry still keeps it (TDefProperty::KeepsFound), so edited
    // lines or columns, or another entry in its place, are looked up again. Forgotten whenever
    // an entry's position is learnt anew (another property may ask it another column), and
    // when rows past a bound have been seen.
    struct Found {
        const FoundDefault* found = nullptr;
        std::uint64_t epoch = 0;
    };
    struct RowsHash {
        std::size_t operator()(const FilterRows& rows) const {
            std::size_t h = 0;
            for (int r : rows)
                h = (h ^ static_cast<std::size_t>(static_cast<unsigned>(r))) *
                    0x9E3779B97F4A7C15ull;
            return h;
        }
    };
    std::unordered_map<FilterRows, std::vector<Found>, RowsHash> found;
    // Applications of this plan under way on this thread: one begun inside another leaves the
    // memo to the outer one.
    int applying = 0;
};

struct PlanKey {
    const std::type_info* type;
    const TDefValues* values;
    bool operator==(const PlanKey&) const = default;
};

struct PlanKeyHash {
    std::size_t operator()(const PlanKey& k) const {
        return std::hash<const void*>()(k.type) * 31 + std::hash<const void*>()(k.values);
    }
};

// The plan for the class of element and values, empty when there is none yet. Plans answer
// from texts only, so one left by a freed value set whose address is reused is checked like
// any other; the table is emptied when it grows past a bound, as it would with defaults
// documents opened one after another (a plan in use lives on with its user).
std::shared_ptr<ValueSetPlan> PlanFor(const TVYRElement& element, const TDefValues& values) {
    thread_local std::unordered_map<PlanKey, std::shared_ptr<ValueSetPlan>, PlanKeyHash> plans;
    constexpr std::size_t kMostPlans = 1024;
    PlanKey key{&typeid(element), &values};
    auto it = plans.find(key);
    if (it != plans.end())
        return it->second;
    if (plans.size() >= kMostPlans)
        plans.clear();
    auto plan = std::make_shared<ValueSetPlan>();
    plans.emplace(key, plan);
    return plan;
}

// List properties that keep their value when the defaults do not name them: they carry the
// chain's own choices.
bool KeepsChainChoice(std::string_view ident) {
    // An ASCII identifier of another length is none of them, which settles most lists.
    const bool ascii = std::all_of(ident.begin(), ident.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    for (std::string_view name :
         {std::string_view("CountryOrigin"), std::string_view("FeedStockType"),
          std::string_view("FuelTypeProduced"), std::string_view("Conversion")})
        if ((!ascii || ident.size() == name.size()) && SameText(ident, name))
            return true;
    return false;
}

// Applies a list default: a row number becomes that row's GUID, anything else the first entry
// of the property's choice list.
bool ApplyListDefault(TDefVersion& version, TVYRList& list, const FoundDefault* found, bool force) {
    // One per thread: its slot for shared texts is written by the lists that apply it.
    thread_local const FoundDefault kNone;
    const FoundDefault& d = found ? *found : kNone;
    const bool fromRow = d.valueIsRow;
    const TDefMap& codeList = list.CodeListIn(version);
    int guidRow =
        fromRow ? static_cast<int>(d.valueRow) : codeList.DefaultChoiceRow(0, list.GetItemFilter());
    // Read where the code list holds it (an empty text outside its rows).
    const std::string& guid = codeList.Cell(guidRow, -1);
    bool wasActual = list.ApplyFoundDefault(guid, d, force, fromRow && !guid.empty());
    return wasActual && force;
}

} // namespace

TDefValues* TElement::FindDefaultsFor(TDefVersion& version) {
    // The module defaults of the element type, held per type while the version's modules stay
    // the same instead of found by name for every module of every chain (stamps are never
    // reused, so another version made where a freed one was does not match).
    struct Held {
        const TDefModules* modules = nullptr;
        std::uint64_t stamp = 0;
        TDefModule* module = nullptr;
    };
    thread_local std::unordered_map<std::string, Held> heldByType;
    TDefModules& modules = version.Modules();
    Held& held = heldByType[GetElementType()];
    if (held.modules != &modules || held.stamp != modules.ChildrenStamp()) {
        held.module = modules.FindOrAddModule(GetElementType());
        held.modules = &modules;
        // Read after the look-up, which may have added the module.
        held.stamp = modules.ChildrenStamp();
    }
    // The n-th module of its kind in the chain takes the n-th set of values, the first when
    // there are fewer sets: counting stops past their number, and one set needs no counting.
    const int sets = held.module->Count();
    const int occurrence = sets > 1 ? KindCount(GetKind(), sets) : 1;
    return held.module->ValuesByNumber(occurrence > 0 && sets >= occurrence ? occurrence : 1,
                                       false);
}

bool TElement::ApplyDefaults(bool force) {
    bool changed = ApplyDefaults(nullptr, force);
    for (int i = 0; i < ChildCount(); ++i)
        changed = Child(i)->ApplyDefaults(force) || changed;
    return changed;
}

bool TElement::ApplyDefaults(TDefVersion* version, bool force) {
    // Each dependant is refreshed once, after all of the element's inputs have their defaults.
    DependantRefreshScope refreshes;
    TFilterGUID filter = GetFilterGuids();
    bool changed = BeforeApplyDefaults(version, force, filter);
    if (!version)
        version = GetDefaultsVersion();
    if (version) {
        FilterRows rows;
        TDefValues* values = FindDefaultsFor(*version);
        if (values && version->ResolveFilterRows(filter, rows))
            changed = ApplyValueSet(*version, *values, rows, force) || changed;
    }
    if (AfterApplyDefaults(version, force, filter))
        changed = true;
    return changed;
}

bool TElement::ApplyValueSet(TDefVersion& version, TDefValues& values, const FilterRows& rows,
                             bool force) {
    bool changed = false;
    const std::vector<TVYRProperty*>& properties = Properties();
    // The lists the set names are marked, so that the others take their first item after.
    // In place for every element class here: a value set is applied for every module of every
    // chain.
    InPlaceBuffer<char, 128> named(properties.size());
    std::shared_ptr<ValueSetPlan> plan = FitsClassIndex() ? PlanFor(*this, values) : nullptr;
    if (plan && plan->idents.size() != static_cast<std::size_t>(values.Count())) {
        plan->idents.assign(static_cast<std::size_t>(values.Count()), std::string());
        plan->positions.assign(plan->idents.size(), kUnplanned);
    }
    // The position of the property of entry i, -1 for none: through the plan when the entry's
    // text is the one planned (the property checked as a search by name checks it), else by
    // name, and the plan learns the answer.
    bool relearnt = false;
    auto positionOf = [&](int i, const TDefProperty& entry) -> int {
        auto slot = static_cast<std::size_t>(i);
        if (plan && plan->positions[slot] != kUnplanned && plan->idents[slot] == entry.Ident()) {
            int at = plan->positions[slot];
            if (at < 0)
                return at;
            const std::string& ident = properties[static_cast<std::size_t>(at)]->Ident();
            if (ident == entry.Ident() || SameText(ident, entry.Ident()))
                return at;
        }
        TVYRProperty* p = FindProperty(entry.Ident());
        int at = p ? static_cast<int>(std::find(properties.begin(), properties.end(), p) -
                                      properties.begin())
                   : -1;
        if (plan) {
            plan->idents[slot] = entry.Ident();
            plan->positions[slot] = at;
            relearnt = true;
        }
        return at;
    };
    // The default entry i finds for the rows (column and value row as for FindDefault),
    // through the plan's memo while its entry still keeps it.
    std::vector<ValueSetPlan::Found>* memo = nullptr;
    struct Applying {
        ValueSetPlan* plan;
        bool outermost;
        explicit Applying(ValueSetPlan* p) : plan(p), outermost(p && p->applying++ == 0) {}
        ~Applying() {
            if (plan)
                --plan->applying;
        }
    } applying(plan.get());
    auto foundOf = [&](int i, const TDefProperty& entry, std::string_view column,
                       int valueRow) -> const FoundDefault& {
        auto slot = static_cast<std::size_t>(i);
        if (memo && slot < memo->size()) {
            ValueSetPlan::Found& known = (*memo)[slot];
            if (known.found && entry.KeepsFound(known.epoch))
                return *known.found;
        }
        const FoundDefault& d = entry.FindDefault(column, rows, valueRow);
        if (memo && slot < memo->size())
            (*memo)[slot] = {&d, entry.FoundEpoch()};
        return d;
    };

    // Lists first, tables at once, plain properties after the lists.
    struct Plain {
        TVYRProperty* property;
        TDefProperty* entry;
        int slot;
    };
    InPlaceBuffer<Plain, 64> plain(static_cast<std::size_t>(values.Count()));
    std::size_t plainCount = 0;
    for (int i = 0; i < values.Count(); ++i) {
        TDefProperty* entry = values.Property(i);
        int at = positionOf(i, *entry);
        if (relearnt) {
            // The memo is forgotten once this application is done with it.
            memo = nullptr;
        } else if (i == 0 && applying.outermost) {
            constexpr std::size_t kMostRows = 512;
            if (plan->found.size() >= kMostRows && !plan->found.count(rows))
                plan->found.clear();
            memo = &plan->found[rows];
            memo->resize(static_cast<std::size_t>(values.Count()));
        }
        if (at >= 0) {
            TVYRProperty* p = properties[static_cast<std::size_t>(at)];
            if (TVYRList* list = p->AsList()) {
                changed = ApplyListDefault(version, *list, &foundOf(i, *entry, list->Ident(), 0),
                                           force) ||
                          changed;
                named[static_cast<std::size_t>(at)] = 1;
            } else {
                plain[plainCount++] = {p, entry, i};
            }
        } else if (TVYRArray* array = FindArray(entry->Ident())) {
            const DefaultText& t = foundOf(i, *entry, {}, -1);
            changed =
                (array->ApplyDefaultRows(t.value, force, t.reference, t.detail, t.magnitude) &&
                 force) ||
                changed;
        }
    }
    for (std::size_t i = 0; i < properties.size(); ++i) {
        TVYRList* list = named[i] ? nullptr : properties[i]->AsList();
        if (list && !KeepsChainChoice(list->Ident()))
            changed = ApplyListDefault(version, *list, nullptr, force) || changed;
    }
    for (auto& [p, entry, slot] : std::span(plain.data(), plainCount)) {
        const FoundDefault& d = foundOf(slot, *entry, p->Ident(), 0);
        bool wasActual = p->ApplyFoundDefault(d.value, d, force, !d.value.empty());
        changed = (wasActual && force) || changed;
    }
    if (relearnt && applying.outermost)
        plan->found.clear();
    // The caption, description, position and links are the user's layout, not defaults data.
    std::size_t own = Properties().size() - 5;
    for (std::size_t i = 0; i < own; ++i) {
        TVYRProperty* p = Properties()[i];
        if ((!p->IsDefault() && force) || (p->IsDefault() && p->HasCalcDefault())) {
            p->ResetToDefault();
            changed = true;
        }
    }
    return changed;
}

} // namespace quillon
