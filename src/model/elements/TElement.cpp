#include "model/elements/TElement.h"

#include "model/elements/ElementKinds.h"
#include "model/elements/ProjectFile.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRString.h"
#include "util/Error.h"
#include "util/Html.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace quillon {
namespace {

// The text on one line: a paragraph break ("\r\n\r\n"), a line break ("\r\n") and a lone
// "\n" each become one blank, as the breaks are met from the left.
void JoinLines(std::string& text) {
    std::size_t out = 0;
    std::size_t i = 0;
    // Every break holds a "\n", and the next one starts at the next "\n" or the "\r" before it.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', i)) {
        std::size_t start = at > i && text[at - 1] == '\r' ? at - 1 : at;
        std::size_t length = 1;
        if (start < at)
            length = std::string_view(text).substr(start).starts_with("\r\n\r\n") ? 4 : 2;
        if (out != i)
            std::memmove(&text[out], &text[i], start - i);
        out += start - i;
        text[out++] = ' ';
        i = start + length;
    }
    if (i == 0)
        return;
    std::memmove(&text[out], &text[i], text.size() - i);
    text.resize(out + text.size() - i);
}

// A new GUID: upper-case hexadecimal with hyphens, without braces.
std::string NewGuid() {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uint64_t hi = engine(), lo = engine();
    hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;
    // The 32 digits of hi and lo, a hyphen before the 9th, 13th, 17th and 21st.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(36, '-');
    std::size_t at = 0;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            ++at;
        std::uint64_t word = i < 16 ? hi : lo;
        text[at++] = kDigits[(word >> (60 - 4 * (i % 16))) & 0xF];
    }
    return text;
}

} // namespace

std::unique_ptr<TElement> TElement::Construct(std::unique_ptr<TElement> element, TElement* parent,
                                              DefaultsMode defaultsMode) {
    return Construct(std::move(element), parent, defaultsMode, true);
}

std::unique_ptr<TElement> TElement::Construct(std::unique_ptr<TElement> element, TElement* parent,
                                              DefaultsMode defaultsMode, bool withUid) {
    TElement* e = element.get();
    e->m_parent = parent;
    e->ReserveAsClass();
    e->CreateProperties();
    e->LinkProperties();
    e->CreateStandardProperties();
    e->AttachToParent(parent);
    if (parent)
        parent->AddChild(std::move(element));
    if (withUid)
        e->m_uid = NewGuid();
    e->CreateModuleProperties();
    if (defaultsMode == DefaultsMode::Forced)
        e->ApplyDefaults(true);
    else if (defaultsMode == DefaultsMode::KeepActual)
        e->ApplyDefaults(false);
    e->AfterCreate();
    e->RememberAsClass();
    return element;
}

TElement* TElement::CreateByName(std::string_view elementName, TElement& parent,
                                 DefaultsMode defaultsMode) {
    std::optional<ElementKind> kind = KindOfElementName(elementName);
    if (!kind)
        return nullptr;
    Construct(MakeElementOfKind(*kind), &parent, defaultsMode);
    return parent.m_children.back().get();
}

TElement* TElement::CreateForReading(ElementKind kind, TElement& parent) {
    Construct(MakeElementOfKind(kind), &parent, DefaultsMode::None, false);
    return parent.m_children.back().get();
}

void TElement::CreateStandardProperties() {
    m_caption = Add<TVYRString>("Caption", "Caption");
    m_description = Add<TVYRString>("Description", "Description");
    m_xPos = Add<TVYRInteger>("X position", "xPos", -1);
    m_yPos = Add<TVYRInteger>("Y position", "yPos", -1);
    m_linkedTo = Add<TVYRString>("", "linkedto");
    for (TVYRProperty* p :
         std::initializer_list<TVYRProperty*>{m_caption, m_description, m_xPos, m_yPos, m_linkedTo})
        p->SetReportable(false);
}

TElement::~TElement() {
    // Each step on its own: a failing one must not keep the others from running.
    try {
        for (TElement* other : std::vector<TElement*>(m_downstream))
            Unlink(other);
        for (TElement* other : std::vector<TElement*>(m_upstream))
            other->Unlink(this);
    } catch (...) {
    }
    try {
        if (m_editorForm)
            m_editorForm->ElementFreed();
    } catch (...) {
    }
    // Children must not reach back into a parent that is going away.
    for (auto& child : m_children)
        child->m_parent = nullptr;
    m_children.clear();
}

void TElement::AttachToParent(TElement* parent) {
    m_uid.clear();
    m_children.clear();
    m_parent = parent;
    m_modified = false;
    m_editorForm = nullptr;
    m_diagramBlock = nullptr;
    m_blockImageState = -1;
}

TElement* TElement::AddChild(std::unique_ptr<TElement> child) {
    TElement* c = child.get();
    c->m_parent = this;
    m_children.push_back(std::move(child));
    m_modified = true;
    return c;
}

