#include "model/properties/TVYRProperty.h"

#include "defaults/Defaults.h"
#include "model/properties/PropertyEscape.h"
#include "model/properties/PropertyOwner.h"
#include "model/properties/RememberedDefaults.h"
#include "util/Text.h"

#include <algorithm>
#include <array>
#include <exception>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

namespace quillon {
namespace {

// The longest value text written as an attribute; longer ones go into "prop".
constexpr std::size_t kMaxAttributeLength = 50;

// The number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The text a magnitude code reads as.
std::string MagnitudeText(const std::string& magnitude) {
    if (StartsWithText(magnitude, "C"))
        return "Conservative";
    if (StartsWithText(magnitude, "T"))
        return "Typical";
    return magnitude;
}

const char* const kCalcMarker = "\xC2\xA2"; // "¢", the mark of a calculated value

} // namespace

namespace {

// A change of one set of shared links: the set, the edit and its arguments.
struct LinksChange {
    const void* from;
    const void* edit;
    std::uintptr_t first;
    std::uintptr_t second;

    bool operator==(const LinksChange& other) const = default;
};

// Mixes words into a hash.
std::size_t MixWords(std::initializer_list<std::uintptr_t> words, std::size_t hash = 0) {
    for (std::uintptr_t word : words)
        hash = (hash * 1000003u) ^ std::hash<std::uintptr_t>()(word);
    return hash;
}

// Appends item to list unless it is listed already.
template <class T> void AddOnce(std::vector<T>& list, const T& item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// A place as the word of a change, and back.
std::uintptr_t PlaceWord(int place) {
    return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(place));
}
int WordPlace(std::uintptr_t word) {
    return static_cast<int>(static_cast<std::intptr_t>(word));
}

struct LinksChangeHash {
    std::size_t operator()(const LinksChange& change) const {
        return MixWords({reinterpret_cast<std::uintptr_t>(change.from),
                         reinterpret_cast<std::uintptr_t>(change.edit), change.first,
                         change.second});
    }
};

// The dependants of this thread that wait for their refresh while a DependantRefreshScope
// lives, in the order of the changes that first named them; each is listed once, and exactly
// the listed ones carry the waiting tag.
struct WaitingRefreshes {
    int scopes = 0;
    std::vector<TVYRProperty*> waiting;
};

thread_local WaitingRefreshes t_refreshes;

} // namespace

DependantRefreshScope::DependantRefreshScope() {
    TVYRProperty::RefreshAllWaiting();
    ++t_refreshes.scopes;
}

DependantRefreshScope::~DependantRefreshScope() noexcept(false) {
    --t_refreshes.scopes;
    try {
        TVYRProperty::RefreshAllWaiting();
    } catch (...) {
        // A refresh that fails while an exception leaves the scope is not let out over it.
        if (!std::uncaught_exceptions())
            throw;
    }
}

void TVYRProperty::RefreshAllWaiting() {
    std::vector<TVYRProperty*>& waiting = t_refreshes.waiting;
    // A refresh may read another waiting property, which is refreshed then and leaves the list.
    while (!waiting.empty()) {
        TVYRProperty* next = waiting.front();
        waiting.erase(waiting.begin());
        next->m_links &= ~kWaitingTag;
        next->RefreshStoredDefault();
    }
}

void TVYRProperty::WaitForRefresh() {
    if (m_links & kWaitingTag)
        return;
    m_links |= kWaitingTag;
    t_refreshes.waiting.push_back(this);
}

void TVYRProperty::StopWaiting() {
    m_links &= ~kWaitingTag;
    std::vector<TVYRProperty*>& waiting = t_refreshes.waiting;
    auto listed = std::find(waiting.begin(), waiting.end(), this);
    if (listed != waiting.end())
        waiting.erase(listed);
}

void TVYRProperty::RefreshWaiting() const {
    // No property is made const: a refresh that waits is part of reading the stored default.
    auto* self = const_cast<TVYRProperty*>(this);
    self->StopWaiting();
    self->RefreshStoredDefault();
}

TVYRProperty::TVYRProperty(PropertyOwner* owner, std::string_view caption, std::string_view ident)
    : m_names(owner ? SharedTexts<2>::OfInterned(owner->PropertyNames(ident, caption))
                    : SharedTexts<2>({ident, caption})),
      m_owner(owner) {
    static const SharedLinks none;
    m_links = reinterpret_cast<std::uintptr_t>(&none);
}

TVYRProperty::TVYRProperty(PropertyOwner* owner, const TVYRProperty& from)
    : m_names(from.m_names), m_source(from.m_source),
      m_links(reinterpret_cast<std::uintptr_t>(&from.Links())), m_owner(owner),
      m_referenceIndex(from.m_referenceIndex), m_isDefault(from.m_isDefault),
      m_hasDefault(from.m_hasDefault), m_isCalcDefault(from.m_isCalcDefault),
      m_reportable(from.m_reportable) {}

TVYRProperty::~TVYRProperty() {
    DropWaitingRefresh();
    delete OwnLinksOrNull();
}

TVYRProperty::OwnLinks& TVYRProperty::EnsureOwnLinks() {
    if (OwnLinks* own = OwnLinksOrNull())
        return *own;
    auto* own = new OwnLinks;
    own->shared = &Links();
    m_links = reinterpret_cast<std::uintptr_t>(own) | kOwnTag | (m_links & kWaitingTag);
    return *own;
}

void TVYRProperty::SetSharedLinks(const SharedLinks& links) {
    if (OwnLinks* own = OwnLinksOrNull())
        own->shared = &links;
    else
        m_links = reinterpret_cast<std::uintptr_t>(&links) | (m_links & kWaitingTag);
}

const TVYRProperty::SharedLinks& TVYRProperty::ChangedLinks(LinksEdit edit, std::uintptr_t first,
                                                            std::uintptr_t second) const {
    struct Hash {
        std::size_t operator()(const SharedLinks& links) const {
            std::size_t hash = MixWords({reinterpret_cast<std::uintptr_t>(links.onCalcDefault),
                                         reinterpret_cast<std::uintptr_t>(links.onCheckRelated),
                                         reinterpret_cast<std::uintptr_t>(links.onWarning),
                                         reinterpret_cast<std::uintptr_t>(links.onInfoPart),
                                         reinterpret_cast<std::uintptr_t>(links.hookText),
                                         static_cast<std::uintptr_t>(links.hookSource)});
            for (int position : links.dependants)
                hash = MixWords({static_cast<std::uintptr_t>(position)}, hash);
            for (int position : links.dependantArrays)
                hash = MixWords({static_cast<std::uintptr_t>(position)}, hash);
            for (const SharedInput& input : links.relatedInputs)
                hash = MixWords({reinterpret_cast<std::uintptr_t>(input.name),
                                 static_cast<std::uintptr_t>(input.property),
                                 static_cast<std::uintptr_t>(input.array)},
                                hash);
            return hash;
        }
    };
    // The same few changes are made to every element of a class: each thread remembers what
    // they gave, and only a change not seen before looks in the common store, where each
    // distinct set lives until the program ends. Sets are never changed or freed, so what a
    // change gave stays true for the whole run and nothing remembered is ever forgotten.
    // The latest change met at each of a few slots answers first; the rest of the changes seen
    // on the thread answer next.
    struct Recent {
        LinksChange change{};
        const SharedLinks* result = nullptr;
    };
    constexpr std::size_t kRecentBits = 10;
    thread_local std::array<Recent, std::size_t{1} << kRecentBits> recent{};
    thread_local std::unordered_map<LinksChange, const SharedLinks*, LinksChangeHash> seen;
    static auto* store = new std::unordered_set<SharedLinks, Hash>();
    static std::mutex storeMutex;
    const SharedLinks& from = Links();
    LinksChange change{&from, reinterpret_cast<const void*>(edit), first, second};
    std::uint64_t mixed = (reinterpret_cast<std::uintptr_t>(&from) ^
                           (reinterpret_cast<std::uintptr_t>(edit) >> 4) ^ (first * 31) ^
                           (second * 0x100000001B3ull)) *
                          0x9E3779B97F4A7C15ull;
    Recent& slot = recent[static_cast<std::size_t>(mixed >> (64 - kRecentBits))];
    if (slot.result && slot.change == change)
        return *slot.result;
    auto known = seen.find(change);
    if (known != seen.end()) {
        slot = {change, known->second};
        return *known->second;
    }
    SharedLinks changed = from;
    edit(changed, first, second);
    const SharedLinks* result;
    {
        std::lock_guard<std::mutex> lock(storeMutex);
        result = &*store->insert(std::move(changed)).first;
    }
    seen.emplace(change, result);
    slot = {change, result};
    return *result;
}

int TVYRProperty::PositionInOwner(const TVYRProperty& property) const {
    return m_owner ? m_owner->PropertyPosition(property) : kNoPosition;
}

int TVYRProperty::PositionInOwner(const PropertyArray& array) const {
    return m_owner ? m_owner->ArrayPosition(array) : kNoPosition;
}

std::vector<TVYRProperty*> TVYRProperty::Dependants() const {
    std::vector<TVYRProperty*> dependants;
    for (int position : Links().dependants)
        dependants.push_back(m_owner->PropertyAtPosition(position));
    if (const OwnLinks* own = OwnLinksOrNull())
        dependants.insert(dependants.end(), own->dependants.begin(), own->dependants.end());
    return dependants;
}

std::vector<PropertyArray*> TVYRProperty::DependantArrays() const {
    std::vector<PropertyArray*> arrays;
    for (int position : Links().dependantArrays)
        arrays.push_back(m_owner->ArrayAtPosition(position));
    if (const OwnLinks* own = OwnLinksOrNull())
        arrays.insert(arrays.end(), own->dependantArrays.begin(), own->dependantArrays.end());
    return arrays;
}

std::vector<RelatedInput> TVYRProperty::RelatedInputs() const {
    std::vector<RelatedInput> inputs;
    for (const SharedInput& input : Links().relatedInputs)
        inputs.push_back(
            {*input.name,
             input.property == kNoPosition ? nullptr : m_owner->PropertyAtPosition(input.property),
             input.array == kNoPosition ? nullptr : m_owner->ArrayAtPosition(input.array)});
    if (const OwnLinks* own = OwnLinksOrNull())
        inputs.insert(inputs.end(), own->relatedInputs.begin(), own->relatedInputs.end());
    return inputs;
}

template <auto Member, class Hook>
void TVYRProperty::SetHook(Hook hook) {
    // A captureless edit per member, so that the same change is known again by its edit.
    LinksEdit edit = [](SharedLinks& links, std::uintptr_t word, std::uintptr_t) {
        links.*Member = reinterpret_cast<Hook>(word);
    };
    SetSharedLinks(ChangedLinks(edit, reinterpret_cast<std::uintptr_t>(hook), 0));
}

void TVYRProperty::SetOnCalcDefault(CalcDefaultHook hook) {
    // A refresh that waits is made with the hook it waited for.
    RefreshIfWaiting();
    SetHook<&SharedLinks::onCalcDefault>(hook);
}

void TVYRProperty::SetOnCheckRelated(CheckRelatedHook hook) {
    SetHook<&SharedLinks::onCheckRelated>(hook);
}

void TVYRProperty::SetOnWarning(WarningHook hook) {
    SetHook<&SharedLinks::onWarning>(hook);
}

void TVYRProperty::SetOnInfoPart(InfoPartHook hook) {
    SetHook<&SharedLinks::onInfoPart>(hook);
}

void TVYRProperty::SetHookInputs(TVYRProperty* source, std::string_view text) {
    RefreshIfWaiting();
    if (source && (source == this || source->m_owner != m_owner))
        source = nullptr;
    int position = source ? PositionInOwner(*source) : kNoPosition;
    // An owner that keeps no positions has the source held as the property's own link.
    if (OwnLinks* own = OwnLinksOrNull())
        own->hookSource = position == kNoPosition ? source : nullptr;
    else if (position == kNoPosition && source)
        EnsureOwnLinks().hookSource = source;
    SetSharedLinks(ChangedLinks(
        [](SharedLinks& links, std::uintptr_t text, std::uintptr_t position) {
            links.hookText = reinterpret_cast<const std::string*>(text);
            links.hookSource = WordPlace(position);
        },
        reinterpret_cast<std::uintptr_t>(&InternText(text)), PlaceWord(position)));
}

TVYRProperty* TVYRProperty::HookSource() const {
    int position = Links().hookSource;
    if (position != kNoPosition)
        return m_owner->PropertyAtPosition(position);
    const OwnLinks* own = OwnLinksOrNull();
    return own ? own->hookSource : nullptr;
}

Variant TVYRProperty::CalcDefault() const {
    CalcDefaultHook hook = Links().onCalcDefault;
    if (!hook)
        return Variant();
    // A calculation reads many defaults several times: within a scope each is computed once.
    if (const Variant* known = RememberedDefault(*this))
        return *known;
    std::uint64_t changes = ModelChangeCount();
    Variant value = hook(*this);
    RememberDefault(*this, changes, value);
    return value;
}

void TVYRProperty::MakeDefault() {
    m_isDefault = true;
    ClearActualValue();
    CountModelChange();
}

void TVYRProperty::SetDefaultSource(std::string_view magnitude, std::string_view detail,
                                    int referenceIndex) {
    m_source = {LastDefaultText(), magnitude, detail};
    m_referenceIndex = referenceIndex;
}

std::string TVYRProperty::GetDefaultInfo(const NumberFormat& format) const {
    InfoPartHook reword = Links().onInfoPart;
    auto part = [this, reword](int index, std::string text) {
        if (reword)
            reword(*this, index, text);
        return text;
    };
    std::string info = part(0, "<br>default value: " + GetDefaultValueAsString(format));
    if (!Magnitude().empty())
        info += part(1, ", magnitude: " + MagnitudeText(Magnitude()));
    std::string range = InfoRange(format);
    if (!range.empty())
        info += part(2, ", range: " + range + " %");
    if (m_referenceIndex != -1 && m_owner) {
        if (TDefVersion* version = m_owner->GetDefaultsVersion()) {
            std::string reference = version->ReferenceText(m_referenceIndex);
            if (!reference.empty())
                info += part(3, "<br>reference: " + reference);
        }
    }
    if (!DefaultDetail().empty())
        info += part(4, "<br>default detail: " + DefaultDetail());
    info.erase(0, std::min<std::size_t>(4, info.size()));
    return part(5, info);
}

void TVYRProperty::Assign(const TVYRProperty& source) {
    if (&source == this || typeid(source) != typeid(*this))
        return;
    m_names = {source.Ident(), Caption()};
    Variant value = source.GetValueAsVariant();
    Variant defaultValue = source.GetCurrentDefaultVariant();
    SetValueAsVariant(value);
    SetDefaultValueAsVariant(defaultValue);
    m_isDefault = source.m_isDefault;
    if (m_isDefault)
        ClearActualValue();
    m_isCalcDefault = source.m_isCalcDefault;
    NotifyDependants();
}

bool TVYRProperty::ResetToDefault() {
    bool wasActual = !m_isDefault;
    MakeDefault();
    if (wasActual && m_owner)
        m_owner->SetModified();
    NotifyDependants();
    return wasActual;
}

void TVYRProperty::UseDefaultAsActual() {
    if (!m_isDefault)
        return;
    CopyStoredDefaultToActual();
    m_isDefault = false;
}

bool TVYRProperty::ApplyNewDefaultFromString(std::string_view text, bool force, int referenceIndex,
                                             std::string_view detail, std::string_view magnitude,
                                             bool hasDefault) {
    bool wasActual = !m_isDefault;
    m_hasDefault = hasDefault;
    std::string scratch;
    m_source = {NormalizeDefaultText(text, scratch), magnitude, detail};
    m_referenceIndex = referenceIndex;
    TakeAppliedDefault(force, nullptr);
    return wasActual;
}

bool TVYRProperty::ApplyFoundDefault(std::string_view text, const FoundDefault& found, bool force,
                                     bool hasDefault) {
    bool wasActual = !m_isDefault;
    m_hasDefault = hasDefault;
    std::string scratch;
    std::string_view applied = NormalizeDefaultText(text, scratch);
    // The found default's magnitude and detail stay its own while it lives: only the value
    // text, which a list takes from its code list, tells whether the kept copy still fits.
    const SharedTexts<3>::Record*& source = found.source;
    if (!source || (*source)[kLastText] != applied)
        source = &SharedTexts<3>::Intern({applied, found.magnitude, found.detail});
    m_source = SharedTexts<3>::OfInterned(*source);
    m_referenceIndex = found.referenceIndex;
    TakeAppliedDefault(force, &found);
    return wasActual;
}

void TVYRProperty::TakeAppliedDefault(bool force, const FoundDefault* found) {
    ApplyHeldDefaultText(LastDefaultText(), found);
    if (force || m_isDefault)
        MakeDefault();
    NotifyDependants();
}

bool TVYRProperty::LookupDefaultValue(Variant& value) const {
    if (!m_owner)
        return false;
    TDefVersion* version = m_owner->GetDefaultsVersion();
    if (!version)
        return false;
    TDefValues* values = m_owner->FindDefaultsFor(*version);
    if (!values)
        return false;
    TDefProperty* defaults = values->FindOrAddProperty(Ident());
    std::string text;
    if (!defaults ||
        !m_owner->ReadDefaultCell(*version, m_owner->GetFilterGuids(), *defaults, Ident(), text))
        return false;
    return DefaultTextToVariant(text, value);
}

void TVYRProperty::ApplyDefaultValue(std::string_view text, std::string_view magnitude, bool force,
                                     int referenceIndex, std::string_view detail) {
    if (!m_isDefault && !force)
        return;
    SetDefaultSource(magnitude, detail, referenceIndex);
    MakeDefault();
    SetDefaultValueAsString(text);
    NotifyDependants();
}

void TVYRProperty::ReadXmlValue(std::string_view text) {
    if (text.empty()) {
        MakeDefault();
        return;
    }
    MakeActual();
    std::size_t marker = text.find(kCalcMarker);
    m_isCalcDefault = marker != std::string_view::npos;
    if (m_isCalcDefault)
        text.remove_prefix(marker + std::char_traits<char>::length(kCalcMarker));
    SetFromXmlText(text);
}

// The hook's or the related inputs' warning, and after it the type's, when there is one of the
// first two.
bool TVYRProperty::CommonWarning(std::string& text) const {
    const SharedLinks& links = Links();
    auto withTypeWarning = [this, &text] {
        std::string own;
        if (TypeWarning(own))
            text += "\r\n\r\n" + own;
        return true;
    };
    if (links.onWarning) {
        std::string hookText;
        if (links.onWarning(*this, hookText)) {
            text = std::move(hookText);
            return withTypeWarning();
        }
    }
    const OwnLinks* own = OwnLinksOrNull();
    const bool ownInputs = own && !own->relatedInputs.empty();
    if (links.relatedInputs.empty() && !ownInputs)
        return false;
    bool show;
    if (links.onCheckRelated) {
        show = links.onCheckRelated(*this);
    } else if (!m_isDefault) {
        show = false;
    } else {
        // The related inputs are asked where the links hold them, without listing them first.
        auto actual = [](const TVYRProperty* property, const PropertyArray* array) {
            if (property)
                return !property->IsDefault();
            return array && !array->RowsAreDefault();
        };
        show = std::any_of(links.relatedInputs.begin(), links.relatedInputs.end(),
                           [&](const SharedInput& input) {
                               return actual(input.property == kNoPosition
                                                 ? nullptr
                                                 : m_owner->PropertyAtPosition(input.property),
                                             input.array == kNoPosition
                                                 ? nullptr
                                                 : m_owner->ArrayAtPosition(input.array));
                           }) ||
               (ownInputs && std::any_of(own->relatedInputs.begin(), own->relatedInputs.end(),
                                         [&](const RelatedInput& input) {
                                             return actual(input.property, input.array);
                                         }));
    }
    if (!show)
        return false;
    std::vector<std::string> names;
    for (const RelatedInput& input : RelatedInputs())
        names.push_back(input.name);
    text = "Please also provide actual data for \"" + Join(names, ", ") + "\"";
    return withTypeWarning();
}

bool TVYRProperty::CollectWarning(std::string& text) const {
    // Most properties have neither a warning hook nor related inputs: their type alone may warn.
    const SharedLinks& links = Links();
    if (!links.onWarning && links.relatedInputs.empty()) {
        const OwnLinks* own = OwnLinksOrNull();
        if (!own || own->relatedInputs.empty())
            return TypeWarning(text);
    }
    // Both parts set text only when they warn, so a property that warns of nothing is asked
    // without a text of its own.
    return CommonWarning(text) || TypeWarning(text);
}

bool TVYRProperty::HasWarning() const {
    std::string text;
    return CollectWarning(text);
}

std::string TVYRProperty::GetWarningText() const {
    std::string text;
    CollectWarning(text);
    return text;
}

void TVYRProperty::AddDependant(TVYRProperty* p) {
    if (!p || p == this || p->m_owner != m_owner)
        return;
    int position = PositionInOwner(*p);
    if (position == kNoPosition) {
        AddOnce(EnsureOwnLinks().dependants, p);
        return;
    }
    SetSharedLinks(ChangedLinks([](SharedLinks& links, std::uintptr_t place,
                                   std::uintptr_t) { AddOnce(links.dependants, WordPlace(place)); },
                                PlaceWord(position), 0));
}

void TVYRProperty::AddDependantArray(PropertyArray* array) {
    if (!array)
        return;
    int position = PositionInOwner(*array);
    if (position == kNoPosition) {
        AddOnce(EnsureOwnLinks().dependantArrays, array);
        return;
    }
    SetSharedLinks(
        ChangedLinks([](SharedLinks& links, std::uintptr_t place,
                        std::uintptr_t) { AddOnce(links.dependantArrays, WordPlace(place)); },
                     PlaceWord(position), 0));
}

void TVYRProperty::AddSharedInput(const std::string& name, int property, int array) {
    // Both places in one word: the property's in the high half, the table's in the low half.
    auto packed = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(property)) << 32) |
                  static_cast<std::uint32_t>(array);
    SetSharedLinks(ChangedLinks(
        [](SharedLinks& links, std::uintptr_t name, std::uintptr_t places) {
            SharedInput input{reinterpret_cast<const std::string*>(name),
                              static_cast<std::int32_t>(static_cast<std::uint64_t>(places) >> 32),
                              static_cast<std::int32_t>(places & 0xFFFFFFFFu)};
            // Listed once for its table or its property, under the name first given.
            bool listed = std::any_of(links.relatedInputs.begin(), links.relatedInputs.end(),
                                      [&](const SharedInput& other) {
                                          return other.property == input.property &&
                                                 other.array == input.array;
                                      });
            if (!listed)
                links.relatedInputs.push_back(input);
        },
        reinterpret_cast<std::uintptr_t>(&InternText(name)), static_cast<std::uintptr_t>(packed)));
}

