#pragma once

#include "model/properties/ModelChanges.h"
#include "model/properties/NumberFormat.h"
#include "model/properties/Variant.h"
#include "util/ObjectPool.h"
#include "util/SharedText.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

struct FoundDefault;
class PropertyArray;
class PropertyOwner;
class TVYRList;
class TVYRProperty;

// The hooks of a property are plain functions: every property of the same place in an element
// class shares them, and a hook reaches the element through the property's owner (OwnerAs) and
// any other input through the property's hook inputs (HookSource, HookText).

// Computes the current default of a property from other inputs instead of its stored default.
using CalcDefaultHook = Variant (*)(const TVYRProperty& property);

// Replaces the related-inputs check of a property; true shows the warning.
using CheckRelatedHook = bool (*)(const TVYRProperty& property);

// A module-specific warning: true, with its text, when the property's value looks wrong.
using WarningHook = bool (*)(const TVYRProperty& property, std::string& text);

// May reword one part (0 to 5) of a property's default information.
using InfoPartHook = void (*)(const TVYRProperty& property, int part, std::string& text);

// An input whose actual data belong with a property: another property or a table of rows.
struct RelatedInput {
    std::string name;
    TVYRProperty* property = nullptr;
    PropertyArray* array = nullptr;
};

// A typed property: one named input or stored setting of an element that holds either its
// default or the user's actual value, converts itself for the screen and the project file, and
// warns when its value looks wrong.
class TVYRProperty {
public:
    virtual ~TVYRProperty();
    TVYRProperty(const TVYRProperty&) = delete;
    TVYRProperty& operator=(const TVYRProperty&) = delete;

    // Properties live in the model's storage; delete frees the block by the object's own size.
    static void* operator new(std::size_t size) { return ModelStorage::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        ModelStorage::Free(block, size);
    }

    // The current default as display text.
    virtual std::string GetDefaultValueAsString(const NumberFormat& format) const = 0;

    // Sets the stored default from a text of the defaults file; unreadable text leaves it.
    virtual void SetDefaultValueAsString(std::string_view text) = 0;

    // The current value as text in the user's format.
    virtual std::string GetValueAsString(const NumberFormat& format) const = 0;

    // The current value as an integer.
    virtual int GetValueAsInteger() const = 0;

    // The current value as a number.
    virtual long double GetValueAsFloat() const = 0;

    // The current value as a variant.
    virtual Variant GetValueAsVariant() const = 0;

    // The current value in the display unit (the value itself but for floats with unit).
    virtual Variant GetDisplayValue() const { return GetValueAsVariant(); }

    // Sets the actual value from text in the user's format; throws ParseError when a number
    // property is given a text that is not a number.
    virtual void SetValueAsString(std::string_view text, const NumberFormat& format) = 0;

    // Sets the actual value from an integer.
    virtual void SetValueAsInteger(int value) = 0;

    // Sets the actual value from a number.
    virtual void SetValueAsFloat(long double value) = 0;

    // Sets the actual value from a variant; throws ParseError for a text that should be a number.
    virtual void SetValueAsVariant(const Variant& value) = 0;

    // Sets the actual value given in the display unit.
    virtual void SetDisplayValue(const Variant& value) { SetValueAsVariant(value); }

    // Sets the stored default from a variant and refreshes the dependants.
    virtual void SetDefaultValueAsVariant(const Variant& value) = 0;

    // The value text written to the project file ("." decimal separator), before escaping.
    virtual std::string GetXmlText() const = 0;

    // Sets the actual value from an unescaped stored text; never throws.
    virtual void SetFromXmlText(std::string_view text) = 0;

    // HTML text about the default: value, magnitude, range, reference and detail.
    virtual std::string GetDefaultInfo(const NumberFormat& format) const;

    // Copies identifier, value, default and state from a property of exactly the same class.
    virtual void Assign(const TVYRProperty& source);

    // Makes the property default again; true when it was actual.
    virtual bool ResetToDefault();

    // A default property takes its stored default as its actual value.
    virtual void UseDefaultAsActual();

    // Receives a new default from the defaults file; the actual value survives unless force is
    // given. True when the property was actual.
    virtual bool ApplyNewDefaultFromString(std::string_view text, bool force, int referenceIndex,
                                           std::string_view detail, std::string_view magnitude,
                                           bool hasDefault);

    // ApplyNewDefaultFromString for text (the found value itself, or what it names) with the
    // reference number, magnitude and detail of a default the defaults document keeps: the
    // shared copy of the source texts is kept in found, so that every property taking it pays
    // for it once.
    bool ApplyFoundDefault(std::string_view text, const FoundDefault& found, bool force,
                           bool hasDefault);

