#pragma once

#include "model/elements/ElementKinds.h"
#include "model/elements/ElementViews.h"
#include "model/elements/TVYRElement.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRString.h"

#include <limits>
#include <set>

namespace quillon {

// Which defaults a new element applies: none, all (forced over actual values), or only where it
// holds no actual value.
enum class DefaultsMode {
    None,
    Forced,
    KeepActual,
};

// The width in pixels of a module icon in the diagram; placing linked modules uses it.
constexpr int kModuleIconWidth = 32;

// While one lives, the heads that TElement::ChainHead finds are remembered, so a pass over the
// modules of a chain in downstream order finds each head in constant time. Only for passes that
// change no link; scopes may nest (the outermost one holds the cache).
class ChainHeadScope {
public:
    ChainHeadScope();
    ~ChainHeadScope();
    ChainHeadScope(const ChainHeadScope&) = delete;
    ChainHeadScope& operator=(const ChainHeadScope&) = delete;

private:
    bool m_owner = false;
};

// A node of the project tree: the project, a year, a month or a module. Owns its children; a
// module is also linked to the modules it passes its output to (Downstream) and from which it
// takes its input (Upstream), and takes part in the chain calculation through its emissions
// and factors.
class TElement : public TVYRElement {
public:
    ~TElement() override;

    // Makes an element of class T as a child of parent (owned by it) and applies the defaults
    // of defaultsMode.
    template <class T = TElement> static T* CreateIn(TElement& parent, DefaultsMode defaultsMode) {
        T* made = new T();
        Construct(std::unique_ptr<TElement>(made), &parent, defaultsMode);
        return made;
    }
    // Makes a root element of class T, owned by the caller.
    template <class T = TElement> static std::unique_ptr<T> CreateRoot(DefaultsMode defaultsMode) {
        return std::unique_ptr<T>(static_cast<T*>(
            Construct(std::unique_ptr<TElement>(new T()), nullptr, defaultsMode).release()));
    }
    // Finishes a new element made by a factory: properties, standard properties, parent (which
    // takes ownership: the result is then null), UID, defaults and the after-create hook.
    static std::unique_ptr<TElement> Construct(std::unique_ptr<TElement> element, TElement* parent,
                                               DefaultsMode defaultsMode);
    // Makes an element of the class registered for a file's element name under parent; null
    // for an unknown name.
    static TElement* CreateByName(std::string_view elementName, TElement& parent,
                                  DefaultsMode defaultsMode);

    // PropertyOwner and TVYRElement
    TDefVersion* GetDefaultsVersion() const override;
    SchemeCode GetScheme() const override;
    void SetModified() override { m_modified = true; }
    void ClearModified() override;
    TDefValues* FindDefaultsFor(TDefVersion& version) override;
    TFilterGUID GetFilterGuids() override;
    pugi::xml_node SaveToXml(pugi::xml_node parent, XmlFlags flags,
                             const std::vector<std::string>* linkFilter) override;
    bool LoadFromXml(const pugi::xml_node& node, XmlFlags flags, UidList* uidMap) override;
    void ResolveLinks(const UidList& uids) override;
    void AfterLinks(const UidList& uids) override;
    std::string GetElementType() const override;
    std::string GetModuleTitle() const override;
    std::string GetPropertyText(std::string_view name, bool shortName,
                                const NumberFormat& format = {}) const override;