std::unique_ptr<TElement> TElement::TakeChild(TElement* child) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<TElement> out = std::move(*it);
    m_children.erase(it);
    out->m_parent = nullptr;
    return out;
}

void TElement::MoveTo(TElement& newParent) {
    if (ParentNode())
        newParent.AddChild(ParentNode()->TakeChild(this));
}

TElement* TElement::Root() {
    TElement* e = this;
    while (e->ParentNode())
        e = e->ParentNode();
    return e;
}

const TElement* TElement::Root() const {
    const TElement* e = this;
    while (e->ParentNode())
        e = e->ParentNode();
    return e;
}

TElement* TElement::Child(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

void TElement::SortChildren() {
    // Compare by the children's positions at the start of the sort, as CompareChildren expects.
    std::vector<int> order(m_children.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return CompareChildren(a, b) < 0; });
    std::vector<std::unique_ptr<TElement>> sorted;
    for (int i : order)
        sorted.push_back(std::move(m_children[static_cast<std::size_t>(i)]));
    m_children = std::move(sorted);
}

void TElement::ClearModified() {
    m_modified = false;
    for (auto& c : m_children)
        c->ClearModified();
}

bool TElement::IsModifiedTree() const {
    if (m_modified)
        return true;
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const auto& c) { return c->IsModifiedTree(); });
}

void TElement::CollectUids(UidList& list) {
    list.Add(m_uid, this);
    for (auto& c : m_children)
        c->CollectUids(list);
}

TDefVersion* TElement::GetDefaultsVersion() const {
    if (ParentNode())
        return ParentNode()->GetDefaultsVersion();
    return m_defaults ? m_defaults->Versions().VersionByIdent("") : nullptr;
}

SchemeCode TElement::GetScheme() const {
    return ParentNode() ? ParentNode()->GetScheme() : SchemeCode::Uk;
}

std::string TElement::GetElementType() const {
    return KindInfo(GetKind()).elementName;
}

std::string TElement::GetModuleTitle() const {
    return KindInfo(GetKind()).moduleTitle;
}

int TElement::GetPaletteIndex() const {
    return KindInfo(GetKind()).diagramImage;
}

int TElement::GetTreeImageIndex() const {
    return KindInfo(GetKind()).treeImage;
}

std::string TElement::GetNodeText() const {
    return m_caption->Text();
}

std::string TElement::GetPath() const {
    if (!ParentNode())
        return m_caption->Text();
    return ParentNode()->GetPath() + "\\" + m_caption->Text();
}

std::string TElement::GetInfoHtml() const {
    // The caption and the description are the user's: they show as typed, never as markup.
    return "<b>" + GetModuleTitle() + "</b><br>" + EscapeHtml(m_caption->Text()) + "<br><br><i>" +
           EscapeHtml(m_description->Text()) + "</i><br>";
}

int TElement::GetWarningState() {
    bool flag = false;
    return CheckAllDefault(flag) ? 1 : 0;
}

std::vector<std::string> TElement::GetWarnings() {
    std::vector<std::string> warnings;
    bool flag = false;
    if (CheckAllDefault(flag))
        warnings.push_back("all inputs hold default values: please provide actual data");
    std::string text;
    for (const TVYRProperty* property : Properties()) {
        text.clear();
        if (!property->ShowsWarningText(text))
            continue;
        // One line each: the line breaks of the editor's hint become blanks.
        JoinLines(text);
        const std::string& name =
            property->Caption().empty() ? property->Ident() : property->Caption();
        std::string line;
        line.reserve(name.size() + 2 + text.size());
        line.append(name).append(": ").append(text);
        warnings.push_back(std::move(line));
    }
    for (const auto& [name, array] : Arrays())
        if (array->HasWarning())
            warnings.push_back(name + ": " + array->GetWarningText());
    return warnings;
}

bool TElement::CheckAllDefault(bool& flag) {
    TVYRProperty* warn = WarnIfAllDefaultProperty();
    flag = warn && warn->GetValueAsInteger() != 0;
    return flag && IsAllDefaultChecked();
}

void TElement::RefreshEditor() {
    if (m_editorForm)
        m_editorForm->Rebuild();
}

void TElement::RefreshEditorValues() {
    if (m_editorForm)
        m_editorForm->ReloadValues();
}

void TElement::OpenEditor(EditorFactory& factory) {
    if (m_editorForm) {
        m_editorForm->BringToFront();
        return;
    }
    m_editorForm = factory.CreateEditor(GetEditorClass(), *this);
}

void TElement::UpdateBlockImage(DiagramBlock* block, bool force) {
    int state = GetWarningState();
    if (!block || (!force && block == m_lastBlock && state == m_blockImageState))
        return;
    block->DrawImage(GetPaletteIndex(), state == 1);
    m_lastBlock = block;
    m_blockImageState = state;
}

// ---- XML

