#include "defaults/BaseElem.h"

#include "util/Error.h"
#include "util/Files.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <atomic>
#include <utility>

namespace quillon {

bool TBaseElem::ReadFromXml(const pugi::xml_node& element) {
    return static_cast<bool>(element);
}

pugi::xml_node TBaseElem::WriteToXml(pugi::xml_node parent) {
    return parent.append_child(GetTagName().c_str());
}

bool TBaseElem::IsOwnedBy(const TBaseElem* node) const {
    // The walk starts at the node itself, so a node counts as owned by itself; a null argument
    // gives false.
    for (const TBaseElem* p = this; p; p = p->m_parent)
        if (p == node)
            return true;
    return false;
}

namespace {

std::atomic<std::uint64_t> g_lastChildrenStamp{0};

std::uint64_t NewChildrenStamp() {
    return g_lastChildrenStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

TBaseElemList::TBaseElemList(TBaseElem* parent)
    : TBaseElem(parent), m_childrenStamp(NewChildrenStamp()) {}

void TBaseElemList::ChildrenChanged() {
    m_identIndexValid = false;
    m_childrenStamp = NewChildrenStamp();
}

TBaseElemList::~TBaseElemList() {
    // Children go from the last to the first, as Reset frees them.
    while (!m_children.empty())
        m_children.pop_back();
}

std::string TBaseElemList::SortKey(int) const {
    return {};
}

int TBaseElemList::CompareChildren(int a, int b) const {
    return CompareText(SortKey(a), SortKey(b));
}

std::string TBaseElemList::ChildTagName() const {
    throw Error("Unknown child class in " + ClassName());
}

std::unique_ptr<TBaseElem> TBaseElemList::CreateChild() {
    throw Error("Unknown child class in " + ClassName());
}

TBaseElem* TBaseElemList::NewChild() {
    auto child = CreateChild();
    TBaseElem* raw = child.get();
    // On refusal the new child is still held here and is freed on return.
    if (AddChild(std::move(child)) < 0)
        return nullptr;
    return raw;
}

int TBaseElemList::AddChild(std::unique_ptr<TBaseElem>&& node) {
    if (!node || !SameText(node->GetTagName(), ChildTagName()))
        return -1;
    node->SetParent(this);
    m_children.push_back(std::move(node));
    ChildrenChanged();
    return Count() - 1;
}

// Matching elements are appended to the children already present; a caller wanting only the new
// content must call Reset first.
bool TBaseElemList::ReadFromXml(const pugi::xml_node& element) {
    if (!TBaseElem::ReadFromXml(element))
        return false;
    std::string tag = ChildTagName();
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || !SameText(c.name(), tag))
            continue;
        TBaseElem* child = NewChild();
        // A child that refuses its element is dropped again, so no half-read node stays in the
        // list.
        if (child && !child->ReadFromXml(c))
            Remove(child);
    }
    SortChildren();
    return true;
}

pugi::xml_node TBaseElemList::WriteToXml(pugi::xml_node parent) {
    // Sorting changes the list itself, so child indexes taken before a save may no longer fit.
    SortChildren();
    pugi::xml_node self = TBaseElem::WriteToXml(parent);
    for (auto& child : m_children)
        child->WriteToXml(self);
    return self;
}

void TBaseElemList::Reset() {
    TBaseElem::Reset();
    while (!m_children.empty())
        m_children.pop_back();
    ChildrenChanged();
}

void TBaseElemList::SortChildren() {
    if (Count() >= 2)
        QuickSort(0, Count() - 1);
}

// Sorts in place between two inclusive indexes, recursing into the left part and looping on the
// right. The pivot is an index because CompareChildren takes positions. Keys C, A, B start with p
// = 1: C and A are exchanged, p follows A to 0, and the loop goes on with 1..2, giving A, B, C.
void TBaseElemList::QuickSort(int l, int r) {
    int i;
    do {
        i = l;
        int j = r;
        int p = static_cast<int>(static_cast<unsigned>(l + r) >> 1);
        do {
            while (CompareChildren(i, p) < 0)
                ++i;
            while (CompareChildren(j, p) > 0)
                --j;
            if (i <= j) {
                Exchange(i, j);
                // The pivot child may just have moved; without following it, later comparisons
                // would use another child.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            QuickSort(l, j);
        l = i;
    } while (i < r);
}

TBaseElem* TBaseElemList::ChildAt(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

void TBaseElemList::Exchange(int i, int j) {
    if (i == j || !ChildAt(i) || !ChildAt(j))
        return;
    std::swap(m_children[static_cast<std::size_t>(i)], m_children[static_cast<std::size_t>(j)]);
    ChildrenChanged();
}

int TBaseElemList::IndexWhere(const std::function<bool(const TBaseElem&)>& test) const {
    if (!test)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (test(*m_children[static_cast<std::size_t>(i)]))
            return i;
    return -1;
}

int TBaseElemList::IndexOf(const TBaseElem* node) const {
    for (int i = 0; i < Count(); ++i)
        if (m_children[static_cast<std::size_t>(i)].get() == node)
            return i;
    return -1;
}

std::unique_ptr<TBaseElem> TBaseElemList::Extract(int index) {
    if (index < 0 || index >= Count())
        return nullptr;
    auto node = std::move(m_children[static_cast<std::size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    ChildrenChanged();
    node->SetParent(nullptr);
    return node;
}

TBaseElem* TBaseElemList::FindByIdent(std::string_view ident) const {
    auto build = [this] {
        m_identIndex.clear();
        m_recentFinds.Clear();
        for (int i = 0; i < Count(); ++i)
            m_identIndex.emplace(m_children[static_cast<std::size_t>(i)]->Ident(), i);
        m_identIndexValid = true;
    };
    if (!m_identIndexValid)
        build();
    // A child found for this very text while the index stands is the child the index gives, as
    // long as its ident is still that text.
    if (TBaseElem* const* recent = m_recentFinds.Find(ident); recent && (*recent)->Ident() == ident)
        return *recent;
    if (auto found = m_identIndex.find(ident); found != m_identIndex.end()) {
        TBaseElem* child = ChildAt(found->second);
        if (child && SameText(child->Ident(), ident)) {
            m_recentFinds.Remember(ident, child);
            return child;
        }
    }
    for (const auto& child : m_children)
        if (SameText(child->Ident(), ident)) {
            build();
            m_recentFinds.Remember(ident, child.get());
            return child.get();
        }
    return nullptr;
}

bool TBaseElemList::Remove(const TBaseElem* node) {
    // An absent node gives index -1, which Extract answers with null. Otherwise the child is freed
    // on return and the passed pointer dangles.
    auto taken = Extract(IndexOf(node));
    if (!taken)
        return false;
    taken->Reset();
    return true;
}

void TBaseProject::ReadRoot(const std::shared_ptr<const pugi::xml_document>& doc) {
    pugi::xml_node root = doc->document_element();
    if (!root || !SameText(root.name(), GetTagName()))
        return;
    m_documentBeingRead = doc;
    try {
        ReadFromXml(root);
    } catch (...) {
        m_documentBeingRead.reset();
        throw;
    }
    m_documentBeingRead.reset();
}

void TBaseProject::LoadFromFile(const std::string& name) {
    Reset();
    if (!name.empty())
        m_fileName = name;
    if (!FileExists(m_fileName))
        return;
    m_fileName = FullPath(m_fileName);
    auto doc = std::make_shared<pugi::xml_document>();
    LoadXmlFile(m_fileName, *doc);
    ReadRoot(doc);
}

void TBaseProject::LoadFromXmlText(std::string_view bytes) {
    Reset();
    m_fileName = FullPath(m_fileName);
    auto doc = std::make_shared<pugi::xml_document>();
    ParseXmlBytes(bytes, *doc);
    ReadRoot(doc);
}

void TBaseProject::SaveToFile(const std::string& name) {
    if (!name.empty())
        m_fileName = name;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(GetTagName().c_str());
    WriteToXml(root);
    SaveXmlFile(doc, m_fileName);
}

} // namespace quillon