    // Hook called after the standard properties exist.
    virtual void CreateModuleProperties() {}
    // The text of the element's tree node: its caption.
    virtual std::string GetNodeText() const;
    // The name of the editor window class of the element; empty for none.
    virtual std::string GetEditorClass() const { return {}; }
    // Runs before the defaults are applied; true when it changed something.
    virtual bool BeforeApplyDefaults(TDefVersion* version, bool force, const TFilterGUID& filter) {
        return false;
    }
    // Runs after the defaults are applied; true when it changed something.
    virtual bool AfterApplyDefaults(TDefVersion* version, bool force, const TFilterGUID& filter) {
        return false;
    }
    // The order of two children for sorting; 0 for the base.
    virtual int CompareChildren(int i, int j) const { return 0; }
    // The data accuracy level of the module; 0.
    virtual int GetAccuracyLevel() const { return 0; }
    // Hook called at the end of construction.
    virtual void AfterCreate() {}
    // The kind of the element's class.
    virtual ElementKind GetKind() const { return ElementKind::Unknown; }
    // The diagram image of the kind.
    virtual int GetPaletteIndex() const;
    // The tree image of the kind.
    virtual int GetTreeImageIndex() const;
    // 1 when the element warns that all its data are default, else 0.
    virtual int GetWarningState();
    // The warnings the element shows, one sentence each: the all-default warning, then those of
    // its properties and row tables; empty when nothing needs the user's attention.
    virtual std::vector<std::string> GetWarnings();
    // True when "WarnIfAllDefault" is set and IsAllDefaultChecked answers true.
    virtual bool CheckAllDefault(bool& flag);
    // Reads the child elements other than "prop"; the result of the last child read, true when
    // there is none.
    virtual bool LoadChildren(const pugi::xml_node& node, XmlFlags flags, UidList* uidMap);
    // True when a link to other is allowed: no cycle, not linked yet, other has no upstream.
    virtual bool CanLinkTo(const TElement* other) const;
    // The first non-empty country of origin of the upstream elements.
    virtual std::string GetCountryOfOrigin();
    // The first fuel-type property of the upstream elements; null for none.
    virtual TVYRProperty* GetFuelTypeProperty();
    // The parent's path, "\" and the caption.
    virtual std::string GetPath() const;
    // The module title, caption and description as HTML.
    virtual std::string GetInfoHtml() const;
    // The intermediate results as HTML.
    virtual std::string GetResultsHtml(const NumberFormat& format = {});
    // Asks the open editor to rebuild itself.
    virtual void RefreshEditor();
    // Asks the open editor to reload its values.
    virtual void RefreshEditorValues();
    // Extra text of the module; empty.
    virtual std::string GetExtraText() const { return {}; }
    // Allocation factor times second factor, a zero factor counting as absent.
    virtual long double GetCombinedFactor();
    // The share of the emissions that goes with the main product; 1.
    virtual long double GetAllocationFactor() { return 1.0L; }
    // A further factor (the BioETBE plant); 1.
    virtual long double GetSecondFactor() { return 1.0L; }
    // Tonnes of output per tonne of input; 1.
    virtual long double GetYield() { return 1.0L; }
    // The module's own emissions per tonne of its output; 0.
    virtual long double GetModuleEmissions() { return 0.0L; }
    // True when all inputs are default; true for the base.
    virtual bool IsAllDefault() const { return true; }
    // IsAllDefault, as checked for the warning.
    virtual bool IsAllDefaultChecked() const { return IsAllDefault(); }
    // The "WarnIfAllDefault" property, null without one; a class that holds it answers without
    // finding it by name.
    virtual TVYRProperty* WarnIfAllDefaultProperty() const {
        return FindProperty("WarnIfAllDefault");
    }
    // Applies the defaults to this element, then to every child; true when anything changed.
    virtual bool ApplyDefaults(bool force);
    // The company type of the project (None outside one); asked of the root.
    virtual CompanyTypeCode GetCompanyType() const {
        return ParentNode() ? ParentNode()->GetCompanyType() : CompanyTypeCode::None;
    }

    // Applies the defaults of version (the element's own when null) to this element alone.
    bool ApplyDefaults(TDefVersion* version, bool force);
    // ApplyDefaults on every element of the chain but except; true when any changed.
    bool ApplyChainDefaults(bool force, const TElement* except);

    // Tree
    TElement* Root();
    const TElement* Root() const;
    TElement* Child(int index) const;
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    // The element that holds this one: the owner every element keeps (always an element, since
    // only elements take elements as children).
    TElement* ParentNode() const { return static_cast<TElement*>(Parent()); }
    // Appends child (taking ownership) and marks this element changed; returns it.
    TElement* AddChild(std::unique_ptr<TElement> child);
    // Takes child out of the children (the caller owns it); null when it is not a child.
    std::unique_ptr<TElement> TakeChild(TElement* child);
    // Moves the element from its parent to the end of newParent's children.
    void MoveTo(TElement& newParent);
    // Sorts the children with CompareChildren.
    void SortChildren();
    // Adds (UID, element) of this element and its descendants, parent before children.
    void CollectUids(UidList& list);
    // True when this element or a descendant is changed.
    bool IsModifiedTree() const;
    // Uses the newest version of defaults when the element has no parent (not owned).
    void SetDefaultsDocument(TDefDefaults* defaults) { m_defaults = defaults; }
    // The defaults document given to this element with SetDefaultsDocument, or null.
    TDefDefaults* DefaultsDocument() const { return m_defaults; }

