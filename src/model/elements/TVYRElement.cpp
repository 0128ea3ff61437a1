#include "model/elements/TVYRElement.h"

#include "model/elements/ElementKinds.h"
#include "model/elements/TVYRArray.h"
#include "util/Error.h"
#include "util/Text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <typeindex>
#include <typeinfo>

namespace quillon {

TVYRElement::TVYRElement(TVYRElement* parent) : m_parent(parent) {}

TVYRElement::~TVYRElement() {
    // The arrays (with their rows) go before the properties, whose hooks they may name.
    for (auto& entry : m_arrays)
        delete entry.second;
    for (TVYRProperty* p : m_properties)
        delete p;
}

// The counts are what the last element of the class made, a hint for the next; the index of
// the properties by ident is made from the first element that looks a property up.
struct TVYRElement::ClassShape {
    std::atomic<std::size_t> properties{0};
    std::atomic<std::size_t> arrays{0};
    // Set once the index is made; idents and position never change after.
    std::atomic<bool> indexed{false};
    // The idents of the element the index was made from: the shared copies its properties
    // held, which live to the end of the process, so that an element whose properties hold the
    // same copies fits without comparing a text.
    std::vector<const std::string*> idents;
    std::unordered_map<std::string, int, CaseHash, CaseEqual> position;
};

namespace {

// Guards the table of class shapes and the making of their indexes.
std::mutex& ShapeMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

TVYRElement::ClassOnThread& TVYRElement::OnThread() const {
    // Each thread keeps the shapes it met by the address of the class's type information,
    // found without hashing the class's name or taking the lock; the shapes live on.
    thread_local std::unordered_map<const std::type_info*, ClassOnThread> met;
    const std::type_info& type = typeid(*this);
    auto known = met.find(&type);
    if (known == met.end()) {
        static std::unordered_map<std::type_index, std::unique_ptr<ClassShape>> shapes;
        std::lock_guard<std::mutex> lock(ShapeMutex());
        auto& slot = shapes[std::type_index(type)];
        if (!slot)
            slot = std::make_unique<ClassShape>();
        known = met.emplace(&type, ClassOnThread{slot.get(), {}}).first;
    }
    return known->second;
}

const TVYRElement::ClassShape& TVYRElement::Shape() const {
    if (!m_shape)
        m_shape = OnThread().shape;
    return *m_shape;
}

void TVYRElement::ReserveAsClass() {
    // Asked once the element is made, so that the shape is that of its own class.
    ClassOnThread& mine = OnThread();
    m_shape = mine.shape;
    m_indexChecked = false;
    m_slots = &mine.places;
    m_namesMade = 0;
    m_properties.reserve(m_shape->properties.load(std::memory_order_relaxed));
    m_arrays.reserve(m_shape->arrays.load(std::memory_order_relaxed));
}

void TVYRElement::RememberAsClass() {
    auto& shape = const_cast<ClassShape&>(Shape());
    shape.properties.store(m_properties.size(), std::memory_order_relaxed);
    shape.arrays.store(m_arrays.size(), std::memory_order_relaxed);
    // The slots belong to this thread: a property made later, maybe elsewhere, is named anew.
    m_slots = nullptr;
}

const SharedTexts<2>::Record& TVYRElement::PropertyNames(std::string_view ident,
                                                          std::string_view caption) {
    if (!m_slots)
        return SharedTexts<2>::Intern({ident, caption});
    // Elements of a class make the same properties in the same order, so the record at this
    // place mostly holds these names already; a different one takes the place.
    Slots& places = *m_slots;
    std::size_t at = m_namesMade++;
    // Literal texts keep their text at their place: the same places hold the same names.
    if (at < places.size() && m_literalNames && places[at].literalIdent == ident.data() &&
        places[at].literalCaption == caption.data())
        return *places[at].names;
    return NamesAtPlace(places, at, ident, caption);
}

const SharedTexts<2>::Record& TVYRElement::NamesAtPlace(Slots& places, std::size_t at,
                                                         std::string_view ident,
                                                         std::string_view caption) {
    if (at >= places.size())
        places.resize(at + 1);
    PropertySlot& slot = places[at];
    const char* literalIdent = m_literalNames ? ident.data() : nullptr;
    const char* literalCaption = m_literalNames ? caption.data() : nullptr;
    if (slot.names) {
        const SharedTexts<2>::Record& hint = *slot.names;
        auto same = [](const std::string& held, std::string_view text) {
            return held.size() == text.size() &&
                   std::memcmp(held.data(), text.data(), text.size()) == 0;
        };
        if (same(hint[0], ident) && same(hint[1], caption)) {
            slot.literalIdent = literalIdent;
            slot.literalCaption = literalCaption;
            return hint;
        }
    }
    const SharedTexts<2>::Record& record = SharedTexts<2>::Intern({ident, caption});
    slot.names = &record;
    slot.literalIdent = literalIdent;
    slot.literalCaption = literalCaption;
    return record;
}

PropertySlot* TVYRElement::SlotOfNamedProperty() {
    if (!m_slots || m_namesMade == 0)
        return nullptr;
    return &(*m_slots)[m_namesMade - 1];
}

TVYRProperty* TVYRElement::AddProperty(std::unique_ptr<TVYRProperty> property) {
    TVYRProperty* p = property.get();
    if (p->Ident().empty()) {
        m_unregistered.push_back(std::move(property));
        return p;
    }
    m_properties.push_back(p);
    static_cast<void>(property.release());
    m_indexChecked = false;
    return p;
}

int TVYRElement::PropertyPosition(const TVYRProperty& property) const {
    // Properties are only ever added, so a place stays that of the same property.
    auto registered = std::find(m_properties.begin(), m_properties.end(), &property);
    if (registered != m_properties.end())
        return static_cast<int>(registered - m_properties.begin());
    for (std::size_t i = 0; i < m_unregistered.size(); ++i)
        if (m_unregistered[i].get() == &property)
            return -2 - static_cast<int>(i);
    return -1;
}

TVYRProperty* TVYRElement::PropertyAtPosition(int position) const {
    if (position >= 0)
        return m_properties[static_cast<std::size_t>(position)];
    return m_unregistered[static_cast<std::size_t>(-2 - position)].get();
}

int TVYRElement::ArrayPosition(const PropertyArray& array) const {
    for (std::size_t i = 0; i < m_arrays.size(); ++i)
        if (m_arrays[i].second == &array)
            return static_cast<int>(i);
    return -1;
}

PropertyArray* TVYRElement::ArrayAtPosition(int position) const {
    return m_arrays[static_cast<std::size_t>(position)].second;
}

bool TVYRElement::FitsClassIndex() const {
    if (!m_indexChecked) {
        // One index per class instead of one per element: elements of a class make the same
        // properties, and one that made others searches its own.
        auto& shape = const_cast<ClassShape&>(Shape());
        if (!shape.indexed.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> lock(ShapeMutex());
            if (!shape.indexed.load(std::memory_order_relaxed)) {
                for (std::size_t i = 0; i < m_properties.size(); ++i) {
                    shape.idents.push_back(&m_properties[i]->Ident());
                    shape.position.emplace(m_properties[i]->Ident(), static_cast<int>(i));
                }
                shape.indexed.store(true, std::memory_order_release);
            }
        }
        m_indexFits = shape.idents.size() == m_properties.size();
        for (std::size_t i = 0; m_indexFits && i < m_properties.size(); ++i) {
            const std::string& ident = m_properties[i]->Ident();
            m_indexFits = &ident == shape.idents[i] || ident == *shape.idents[i];
        }
        m_indexChecked = true;
    }
    return m_indexFits;
}

TVYRProperty* TVYRElement::FindProperty(std::string_view ident) const {
    if (FitsClassIndex()) {
        // The index holds this element's idents, so what it finds needs no second comparison.
        auto it = m_shape->position.find(ident);
        return it == m_shape->position.end()
                   ? nullptr
                   : m_properties[static_cast<std::size_t>(it->second)];
    }
    for (TVYRProperty* p : m_properties)
        if (SameText(p->Ident(), ident))
            return p;
    return nullptr;
}

TVYRArray* TVYRElement::AddArray(std::string_view name, const RowClassInfo& rowClass) {
    auto array = std::make_unique<TVYRArray>(this, rowClass);
    m_arrays.emplace_back(std::string(name), array.get());
    return array.release();
}

TVYRArray* TVYRElement::FindArray(std::string_view name) const {
    for (const auto& [key, array] : m_arrays)
        if (SameText(key, name))
            return array;
    return nullptr;
}

void TVYRElement::AssignProperties(const TVYRElement& source) {
    for (TVYRProperty* p : m_properties)
        if (TVYRProperty* other = source.FindProperty(p->Ident()))
            p->Assign(*other);
}

std::string TVYRElement::GetPropertyText(std::string_view name, bool shortName,
                                         const NumberFormat& format) const {
    if (SameText(name, "ElementType"))
        return GetElementType();
    if (SameText(name, "ModuleTitle"))
        return GetModuleTitle();
    if (TVYRProperty* p = FindProperty(name))
        return p->GetDisplayText(shortName, format);
    return {};
}

bool TVYRElement::ReadDefaultCell(TDefVersion& version, const TFilterGUID& filter,
                                  TDefProperty& defaults, const std::string& ident,
                                  std::string& text) {
    FilterRows rows;
    if (!version.ResolveFilterRows(filter, rows))
        return false;
    text = defaults.LookupDefault(ident, rows, 0).value;
    return !text.empty();
}

int TVYRElement::FillCodeList(TDefVersion& version, const std::string& mapIdent,
                              const ItemFilter& filter, ChoiceList& list) {
    std::vector<MapItem> items;
    version.FillMapItems(mapIdent, 0, filter, items);
    list.clear();
    for (MapItem& item : items)
        list.push_back({std::move(item.text), item.row});
    return static_cast<int>(list.size());
}

void TVYRElement::WritePropertiesAndArrays(pugi::xml_node node, XmlFlags flags, bool withArrays) {
    for (TVYRProperty* p : m_properties)
        p->WriteXml(node);
    if (!withArrays)
        return;
    for (const auto& [name, array] : m_arrays) {
        if (array->IsDefault && !array->IsCalcDefault)
            continue;
        pugi::xml_node prop = node.child("prop");
        if (!prop)
            prop = node.append_child("prop");
        pugi::xml_node a = prop.append_child(name.c_str());
        a.append_attribute("isCalcDefault") = array->IsCalcDefault ? "1" : "0";
        for (int i = 0; i < array->Count(); ++i)
            array->Row(i)->SaveToXml(a, flags, nullptr);
    }
}

pugi::xml_node TVYRElement::SaveToXml(pugi::xml_node parent, XmlFlags flags,
                                      const std::vector<std::string>* linkFilter) {
    pugi::xml_node node = parent.append_child(GetElementType().c_str());
    WritePropertiesAndArrays(node, flags, false);
    return node;
}

void TVYRElement::ReadArray(TVYRArray& array, const pugi::xml_node& node, XmlFlags flags) {
    array.Clear();
    array.IsDefault = false;
    pugi::xml_attribute calc = node.attribute("isCalcDefault");
    array.IsCalcDefault = calc && std::string_view(calc.value()) == "1";
    for (pugi::xml_node row : node.children()) {
        if (row.type() != pugi::node_element || !IsRegisteredElementName(row.name()))
            continue;
        array.AddRow()->LoadFromXml(row, flags, nullptr);
    }
}

namespace {

// Reads a stored value into property; a value it cannot take is reported with the element and
// the property's name.
void ReadStoredValue(const TVYRElement& element, TVYRProperty& property, std::string_view text) {
    try {
        property.ReadXmlValue(text);
    } catch (const ParseError& e) {
        throw ParseError(element.GetElementType() + ", " + property.Ident() + ": " + e.what(), -1);
    }
}

} // namespace

namespace {

// The names that the last element of a class read from its file, in the order read, each with
// the place of the property it named (-1 for none): the next element of the class mostly lists
// the same names in the same order, so a name costs one comparison instead of a look-up.
// Only elements that fit their class's index use them, and in those a name finds the property
// at the same place whichever element looks it up; the names therefore never go stale.
class StoredNames {
public:
    // What a name of the file finds in element, with the names remembered for its class.
    class Reader {
    public:
        explicit Reader(const TVYRElement& element)
            : m_element(element), m_names(element.FitsClassIndex() ? &Of(element) : nullptr) {}

