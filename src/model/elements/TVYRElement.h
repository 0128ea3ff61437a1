#pragma once

#include "model/elements/UidList.h"
#include "model/properties/NumberFormat.h"
#include "model/properties/PropertyOwner.h"
#include "model/properties/TVYRProperty.h"
#include "util/ObjectPool.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillon {

class TVYRArray;
struct RowClassInfo;

// The identifier or caption given to TVYRElement::Add. A literal text of the program is known as
// one (only a constant array of static storage converts through the first constructor; any other
// text takes the second), so the element may know it again by its place.
class NameText {
public:
    template <std::size_t N>
    consteval NameText(const char (&text)[N])
        : m_text(text, std::char_traits<char>::length(text)), m_literal(true) {}
    template <class T>
        requires(std::is_convertible_v<T, std::string_view> &&
                 !std::is_array_v<std::remove_reference_t<T>>)
    NameText(T&& text) : m_text(std::forward<T>(text)) {}

    std::string_view View() const { return m_text; }
    // True for a literal text: its place holds that text while the program runs.
    bool IsLiteral() const { return m_literal; }

private:
    std::string_view m_text;
    bool m_literal = false;
};

// Flags of the XML readers and writers, passed through to every element.
using XmlFlags = int;

// Anything that owns typed properties: a node of the project tree or a row of a table. Holds the
// properties and the row tables in the order registered and finds them by name without regard
// to case.
class TVYRElement : public PropertyOwner {
public:
    ~TVYRElement() override;
    TVYRElement(const TVYRElement&) = delete;
    TVYRElement& operator=(const TVYRElement&) = delete;

    // Elements and rows live in the model's storage, like their properties.
    static void* operator new(std::size_t size) { return ModelStorage::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        ModelStorage::Free(block, size);
    }

    // Creates and registers the element's own properties and arrays.
    virtual void CreateProperties() {}
    // Binds hooks and dependencies between the properties.
    virtual void LinkProperties() {}
    // Clears the changed mark (rows pass it to their module).
    virtual void ClearModified() = 0;
    // Sets the changed mark (rows pass it to their module).
    void SetModified() override = 0;
    // Writes the element as a child of parent and returns the node written; linkFilter lists the
    // "UID=UID" pairs of the links kept (all links when null).
    virtual pugi::xml_node SaveToXml(pugi::xml_node parent, XmlFlags flags,
                                     const std::vector<std::string>* linkFilter);
    // Reads the attributes and the "prop" child; true.
    virtual bool LoadPropertiesFromXml(const pugi::xml_node& node, XmlFlags flags);
    // Reads the element from its node; uidMap, when given, receives (stored UID, element).
    virtual bool LoadFromXml(const pugi::xml_node& node, XmlFlags flags, UidList* uidMap);
    // Links to the elements named by "linkedto" (rows and the base do nothing).
    virtual void ResolveLinks(const UidList& uids) {}
    // Called after all links of a tree exist.
    virtual void AfterLinks(const UidList& uids) {}
    // The element name in the file.
    virtual std::string GetElementType() const = 0;
    // The row class of a row; null for other elements.
    virtual const RowClassInfo* GetRowClass() const { return nullptr; }
    // The title of the module kind; empty for the base.
    virtual std::string GetModuleTitle() const { return {}; }
    // Copies every property that both elements have.
    virtual void AssignProperties(const TVYRElement& source);
    // "ElementType", "ModuleTitle", a property's short display text, else empty.
    virtual std::string GetPropertyText(std::string_view name, bool shortName,
                                        const NumberFormat& format = {}) const;

    // Reads the text of the property's default cell for the chain filter; false when the filter
    // does not resolve or no value is found.
    bool ReadDefaultCell(TDefVersion& version, const TFilterGUID& filter, TDefProperty& defaults,
                         const std::string& ident, std::string& text) override;
    // The ordered choice list of a code list of version.
    int FillCodeList(TDefVersion& version, const std::string& mapIdent, const ItemFilter& filter,
                     ChoiceList& list) override;

    // PropertyOwner: a registered property's place is its index, one without an Ident has a
    // place below -1.
    int PropertyPosition(const TVYRProperty& property) const override;
    TVYRProperty* PropertyAtPosition(int position) const override;
    // PropertyOwner: a table's place is its index.
    int ArrayPosition(const PropertyArray& array) const override;
    PropertyArray* ArrayAtPosition(int position) const override;