    // The stored default takes the current default.
    virtual void RefreshStoredDefault() = 0;

    // The stored default.
    virtual Variant GetStoredDefault() const = 0;

    // Asks the defaults for this property's default in the owner's context, changing nothing;
    // false when any step finds nothing.
    virtual bool LookupDefaultValue(Variant& value) const;

    // The row form of ApplyNewDefaultFromString: only acts on a default property or with force.
    virtual void ApplyDefaultValue(std::string_view text, std::string_view magnitude, bool force,
                                   int referenceIndex, std::string_view detail);

    // Reads the text found in the project file (unescaped); never throws.
    virtual void ReadXmlValue(std::string_view text);

    // True when the property shows a warning.
    virtual bool HasWarning() const;

    // The warning text, empty without a warning.
    virtual std::string GetWarningText() const;

    // Whether the value is written to the file while default.
    virtual bool KeepWhenDefault() const { return false; }

    // The property as a choice of a code list, null for other kinds (cheaper than a cast where
    // every property of every module is asked).
    virtual TVYRList* AsList() { return nullptr; }

    // True when the property shows a warning.
    virtual bool ShowsWarning() const { return HasWarning(); }

    // ShowsWarning and GetWarningText in one question, for callers that want both; a class
    // that answers either of them otherwise answers this as well.
    virtual bool ShowsWarningText(std::string& text) const { return CollectWarning(text); }

    // The current value as grids, trees and reports show it; shortName leaves unit qualifiers out.
    virtual std::string GetDisplayText(bool shortName, const NumberFormat& format) const = 0;

    // Lists p as a dependant when it has the same owner and is not listed yet.
    void AddDependant(TVYRProperty* p);

    // Lists a row table to redraw after a change, once.
    void AddDependantArray(PropertyArray* array);

    // Relates a row table of the same owner to this property, on both sides, once.
    void AddRelatedInput(PropertyArray* array, const std::string& name);

    // Relates another property of the same owner to this property, once.
    void AddRelatedInput(TVYRProperty* property, const std::string& name);

    // Refreshes the stored default of every dependant, in list order; while a
    // DependantRefreshScope lives, a dependant whose default a hook computes waits for it.
    void NotifyDependants();

    // A default or calculated property takes its current default as a calculated actual value.
    void ApplyCalculatedDefault();

    // Writes the property into the XML element of its owner: an attribute named Ident, or for a
    // text longer than 50 characters a child of "prop"; nothing while default.
    void WriteXml(pugi::xml_node element) const;

    // True while the value is the default.
    bool IsDefault() const { return m_isDefault; }

    // True when a default from the defaults file is known.
    bool HasDefault() const { return m_hasDefault; }

    // True when the actual value came from a calculated default.
    bool IsCalcDefault() const { return m_isCalcDefault; }

    // Marks the actual value as calculated or typed.
    void SetCalcDefault(bool value) { m_isCalcDefault = value; }

    // The identifier: attribute name in the project file and key in the defaults file.
    const std::string& Ident() const { return m_names[0]; }

    // The text shown next to the value.
    const std::string& Caption() const { return m_names[1]; }

    // The last default text received from the defaults file.
    const std::string& LastDefaultText() const { return m_source[kLastText]; }

    // Whether the property is listed in the data report when actual.
    bool Reportable() const { return m_reportable; }

    // Sets whether the property is listed in the data report.
    void SetReportable(bool value) { m_reportable = value; }

    // The magnitude code of the applied default ("C", "T" or a text).
    const std::string& Magnitude() const { return m_source[kMagnitude]; }

    // The detail text of the applied default.
    const std::string& DefaultDetail() const { return m_source[kDetail]; }

    // The index of the default's reference in the defaults version, -1 for none.
    int ReferenceIndex() const { return m_referenceIndex; }

    // The element that owns the property, or null.
    PropertyOwner* Owner() const { return m_owner; }

    // The properties whose stored default follows this one, in list order.
    std::vector<TVYRProperty*> Dependants() const;

    // The row tables that the editors redraw after this property changes.
    std::vector<PropertyArray*> DependantArrays() const;

    // The inputs whose actual data belong with this one.
    std::vector<RelatedInput> RelatedInputs() const;

    // Binds the hook that computes the current default (null to unbind).
    void SetOnCalcDefault(CalcDefaultHook hook);

    // Binds the hook that replaces the related-inputs check.
    void SetOnCheckRelated(CheckRelatedHook hook);

    // Binds the module-specific warning.
    void SetOnWarning(WarningHook hook);

    // Binds the hook that rewords the default information.
    void SetOnInfoPart(InfoPartHook hook);