void TVYRProperty::AddRelatedInput(PropertyArray* array, const std::string& name) {
    if (!array || array->ArrayOwner() != m_owner)
        return;
    bool listed = false;
    for (const RelatedInput& input : RelatedInputs())
        listed = listed || input.array == array;
    if (listed)
        return;
    int position = PositionInOwner(*array);
    if (position == kNoPosition)
        EnsureOwnLinks().relatedInputs.push_back({name, nullptr, array});
    else
        AddSharedInput(name, kNoPosition, position);
    array->AddRelatedProperty(Caption(), this);
}

void TVYRProperty::AddRelatedInput(TVYRProperty* property, const std::string& name) {
    if (!property || property == this || property->m_owner != m_owner)
        return;
    for (const RelatedInput& input : RelatedInputs())
        if (input.property == property)
            return;
    int position = PositionInOwner(*property);
    if (position == kNoPosition)
        EnsureOwnLinks().relatedInputs.push_back({name, property, nullptr});
    else
        AddSharedInput(name, position, kNoPosition);
}

void TVYRProperty::NotifyDependants() {
    // Every change of a value or a default tells its dependants, so it is counted here.
    CountModelChange();
    // Most properties have no dependants: they are told apart before anything else is asked.
    const OwnLinks* own = OwnLinksOrNull();
    if (Links().dependants.empty() && (!own || own->dependants.empty()))
        return;
    RefreshDependants();
}