    // Registers property under its Ident (one without an Ident is kept but not registered);
    // returns it, owned by the element.
    TVYRProperty* AddProperty(std::unique_ptr<TVYRProperty> property);
    // Creates a property of class P owned by this element from its caption, identifier and
    // further arguments, and registers it.
    template <class P, class... Args> P* Add(NameText caption, NameText ident, Args&&... args) {
        std::unique_ptr<P> p;
        {
            LiteralNames literal(*this, caption.IsLiteral() && ident.IsLiteral());
            p = std::make_unique<P>(this, caption.View(), ident.View(), std::forward<Args>(args)...);
        }
        P* raw = p.get();
        AddProperty(std::move(p));
        return raw;
    }
    // The registered property with that Ident (without regard to case), or null.
    TVYRProperty* FindProperty(std::string_view ident) const;
    // True when the properties are those every element of the class made, with the same idents
    // in the same order: a position found by name in one such element holds in all of them.
    bool FitsClassIndex() const;
    // Registers a new empty row array of rowClass under name; owned by the element.
    TVYRArray* AddArray(std::string_view name, const RowClassInfo& rowClass);
    // The array registered under name (without regard to case), or null.
    TVYRArray* FindArray(std::string_view name) const;

    // The registered properties in registration order.
    const std::vector<TVYRProperty*>& Properties() const { return m_properties; }
    // The arrays in registration order, with their names.
    const std::vector<std::pair<std::string, TVYRArray*>>& Arrays() const { return m_arrays; }
    // The shared names of a new property: while the element is being made, those of the
    // property made at the same place by the last element of its class when they are equal.
    const SharedTexts<2>::Record& PropertyNames(std::string_view ident,
                                                std::string_view caption) override;
    // The slot of the property named last while the element is being made, else null.
    PropertySlot* SlotOfNamedProperty() override;
    // The owning element: the tree parent, or the module of a row.
    TVYRElement* Parent() const { return m_parent; }

protected:
    explicit TVYRElement(TVYRElement* parent);

    // Makes room for as many properties and arrays as the last element of this class made, so
    // that registering them costs one allocation each instead of a growing vector, and until
    // RememberAsClass names new properties from what the last element of the class made.
    void ReserveAsClass();
    // Remembers how many properties and arrays this element made for the next of its class.
    void RememberAsClass();

    // Writes properties and (for tree nodes) arrays into node.
    void WritePropertiesAndArrays(pugi::xml_node node, XmlFlags flags, bool withArrays);
    // Reads the "prop" child's array element into the array.
    void ReadArray(TVYRArray& array, const pugi::xml_node& node, XmlFlags flags);

    TVYRElement* m_parent;

private:
    // Marks the names that PropertyNames is given as literal texts while a property is made.
    class LiteralNames {
    public:
        LiteralNames(TVYRElement& element, bool literal) : m_element(element) {
            m_element.m_literalNames = literal;
        }
        ~LiteralNames() { m_element.m_literalNames = false; }
        LiteralNames(const LiteralNames&) = delete;
        LiteralNames& operator=(const LiteralNames&) = delete;

    private:
        TVYRElement& m_element;
    };

    // What the elements of one class share; one per class, alive to the end of the process.
    struct ClassShape;
    // What the properties that the last element of a class made on this thread found, in the
    // order made.
    using Slots = std::vector<PropertySlot>;
    // What one thread keeps of a class.
    struct ClassOnThread {
        const ClassShape* shape;
        Slots places;
    };
    const ClassShape& Shape() const;
    ClassOnThread& OnThread() const;
    // PropertyNames where the names are not the literal texts the place was named in last:
    // those of the place when equal, else new ones that the place keeps.
    const SharedTexts<2>::Record& NamesAtPlace(Slots& places, std::size_t at,
                                               std::string_view ident, std::string_view caption);

    // The properties without an Ident: owned, not registered.
    std::vector<std::unique_ptr<TVYRProperty>> m_unregistered;
    // The registered properties, owned (freed by ~TVYRElement in this order).
    std::vector<TVYRProperty*> m_properties;
    mutable const ClassShape* m_shape = nullptr;
    // Whether the class's index of the properties answers for this element: its properties are
    // those the index was made from, in the same order.
    mutable bool m_indexChecked = false;
    mutable bool m_indexFits = false;
    // Whether the names of the property being made are literal texts.
    bool m_literalNames = false;
    // How many properties were named while the element is being made.
    std::uint32_t m_namesMade = 0;
    // What the properties of the last element of the class made on this thread found, while
    // this one is being made (between ReserveAsClass and RememberAsClass); null otherwise.
    Slots* m_slots = nullptr;
    // The arrays with their names, owned (freed by ~TVYRElement).
    std::vector<std::pair<std::string, TVYRArray*>> m_arrays;
};

} // namespace quillon