    // Links
    bool Link(TElement* other);
    void Unlink(TElement* other);
    const std::vector<TElement*>& Upstream() const { return m_upstream; }
    const std::vector<TElement*>& Downstream() const { return m_downstream; }
    // The comma-separated UIDs of Downstream: all, and those whose "UID=UID" pair linkFilter
    // lists (all when linkFilter is null).
    void LinkedToText(const std::vector<std::string>* linkFilter, std::string& all,
                      std::string& kept) const;

    // Chains
    TElement* ChainHead(bool includeSelf);
    const TElement* ChainHead(bool includeSelf) const;
    // The first chain head upstream of this element (never the element itself), or null.
    TElement* UpstreamHead() const;
    TElement* FindKind(ElementKind kind, bool downstream, bool includeSelf, bool upstream);
    // The most elements of kinds on one path from this element (included) upstream; limit + 1
    // when that is more than limit.
    int KindCount(const std::set<ElementKind>& kinds,
                  int limit = std::numeric_limits<int>::max()) const;
    int KindCount(ElementKind kind, int limit = std::numeric_limits<int>::max()) const;
    void CollectChain(std::vector<TElement*>& list, bool clear);
    void CollectDownstream(std::vector<TElement*>& list, bool clear);

    // Results (kg CO2e per tonne)
    long double ContributionToChain();
    long double ChainTotal();
    long double PercentOfChain();
    long double TotalUpToHere();

    // Adds the element's reportable data to the report, line by line.
    void ListReportRows(ReportSink& report, const std::vector<std::string>& context,
                        const NumberFormat& format = {}) const;

    // Views
    void OpenEditor(EditorFactory& factory);
    void UpdateBlockImage(DiagramBlock* block, bool force);
    // The element written under a "vyrclipboard" root, as the text put on the clipboard.
    std::string CopyToClipboard();
    EditorForm* GetEditorForm() const { return m_editorForm; }
    void SetEditorForm(EditorForm* form) { m_editorForm = form; }
    DiagramBlock* GetDiagramBlock() const { return m_diagramBlock; }
    void SetDiagramBlock(DiagramBlock* block) { m_diagramBlock = block; }

    bool Modified() const { return m_modified; }
    const std::string& UID() const { return m_uid; }
    void SetUID(std::string uid) { m_uid = std::move(uid); }
    TVYRString& CaptionProperty() const { return *m_caption; }
    TVYRString& DescriptionProperty() const { return *m_description; }
    TVYRInteger& XPos() const { return *m_xPos; }
    TVYRInteger& YPos() const { return *m_yPos; }
    TVYRString& LinkedTo() const { return *m_linkedTo; }

protected:
    TElement() : TVYRElement(nullptr) {}
    // Sets the parent; appends the element to its children when given.
    virtual void AttachToParent(TElement* parent);
    // Rounds to whole numbers (ties to even) before methodology period 2.
    long double RoundForPeriod(long double value);

private:
    // Construct, with a new UID unless withUid is false.
    static std::unique_ptr<TElement> Construct(std::unique_ptr<TElement> element,
                                               TElement* parent, DefaultsMode defaultsMode,
                                               bool withUid);
    // Makes an element of kind under parent for LoadFromXml, which gives it its UID.
    static TElement* CreateForReading(ElementKind kind, TElement& parent);
    void CreateStandardProperties();
    void PlaceLinked(TElement& other);
    bool ApplyValueSet(TDefVersion& version, TDefValues& values, const FilterRows& rows,
                       bool force);
    long double FollowContribution(long double value, bool rounding);

    std::vector<std::unique_ptr<TElement>> m_children;
    bool m_modified = false;
    EditorForm* m_editorForm = nullptr;
    std::string m_uid;
    TVYRString* m_caption = nullptr;
    TVYRString* m_description = nullptr;
    TVYRInteger* m_xPos = nullptr;
    TVYRInteger* m_yPos = nullptr;
    TVYRString* m_linkedTo = nullptr;
    std::vector<TElement*> m_upstream;
    std::vector<TElement*> m_downstream;
    DiagramBlock* m_diagramBlock = nullptr;
    int m_blockImageState = -1;
    DiagramBlock* m_lastBlock = nullptr;
    TDefDefaults* m_defaults = nullptr;
};

} // namespace quillon