void TVYRProperty::RefreshDependants() {
    const bool gather = t_refreshes.scopes > 0;
    // A dependant without a hook keeps its stored default, so only hooked ones wait.
    auto refresh = [gather](TVYRProperty& dependant) {
        if (gather && dependant.HasCalcDefault())
            dependant.WaitForRefresh();
        else
            dependant.RefreshStoredDefault();
    };
    for (int position : Links().dependants)
        refresh(*m_owner->PropertyAtPosition(position));
    if (const OwnLinks* own = OwnLinksOrNull())
        for (TVYRProperty* dependant : own->dependants)
            refresh(*dependant);
}

void TVYRProperty::ApplyCalculatedDefault() {
    if (!m_isDefault && !m_isCalcDefault)
        return;
    SetValueAsVariant(GetCurrentDefaultVariant());
    m_isCalcDefault = true;
}

void TVYRProperty::WriteXml(pugi::xml_node element) const {
    if (Ident().empty() || (m_isDefault && !KeepWhenDefault()))
        return;
    std::string text = EscapeValueText(GetXmlText());
    if (KeepWhenDefault() && text.empty())
        return;
    if (m_isCalcDefault && !m_isDefault)
        text = kCalcMarker + text;
    if (CharacterCount(text) <= kMaxAttributeLength) {
        pugi::xml_attribute attribute = element.attribute(Ident().c_str());
        if (!attribute)
            attribute = element.append_attribute(Ident().c_str());
        attribute.set_value(text.c_str());
        return;
    }
    pugi::xml_node prop = element.child("prop");
    if (!prop)
        prop = element.append_child("prop");
    prop.append_child(Ident().c_str()).text().set(text.c_str());
}

} // namespace quillon