    // Gives the hooks a property of the same owner to read (null for none) and a fixed text
    // (a column name, say).
    void SetHookInputs(TVYRProperty* source, std::string_view text);

    // The property the hooks read, or null.
    TVYRProperty* HookSource() const;

    // The fixed text the hooks read, empty when none was given.
    const std::string& HookText() const { return *Links().hookText; }

    // True when a hook computes the current default.
    bool HasCalcDefault() const { return Links().onCalcDefault != nullptr; }

    // True when some link names another object itself instead of its place among the owner's
    // properties and tables: such a link is the property's own and is not copied with it.
    bool HasOwnLinks() const { return (m_links & kOwnTag) != 0; }

protected:
    TVYRProperty(PropertyOwner* owner, std::string_view caption, std::string_view ident);

    // A property of owner alike to from in all but its owner: names, links by place, value,
    // default and state (own links, which name other objects, are left out). It serves owners
    // that hold the same properties in the same places as from's owner.
    TVYRProperty(PropertyOwner* owner, const TVYRProperty& from);

    // Clears the actual value (empty text, 0, false, 0.0).
    virtual void ClearActualValue() = 0;

    // Sets the stored default from a text of the defaults file, falling back to the current
    // default when the text cannot be read.
    virtual void ApplyDefaultText(std::string_view text) = 0;

    // ApplyDefaultText for the last default text where its shared record holds it (a text that
    // lives until the program ends), with the found default it came from when there is one:
    // a type may hold that text as it is, or take what the found default read from it once.
    virtual void ApplyHeldDefaultText(const std::string& text, const FoundDefault* found) {
        (void)found;
        ApplyDefaultText(text);
    }

    // The default text as it is remembered in LastDefaultText: text itself, or a rewritten form
    // held in scratch.
    virtual std::string_view NormalizeDefaultText(std::string_view text,
                                                  std::string& scratch) const {
        (void)scratch;
        return text;
    }

    // The actual value takes the stored default.
    virtual void CopyStoredDefaultToActual() = 0;

    // The current default: the hook's value when one is bound, else the stored default.
    virtual Variant GetCurrentDefaultVariant() const = 0;

    // Converts a default text found in the defaults file to the property's type; false when it
    // cannot be read.
    virtual bool DefaultTextToVariant(std::string_view text, Variant& value) const = 0;

    // The range part of the default information, empty without a tolerance.
    virtual std::string InfoRange(const NumberFormat& format) const { return {}; }

    // A further warning of the type, appended to the common ones.
    virtual bool TypeWarning(std::string& text) const { return false; }

    // The hook's value, or an empty variant when no hook is bound.
    Variant CalcDefault() const;

    // Makes the property default and clears its actual value.
    void MakeDefault();

    // Makes the property actual.
    void MakeActual() {
        m_isDefault = false;
        CountModelChange();
    }

    // Records the default's magnitude, detail and reference.
    void SetDefaultSource(std::string_view magnitude, std::string_view detail, int referenceIndex);

    // Sets whether a default from the defaults file is known.
    void SetHasDefault(bool value) { m_hasDefault = value; }

    // Every class calls this before it reads its stored default: a refresh of this property
    // that waits in a DependantRefreshScope is made now.
    void RefreshIfWaiting() const {
        if (m_links & kWaitingTag)
            RefreshWaiting();
    }

    // Every class calls this after it sets its stored default: a refresh that waits for this
    // property would overwrite what was set, so it is dropped.
    void DropWaitingRefresh() {
        if (m_links & kWaitingTag)
            StopWaiting();
    }

private:
    // A related input as a place among the owner's properties or its row tables.
    struct SharedInput {
        const std::string* name;
        int property;
        int array;

        bool operator==(const SharedInput& other) const = default;
    };

    // What the properties of one place in an element class have alike: their hooks and the
    // places of their dependants, row tables and related inputs among the owner's properties
    // and tables. One copy of each distinct set lives until the program ends; a property points
    // to the copy it has.
    struct SharedLinks {
        CalcDefaultHook onCalcDefault = nullptr;
        CheckRelatedHook onCheckRelated = nullptr;
        WarningHook onWarning = nullptr;
        InfoPartHook onInfoPart = nullptr;
        const std::string* hookText = &SharedText::kEmpty;
        int hookSource = kNoPosition;
        std::vector<int> dependants;
        std::vector<int> dependantArrays;
        std::vector<SharedInput> relatedInputs;

        bool operator==(const SharedLinks& other) const = default;
    };

    // The links of a property whose owner keeps no places of its properties and tables: they
    // name the other objects themselves and so are the property's own.
    struct OwnLinks {
        const SharedLinks* shared = nullptr;
        TVYRProperty* hookSource = nullptr;
        std::vector<TVYRProperty*> dependants;
        std::vector<PropertyArray*> dependantArrays;
        std::vector<RelatedInput> relatedInputs;
    };