        TVYRProperty* Find(const char* name) {
            if (!m_names)
                return m_element.FindProperty(name);
            std::vector<Entry>& names = m_names->m_entries;
            // The name at this place, else one of the next few (a property the file leaves out).
            for (std::size_t at = m_next; at < names.size() && at < m_next + kLookAhead; ++at) {
                if (std::strcmp(names[at].name.c_str(), name) == 0) {
                    m_next = at + 1;
                    return PropertyAt(names[at].position);
                }
            }
            TVYRProperty* found = m_element.FindProperty(name);
            int position = -1;
            if (found) {
                const auto& properties = m_element.Properties();
                position = static_cast<int>(
                    std::find(properties.begin(), properties.end(), found) - properties.begin());
            }
            if (m_next < names.size())
                names[m_next] = Entry{name, position};
            else
                names.push_back(Entry{name, position});
            ++m_next;
            return found;
        }

    private:
        static constexpr std::size_t kLookAhead = 3;

        TVYRProperty* PropertyAt(int position) const {
            return position < 0 ? nullptr
                                : m_element.Properties()[static_cast<std::size_t>(position)];
        }

        const TVYRElement& m_element;
        StoredNames* m_names;
        std::size_t m_next = 0;
    };

private:
    struct Entry {
        std::string name;
        int position;
    };

    // The names of the element's class on this thread.
    static StoredNames& Of(const TVYRElement& element) {
        thread_local std::unordered_map<const std::type_info*, StoredNames> classes;
        return classes[&typeid(element)];
    }

    std::vector<Entry> m_entries;
};

} // namespace

bool TVYRElement::LoadPropertiesFromXml(const pugi::xml_node& node, XmlFlags flags) {
    StoredNames::Reader names(*this);
    for (pugi::xml_attribute a : node.attributes())
        if (TVYRProperty* p = names.Find(a.name()))
            ReadStoredValue(*this, *p, a.value());
    pugi::xml_node prop = node.child("prop");
    if (!prop)
        return true;
    for (pugi::xml_node child : prop.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (TVYRProperty* p = names.Find(child.name()))
            ReadStoredValue(*this, *p, child.text().get());
        else if (TVYRArray* array = GetRowClass() ? nullptr : FindArray(child.name()))
            ReadArray(*array, child, flags);
    }
    return true;
}

bool TVYRElement::LoadFromXml(const pugi::xml_node& node, XmlFlags flags, UidList* uidMap) {
    return LoadPropertiesFromXml(node, flags);
}

} // namespace quillon
