#include "model/elements/ElementKinds.h"
#include "model/elements/TElement.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRList.h"
#include "util/Text.h"

#include <algorithm>

namespace quillon {
namespace {

// List properties that keep their value when the defaults do not name them: they carry the
// chain's own choices.
bool KeepsChainChoice(std::string_view ident) {
    for (const char* name : {"CountryOrigin", "FeedStockType", "FuelTypeProduced", "Conversion"})
        if (SameText(ident, name))
            return true;
    return false;
}

// Applies a list default: a row number becomes that row's GUID, anything else the first entry
// of the property's choice list.
bool ApplyListDefault(TDefVersion& version, TVYRList& list, TDefProperty* entry,
                      const FilterRows& rows, bool force) {
    static const DefaultText kNone;
    const DefaultText& d = entry ? entry->FindDefault(list.Ident(), rows, 0) : kNone;
    long long row;
    std::string guid;
    bool fromRow = TryParseInt(Trim(d.value), row);
    if (fromRow)
        guid = version.MapRowGuid(list.GetMapIdent(), static_cast<int>(row));
    else
        guid = version.DefaultMapItemGuid(list.GetMapIdent(), 0, list.GetItemFilter());
    int reference = static_cast<int>(ParseIntOr(d.reference, -1));
    bool wasActual = list.ApplyNewDefaultFromString(guid, force, reference, d.detail, d.magnitude,
                                                    fromRow && !guid.empty());
    return wasActual && force;
}

} // namespace

TDefValues* TElement::FindDefaultsFor(TDefVersion& version) {
    // The n-th module of its kind in the chain takes the n-th set of values, the first when
    // there are fewer sets: counting stops past their number.
    return version.FindModuleValues(
        GetElementType(), KindCount({GetKind()}, version.ModuleValuesCount(GetElementType())));
}

bool TElement::ApplyDefaults(bool force) {
    bool changed = ApplyDefaults(nullptr, force);
    for (int i = 0; i < ChildCount(); ++i)
        changed = Child(i)->ApplyDefaults(force) || changed;
    return changed;
}

bool TElement::ApplyDefaults(TDefVersion* version, bool force) {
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
    std::vector<TVYRList*> listsToDo;
    for (TVYRProperty* p : Properties())
        if (TVYRList* list = p->AsList())
            listsToDo.push_back(list);

    // Lists first, tables at once, plain properties after the lists.
    std::vector<std::pair<TVYRProperty*, TDefProperty*>> plain;
    for (int i = 0; i < values.Count(); ++i) {
        TDefProperty* entry = values.Property(i);
        if (TVYRProperty* p = FindProperty(entry->Ident())) {
            if (TVYRList* list = p->AsList()) {
                changed = ApplyListDefault(version, *list, entry, rows, force) || changed;
                std::erase(listsToDo, list);
            } else {
                plain.emplace_back(p, entry);
            }
        } else if (TVYRArray* array = FindArray(entry->Ident())) {
            const DefaultText& t = entry->FindDefault({}, rows, -1);
            changed =
                (array->ApplyDefaultRows(t.value, force, t.reference, t.detail, t.magnitude) &&
                 force) ||
                changed;
        }
    }
    for (TVYRList* list : listsToDo)
        if (!KeepsChainChoice(list->Ident()))
            changed = ApplyListDefault(version, *list, nullptr, rows, force) || changed;
    for (auto& [p, entry] : plain) {
        const DefaultText& d = entry->FindDefault(p->Ident(), rows, 0);
        int reference = static_cast<int>(ParseIntOr(d.reference, -1));
        bool wasActual = p->ApplyNewDefaultFromString(d.value, force, reference, d.detail,
                                                      d.magnitude, !d.value.empty());
        changed = (wasActual && force) || changed;
    }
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