pugi::xml_node TElement::SaveToXml(pugi::xml_node parent, XmlFlags flags,
                                   const std::vector<std::string>* linkFilter) {
    std::string all, kept;
    LinkedToText(linkFilter, all, kept);
    m_linkedTo->SetValueAsString(linkFilter ? kept : all, {});

    pugi::xml_node node = parent.append_child(GetElementType().c_str());
    WritePropertiesAndArrays(node, flags, true);

    if (linkFilter)
        m_linkedTo->SetValueAsString(all, {});
    node.prepend_attribute("UID") = m_uid.c_str();
    TDefVersion* version = GetDefaultsVersion();
    node.append_attribute("defaultversion") = version ? version->Ident().c_str() : "";
    for (auto& child : m_children)
        child->SaveToXml(node, flags, linkFilter);
    return node;
}

bool TElement::LoadFromXml(const pugi::xml_node& node, XmlFlags flags, UidList* uidMap) {
    LoadPropertiesFromXml(node, flags);
    std::string_view stored = AttrView(node, "UID");
    if (uidMap)
        uidMap->Add(stored, this);
    else if (!stored.empty())
        m_uid = stored;
    // An element made for reading takes its UID from the file; it makes one only when the file
    // gives none or the element is a copy (a paste) that must not share the stored one.
    if (m_uid.empty())
        m_uid = NewGuid();
    return LoadChildren(node, flags, uidMap);
}

namespace {

// The deepest an element may lie below the root of its tree.
constexpr int kMaxElementDepth = 16;

// True when an element of parentKind may hold one of childKind in a file: years in the project,
// months in a year, modules in a month (not the abstract fuel chain, which has no class),
// nothing in a module.
bool MayHold(ElementKind parentKind, ElementKind childKind) {
    switch (parentKind) {
    case ElementKind::Unknown:
        return true;
    case ElementKind::Project:
        return childKind == ElementKind::Year;
    case ElementKind::Year:
        return childKind == ElementKind::Month;
    case ElementKind::Month:
        return childKind > ElementKind::Month && childKind != ElementKind::FuelChain;
    default:
        return false;
    }
}

// The kinds of the names of one element's children, remembered by their exact text: the
// children of a month repeat a few names in turn, so a name is mostly settled by comparing it
// with the one that came after the last name met.
class ChildKinds {
public:
    // The kind of the element a child of that name is; none for "prop" and unknown names.
    std::optional<ElementKind> Of(const char* name) {
        for (std::size_t n = 0; n < m_names.size(); ++n) {
            std::size_t at = m_next + n < m_names.size() ? m_next + n : m_next + n - m_names.size();
            if (std::strcmp(m_names[at].text.c_str(), name) == 0) {
                m_next = at + 1 < m_names.size() ? at + 1 : 0;
                return m_names[at].kind;
            }
        }
        std::optional<ElementKind> kind;
        if (!SameText(name, "prop"))
            kind = KindOfElementName(name);
        // A name more than the few remembered takes the place after the last one met.
        if (m_names.size() < kRemembered) {
            m_names.push_back({name, kind});
            m_next = 0;
        } else {
            m_names[m_next] = {name, kind};
            m_next = m_next + 1 < m_names.size() ? m_next + 1 : 0;
        }
        return kind;
    }

private:
    static constexpr std::size_t kRemembered = 16;
    struct Name {
        std::string text;
        std::optional<ElementKind> kind;
    };
    std::vector<Name> m_names;
    std::size_t m_next = 0;
};

int DepthOf(const TElement& element) {
    int depth = 0;
    for (const TElement* e = element.ParentNode(); e; e = e->ParentNode())
        ++depth;
    return depth;
}

} // namespace

bool TElement::LoadChildren(const pugi::xml_node& node, XmlFlags flags, UidList* uidMap) {
    bool result = true;
    ChildKinds kinds;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::optional<ElementKind> kind = kinds.Of(child.name());
        if (!kind)
            continue;
        // The file's hierarchy is fixed, so a file nested any deeper is damaged or hostile: it
        // is refused before it is descended into.
        if (!MayHold(GetKind(), *kind) || DepthOf(*this) >= kMaxElementDepth)
            throw ParseError(std::string("the file is damaged: ") +
                                 KindInfo(GetKind()).elementName + " \"" + m_caption->Text() +
                                 "\" cannot hold a " + KindInfo(*kind).elementName + " element",
                             -1);
        result = CreateForReading(*kind, *this)->LoadFromXml(child, flags, uidMap);
    }
    return result;
}

std::string TElement::CopyToClipboard() {
    // The form the paste commands read: a year or a month is pasted as such, a module as one of
    // the modules of a diagram.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("vyrclipboard");
    root.append_attribute("cliptype") =
        GetKind() > ElementKind::Month ? "modules" : GetElementType().c_str();
    root.append_attribute("appversion") = ProjectAppVersionText().c_str();
    root.append_attribute("xmlversion") = "4";
    root.append_attribute("date") = FormatDateTime("dd/mm/yyyy hh:nn:ss", Now()).c_str();
    SaveToXml(root, 0, nullptr);
    return XmlToBytes(doc);
}

} // namespace quillon
