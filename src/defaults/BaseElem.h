#pragma once

#include "util/RecentFinds.h"
#include "util/Text.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

class TBaseElemList;

// A node of the defaults document tree: knows its parent and its identifier, reads itself from an
// XML element and writes itself back.
class TBaseElem {
public:
    // Creates a node owned by parent (which may be null); the node starts reset.
    explicit TBaseElem(TBaseElem* parent = nullptr) : m_parent(parent) {}
    virtual ~TBaseElem() = default;
    TBaseElem(const TBaseElem&) = delete;
    TBaseElem& operator=(const TBaseElem&) = delete;

    // Reads the node from an element; false when no element is given or the node refuses it.
    virtual bool ReadFromXml(const pugi::xml_node& element);

    // Adds a child element named GetTagName to parent, writes the node into it and returns it.
    virtual pugi::xml_node WriteToXml(pugi::xml_node parent);

    // The element name of this kind of node; empty for the base.
    virtual std::string GetTagName() const { return {}; }

    // The class name, used in error texts.
    virtual std::string ClassName() const { return "TBaseElem"; }

    // Clears the node's content.
    virtual void Reset() {}

    // The document a load of the root is reading this node from, or null outside such a load (a
    // node read from an element of the caller's reads all of it at once).
    virtual std::shared_ptr<const pugi::xml_document> DocumentBeingRead() const {
        return m_parent ? m_parent->DocumentBeingRead() : nullptr;
    }

    // True when node is this node or any node on its parent chain.
    bool IsOwnedBy(const TBaseElem* node) const;

    TBaseElem* Parent() const { return m_parent; }
    void SetParent(TBaseElem* parent) { m_parent = parent; }
    const std::string& Ident() const { return m_ident; }
    // Sets the identifier and tells the list that holds the node.
    void SetIdent(std::string ident) {
        m_ident = std::move(ident);
        if (m_parent)
            m_parent->ChildIdentChanged();
    }

protected:
    // Called when a child changes its identifier; the base does nothing.
    virtual void ChildIdentChanged() {}

    TBaseElem* m_parent;
    std::string m_ident;
};

// A node with ordered, owned children of one class.
class TBaseElemList : public TBaseElem {
public:
    explicit TBaseElemList(TBaseElem* parent = nullptr);
    ~TBaseElemList() override;

    bool ReadFromXml(const pugi::xml_node& element) override;
    pugi::xml_node WriteToXml(pugi::xml_node parent) override;
    std::string ClassName() const override { return "TBaseElemList"; }
    void Reset() override;

    // The key children are ordered by; empty (no order) for the base.
    virtual std::string SortKey(int index) const;

    // Compares two children by index: case-insensitive comparison of their sort keys.
    virtual int CompareChildren(int a, int b) const;

    // The tag name of the child class; throws Error "Unknown child class in <class>" for the base.
    virtual std::string ChildTagName() const;

    // Creates an unattached instance of the child class; throws like ChildTagName for the base.
    virtual std::unique_ptr<TBaseElem> CreateChild();

    // Creates a child of the child class, adds it and returns it (owned by this list).
    TBaseElem* NewChild();

    // Appends node when its tag name equals the child class's (without regard to case) and takes
    // ownership; returns the new index, or -1 when refused (node is then left with the caller).
    int AddChild(std::unique_ptr<TBaseElem>&& node);

    // Sorts the children with CompareChildren (not stable).
    virtual void SortChildren();

    int Count() const { return static_cast<int>(m_children.size()); }

    // The child at index, or null outside 0..Count-1.
    TBaseElem* ChildAt(int index) const;

    void Exchange(int i, int j);

    // The first index whose child passes test, -1 when none or no test is given.
    int IndexWhere(const std::function<bool(const TBaseElem&)>& test) const;

    // The index of node, -1 when absent.
    int IndexOf(const TBaseElem* node) const;

    // Takes the child at index out of the list (its parent cleared); null when out of range.
    std::unique_ptr<TBaseElem> Extract(int index);

    // Takes node out of the list and frees it; false when it is not a child.
    bool Remove(const TBaseElem* node);

    // The first child whose ident is ident (without regard to case), or null. An index of the
    // idents answers, made again after any change of the children or their idents; the list is
    // searched when it misses, so an ident written directly by a child is still found.
    TBaseElem* FindByIdent(std::string_view ident) const;

    // A number that changes whenever the children change (added, taken out, moved, renamed)
    // and that no other list ever had: while it stays, a child found before is still the child
    // of its ident, so it may be held instead of being looked up again.
    std::uint64_t ChildrenStamp() const { return m_childrenStamp; }

protected:
    void ChildIdentChanged() override { ChildrenChanged(); }

    std::vector<std::unique_ptr<TBaseElem>> m_children;

private:
    void QuickSort(int l, int r);
    void ChildrenChanged();

    std::uint64_t m_childrenStamp;
    mutable std::unordered_map<std::string, int, CaseHash, CaseEqual> m_identIndex;
    mutable bool m_identIndexValid = false;
    // Children found since the index was last made.
    mutable RecentFinds<TBaseElem*, 32> m_recentFinds;
};

// A root node bound to a file.
class TBaseProject : public TBaseElem {
public:
    // Creates an empty root for the given file name.
    explicit TBaseProject(std::string fileName) : m_fileName(std::move(fileName)) {}

    // Resets, then reads the file (name, when given, replaces FileName). A missing file or a root
    // of another name leaves the document empty; parse errors throw ParseError, read errors
    // FileError.
    virtual void LoadFromFile(const std::string& name = {});

    // Resets, then reads a document from the bytes of a file's text.
    virtual void LoadFromXmlText(std::string_view bytes);

    // Writes the document to the file (name, when given, replaces FileName); throws FileError.
    virtual void SaveToFile(const std::string& name = {});

    const std::string& FileName() const { return m_fileName; }

    std::shared_ptr<const pugi::xml_document> DocumentBeingRead() const override {
        return m_documentBeingRead;
    }

protected:
    // Reads the root element of the document, which the nodes may keep to read parts later.
    void ReadRoot(const std::shared_ptr<const pugi::xml_document>& doc);
    std::string m_fileName;

private:
    std::shared_ptr<const pugi::xml_document> m_documentBeingRead;
};

} // namespace quillon