    // The position a property that keeps no place among its owner's properties has.
    static constexpr int kNoPosition = -1;

    // The shared links; every property has them (the empty set at first).
    const SharedLinks& Links() const {
        return (m_links & kOwnTag) ? *OwnLinksOrNull()->shared
                                   : *reinterpret_cast<const SharedLinks*>(m_links & ~kTags);
    }

    // The own links, or null when none were made.
    OwnLinks* OwnLinksOrNull() const {
        return (m_links & kOwnTag) ? reinterpret_cast<OwnLinks*>(m_links & ~kTags) : nullptr;
    }

    friend class DependantRefreshScope;

    // Refreshes the dependants, or lists the hooked ones as waiting inside a scope.
    void RefreshDependants();

    // Lists the property as waiting for its refresh on this thread, once.
    void WaitForRefresh();

    // Takes the property off the waiting list of this thread.
    void StopWaiting();

    // The waiting refresh, made now.
    void RefreshWaiting() const;

    // Refreshes every property that waits on this thread, first listed first.
    static void RefreshAllWaiting();

    // The own links, made when missing.
    OwnLinks& EnsureOwnLinks();

    // Holds links from now on (shared ones kept in the own links when these exist).
    void SetSharedLinks(const SharedLinks& links);

    // Changes one of the current shared links, or lists one dependant: the change a kind of
    // change makes with its two arguments.
    using LinksEdit = void (*)(SharedLinks& links, std::uintptr_t first, std::uintptr_t second);

    // The shared links that edit with its arguments makes of the current ones, found again when
    // the same change of the same links was made before.
    const SharedLinks& ChangedLinks(LinksEdit edit, std::uintptr_t first,
                                    std::uintptr_t second) const;

    // Makes the current shared links call hook in the place of the given member.
    template <auto Member, class Hook>
    void SetHook(Hook hook);

    // The position of a property of the same owner, kNoPosition when the owner keeps none.
    int PositionInOwner(const TVYRProperty& property) const;

    // The position of a row table of the same owner, kNoPosition when the owner keeps none.
    int PositionInOwner(const PropertyArray& array) const;

    // Lists a related input given by its places (one of them kNoPosition), once.
    void AddSharedInput(const std::string& name, int property, int array);

    bool CommonWarning(std::string& text) const;
    bool CollectWarning(std::string& text) const;

    // The end of applying a new default whose source texts are held: the stored default reads
    // the text, a default property (or force) becomes default, and dependants are told.
    void TakeAppliedDefault(bool force, const FoundDefault* found);

    // The places of the texts in m_source.
    static constexpr std::size_t kLastText = 0, kMagnitude = 1, kDetail = 2;

    // Identifier and caption are those of every property of the class, and last default text,
    // magnitude and detail those of a cell of the defaults file: each pair and triple is shared
    // with every other property that holds the same.
    SharedTexts<2> m_names;
    SharedTexts<3> m_source;
    // The shared links, or the own links (which hold the shared ones) with kOwnTag set: one
    // word for both, so a property without own links pays nothing for them. kWaitingTag marks
    // a property that waits for its refresh in a DependantRefreshScope.
    static constexpr std::uintptr_t kOwnTag = 1, kWaitingTag = 2, kTags = kOwnTag | kWaitingTag;
    std::uintptr_t m_links;
    PropertyOwner* m_owner;
    int m_referenceIndex = -1;
    bool m_isDefault = true;
    bool m_hasDefault = false;
    bool m_isCalcDefault = false;
    bool m_reportable = true;
};

// While one lives on this thread, a change of a property does not refresh at once each
// dependant whose default a hook computes: the dependant waits, once however many of its
// inputs change, and is refreshed when the scope ends, in the order of the changes that
// first named it. A waiting dependant is refreshed earlier when its stored default is read,
// and no longer waits when its stored default is set. Opening or closing a scope refreshes
// every dependant that waits, so nested scopes each gather the changes made within them.
// Dependants of changes outside every scope are refreshed at once, as always.
class DependantRefreshScope {
public:
    DependantRefreshScope();
    ~DependantRefreshScope() noexcept(false);
    DependantRefreshScope(const DependantRefreshScope&) = delete;
    DependantRefreshScope& operator=(const DependantRefreshScope&) = delete;
};

// The element of class E that owns property: what a hook bound by E reaches its element
// through (E binds hooks to its own properties only).
template <class E> E& OwnerAs(const TVYRProperty& property) {
    return static_cast<E&>(*property.Owner());
}

} // namespace quillon
