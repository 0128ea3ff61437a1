#include "model/properties/TVYRProperty.h"

#include "defaults/Defaults.h"
#include "model/properties/PropertyEscape.h"
#include "model/properties/PropertyOwner.h"
#include "model/properties/RememberedDefaults.h"
#include "util/Text.h"

#include <algorithm>
#include <typeinfo>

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

TVYRProperty::TVYRProperty(PropertyOwner* owner, std::string_view caption, std::string_view ident)
    : m_names(owner ? SharedTexts<2>::OfInterned(owner->PropertyNames(ident, caption))
                    : SharedTexts<2>({ident, caption})),
      m_owner(owner) {}

TVYRProperty::Links& TVYRProperty::EnsureLinks() {
    if (!m_links)
        m_links = std::make_unique<Links>();
    return *m_links;
}

TVYRProperty::RareLinks& TVYRProperty::EnsureRareLinks() {
    Links& links = EnsureLinks();
    if (!links.rare)
        links.rare = std::make_unique<RareLinks>();
    return *links.rare;
}

const TVYRProperty::RareLinks& TVYRProperty::RareLinksOrNone() const {
    static const RareLinks none;
    return HasRareLinks() ? *m_links->rare : none;
}

const std::vector<TVYRProperty*>& TVYRProperty::Dependants() const {
    static const std::vector<TVYRProperty*> none;
    return m_links ? m_links->dependants : none;
}

const std::vector<PropertyArray*>& TVYRProperty::DependantArrays() const {
    return RareLinksOrNone().dependantArrays;
}

const std::vector<RelatedInput>& TVYRProperty::RelatedInputs() const {
    return RareLinksOrNone().relatedInputs;
}

void TVYRProperty::SetOnCalcDefault(CalcDefaultHook hook) {
    // Unbinding what was never bound makes no links.
    if (hook || m_links)
        EnsureLinks().onCalcDefault = std::move(hook);
}

void TVYRProperty::SetOnCheckRelated(CheckRelatedHook hook) {
    if (hook || HasRareLinks())
        EnsureRareLinks().onCheckRelated = std::move(hook);
}

void TVYRProperty::SetOnWarning(WarningHook hook) {
    if (hook || HasRareLinks())
        EnsureRareLinks().onWarning = std::move(hook);
}

void TVYRProperty::SetOnInfoPart(InfoPartHook hook) {
    if (hook || HasRareLinks())
        EnsureRareLinks().onInfoPart = std::move(hook);
}

Variant TVYRProperty::CalcDefault() const {
    if (!HasCalcDefault())
        return Variant();
    // A calculation reads many defaults several times: within a scope each is computed once.
    if (const Variant* known = RememberedDefault(*this))
        return *known;
    std::uint64_t changes = ModelChangeCount();
    Variant value = m_links->onCalcDefault(*this);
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
    const InfoPartHook& reword = RareLinksOrNone().onInfoPart;
    auto part = [this, &reword](int index, std::string text) {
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
    m_source = {NormalizeDefaultText(text), magnitude, detail};
    m_referenceIndex = referenceIndex;
    ApplyDefaultText(LastDefaultText());
    if (force || m_isDefault)
        MakeDefault();
    NotifyDependants();
    return wasActual;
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

bool TVYRProperty::CommonWarning(std::string& text) const {
    if (!HasRareLinks())
        return false;
    const RareLinks& links = *m_links->rare;
    if (links.onWarning) {
        std::string hookText;
        if (links.onWarning(*this, hookText)) {
            text = hookText;
            return true;
        }
    }
    if (links.relatedInputs.empty())
        return false;
    bool show;
    if (links.onCheckRelated) {
        show = links.onCheckRelated(*this);
    } else {
        show = m_isDefault && std::any_of(links.relatedInputs.begin(), links.relatedInputs.end(),
                                          [](const RelatedInput& input) {
                                              if (input.property)
                                                  return !input.property->IsDefault();
                                              return input.array && !input.array->RowsAreDefault();
                                          });
    }
    if (!show)
        return false;
    std::vector<std::string> names;
    for (const RelatedInput& input : links.relatedInputs)
        names.push_back(input.name);
    text = "Please also provide actual data for \"" + Join(names, ", ") + "\"";
    return true;
}

bool TVYRProperty::CollectWarning(std::string& text) const {
    std::string common;
    bool hasCommon = CommonWarning(common);
    std::string own;
    bool hasOwn = TypeWarning(own);
    if (hasCommon && hasOwn)
        text = std::move(common) + "\r\n\r\n" + own;
    else if (hasCommon)
        text = std::move(common);
    else if (hasOwn)
        text = std::move(own);
    return hasCommon || hasOwn;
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
    std::vector<TVYRProperty*>& dependants = EnsureLinks().dependants;
    if (std::find(dependants.begin(), dependants.end(), p) == dependants.end())
        dependants.push_back(p);
}

void TVYRProperty::AddDependantArray(PropertyArray* array) {
    if (!array)
        return;
    std::vector<PropertyArray*>& arrays = EnsureRareLinks().dependantArrays;
    if (std::find(arrays.begin(), arrays.end(), array) == arrays.end())
        arrays.push_back(array);
}

void TVYRProperty::AddRelatedInput(PropertyArray* array, const std::string& name) {
    if (!array || array->ArrayOwner() != m_owner)
        return;
    std::vector<RelatedInput>& inputs = EnsureRareLinks().relatedInputs;
    bool listed = std::any_of(inputs.begin(), inputs.end(),
                              [&](const RelatedInput& input) { return input.array == array; });
    if (listed)
        return;
    inputs.push_back({name, nullptr, array});
    array->AddRelatedProperty(Caption(), this);
}

void TVYRProperty::AddRelatedInput(TVYRProperty* property, const std::string& name) {
    if (!property || property == this || property->m_owner != m_owner)
        return;
    std::vector<RelatedInput>& inputs = EnsureRareLinks().relatedInputs;
    bool listed = std::any_of(inputs.begin(), inputs.end(), [&](const RelatedInput& input) {
        return input.property == property;
    });
    if (!listed)
        inputs.push_back({name, property, nullptr});
}

void TVYRProperty::NotifyDependants() {
    // Every change of a value or a default tells its dependants, so it is counted here.
    CountModelChange();
    if (m_links)
        for (TVYRProperty* dependant : m_links->dependants)
            dependant->RefreshStoredDefault();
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
