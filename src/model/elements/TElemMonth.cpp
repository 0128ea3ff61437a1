#include "model/elements/TElemMonth.h"

#include "defaults/Defaults.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <climits>

#include <algorithm>
#include <unordered_set>

namespace quillon {

int TElemMonth::MonthCode() const {
    std::string spare;
    return static_cast<int>(std::clamp<long long>(
        ParseIntOr(TrimmedView(CaptionProperty().TextView(spare)), 0), INT_MIN, INT_MAX));
}

double TElemMonth::ParentYearValue() const {
    auto* year = dynamic_cast<TElemYear*>(ParentNode());
    return year ? year->YearValue() : 0;
}

TDateTime TElemMonth::StartDate() const {
    return CalendarOf(*this).PeriodStart(MonthCode(), kPeriodTypeOfYear, ParentYearValue());
}

TDateTime TElemMonth::EndDate() const {
    return CalendarOf(*this).PeriodEnd(MonthCode(), kPeriodTypeOfYear, ParentYearValue());
}

std::string TElemMonth::YearOfStart() const {
    double year = static_cast<double>(RoundTiesEven(ParentYearValue()));
    TDateTime start = CalendarOf(*this).PeriodStart(MonthCode(), kPeriodTypeOfYear, year);
    return std::to_string(DecodeDateTime(start).year);
}

std::string TElemMonth::GetNodeText() const {
    return FormatDateTime("mmm dd (yyyy)", StartDate()) + " to " +
           FormatDateTime("mmm dd", EndDate());
}

std::string TElemMonth::GetPath() const {
    if (!ParentNode())
        return GetNodeText();
    return ParentNode()->GetPath() + "\\" + GetNodeText();
}

namespace {

// The month whose version scope is open on this thread and the version it answers.
struct ScopedVersion {
    const TElemMonth* month = nullptr;
    TDefVersion* version = nullptr;
};
thread_local ScopedVersion t_scoped;

} // namespace

TElemMonth::VersionScope::VersionScope(const TElemMonth& month)
    : m_outerMonth(t_scoped.month), m_outerVersion(t_scoped.version) {
    TDefVersion* version = month.GetDefaultsVersion();
    t_scoped = {&month, version};
}

TElemMonth::VersionScope::~VersionScope() {
    t_scoped = {m_outerMonth, m_outerVersion};
}

TDefVersion* TElemMonth::GetDefaultsVersion() const {
    if (t_scoped.month == this)
        return t_scoped.version;
    if (!ParentNode())
        return TElement::GetDefaultsVersion();
    TDefDefaults* defaults = Root()->DefaultsDocument();
    if (!defaults)
        return nullptr;
    // The kept version is held by its identifier, so that a replaced defaults document never
    // leaves the month pointing into freed memory; the version found is held beside it while
    // the document and its list of versions stay the same.
    if (!m_versionIdent.empty()) {
        if (m_keptVersion && m_keptDefaults == defaults &&
            m_keptVersionsStamp == defaults->Versions().ChildrenStamp())
            return m_keptVersion;
        if (TDefVersion* kept = defaults->Versions().VersionByIdent(m_versionIdent)) {
            m_keptVersion = kept;
            m_keptDefaults = defaults;
            m_keptVersionsStamp = defaults->Versions().ChildrenStamp();
            return kept;
        }
    }
    TDateTime date = StartDate();
    // Electricity generators report whole months; the version that starts on the 15th of their
    // first month governs it.
    if (CalendarOf(*this).ProjectPeriodType() == 2)
        date += 14;
    TDefVersion* version = defaults->Versions().VersionForDate(date);
    m_versionIdent = version ? version->Ident() : std::string();
    m_keptVersion = nullptr;
    return version;
}

bool TElemMonth::ApplyDefaults(bool force) {
    m_versionIdent.clear();
    m_keptVersion = nullptr;
    bool changed = ApplyDefaults(nullptr, false);
    VersionScope applied(*this);
    std::vector<TElement*> order;
    order.reserve(static_cast<std::size_t>(ChildCount()));
    // A set beside the order, so that a month of thousands of chains costs no quadratic search.
    std::unordered_set<const TElement*> ordered;
    ordered.reserve(static_cast<std::size_t>(ChildCount()));
    std::vector<TElement*> chain;
    auto addChain = [&order, &ordered, &chain](TElement* start) {
        // A start already ordered came with everything downstream of it.
        if (ordered.count(start))
            return;
        start->CollectDownstream(chain, true);
        for (TElement* e : chain)
            if (ordered.insert(e).second)
                order.push_back(e);
    };
    for (int i = 0; i < ChildCount(); ++i)
        if (IsChainHeadKind(Child(i)->GetKind()))
            addChain(Child(i));
    for (int i = 0; i < ChildCount(); ++i)
        if (Child(i)->Upstream().empty())
            addChain(Child(i));
    // Each module in downstream order after those upstream of it: with the heads remembered,
    // finding each module's head costs nothing however long its chain.
    ChainHeadScope heads;
    for (TElement* e : order)
        changed = e->ApplyDefaults(force) || changed;
    return changed;
}

bool TElemMonth::LoadChildren(const pugi::xml_node& node, XmlFlags flags, UidList* uidMap) {
    auto* year = dynamic_cast<TElemYear*>(ParentNode());
    TElemProject* project = year ? dynamic_cast<TElemProject*>(year->ParentNode()) : nullptr;
    if (project && !project->ReadsChainsOf(year->YearCode(), MonthCode())) {
        project->SetPartial();
        return true;
    }
    return TElement::LoadChildren(node, flags, uidMap);
}

void TElemMonth::CollectFuelChains(std::vector<TElement*>& list) const {
    // Each child is met once: only what the list held before can be listed already.
    const std::unordered_set<const TElement*> listed(list.begin(), list.end());
    for (int i = 0; i < ChildCount(); ++i) {
        TElement* c = Child(i);
        if (IsChainHeadKind(c->GetKind()) && !listed.count(c))
            list.push_back(c);
    }
}

int TElemMonth::FuelChainCount() const {
    std::vector<TElement*> list;
    CollectFuelChains(list);
    return static_cast<int>(list.size());
}

TElement* TElemMonth::FuelChain(int n) const {
    std::vector<TElement*> list;
    CollectFuelChains(list);
    return n >= 0 && n < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(n)]
                                                       : nullptr;
}

void TElemMonth::DiagramExtent(int& minX, int& maxY) const {
    minX = 0;
    maxY = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        int x = Child(i)->XPos().Value();
        int y = Child(i)->YPos().Value();
        if (i == 0 || x < minX)
            minX = x;
        if (i == 0 || y > maxY)
            maxY = y;
    }
}

} // namespace quillon
