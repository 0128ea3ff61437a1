#include "model/elements/ChainFigures.h"
#include "model/elements/DiagramGeometry.h"
#include "model/elements/ElementKinds.h"
#include "model/elements/TElement.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/ModelChanges.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRString.h"
#include "util/InPlaceBuffer.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quillon {
namespace {

// The product rule: a zero factor counts as absent.
long double Product(long double a, long double b) {
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return a * b;
}

bool Contains(const std::vector<TElement*>& list, const TElement* e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

// A map from elements to values that searches its pairs while they are few and hashes them once
// they are many.
template <class V> class SmallMap {
public:
    // The value of key and true when it was added with value, or its value and false.
    std::pair<V*, bool> TryEmplace(const TElement* key, V value) {
        if (m_hashed.empty()) {
            for (std::size_t i = 0; i < m_count; ++i)
                if (m_pairs[i].first == key)
                    return {&m_pairs[i].second, false};
            if (m_count < m_pairs.size()) {
                m_pairs[m_count] = {key, value};
                return {&m_pairs[m_count++].second, true};
            }
            for (const auto& [k, v] : m_pairs)
                m_hashed.emplace(k, v);
        }
        auto [at, fresh] = m_hashed.try_emplace(key, value);
        return {&at->second, fresh};
    }
    std::size_t size() const { return m_hashed.empty() ? m_count : m_hashed.size(); }

private:
    std::array<std::pair<const TElement*, V>, 32> m_pairs{};
    std::size_t m_count = 0;
    std::unordered_map<const TElement*, V> m_hashed;
};

// A last-in first-out stack that holds its first N entries in place, so the short walks of a
// chain's links allocate nothing.
template <class T, std::size_t N> class SmallStack {
public:
    explicit SmallStack(const T& first) { Push(first); }
    bool Empty() const { return m_count == 0; }
    void Push(const T& value) {
        // Entries past N go to the spill, which is only used while the N in place are taken.
        if (m_count < N)
            m_inline[m_count++] = value;
        else
            m_spill.push_back(value);
    }
    T Pop() {
        if (m_spill.empty())
            return m_inline[--m_count];
        T value = m_spill.back();
        m_spill.pop_back();
        return value;
    }

private:
    std::array<T, N> m_inline{};
    std::size_t m_count = 0;
    std::vector<T> m_spill;
};

bool ReachesDownstream(const TElement* from, const TElement* target) {
    SmallStack<const TElement*, 32> stack(from);
    SmallMap<bool> seen;
    while (!stack.Empty()) {
        const TElement* e = stack.Pop();
        if (e == target)
            return true;
        if (!seen.TryEmplace(e, true).second)
            continue;
        for (const TElement* d : e->Downstream())
            stack.Push(d);
    }
    return false;
}

// The most elements that counts tells on one path from start (included) upstream; limit + 1
// when that is more than limit.
template <class Counts>
int CountOnPathsUp(const TElement* start, const Counts& counts, int limit) {
    // An element is visited again only when a path with more of them reaches it, and the search
    // ends once a path has more than limit, so for a small limit a chain of thousands of modules
    // costs time in proportion to its length. (The elements of a path are all visited already, so
    // a count above their number can only come from links that loop, which end the search too.)
    SmallMap<int> best;
    SmallStack<std::pair<const TElement*, int>, 32> stack({start, counts(start)});
    int most = 0;
    while (!stack.Empty()) {
        const auto [e, count] = stack.Pop();
        if (count > limit)
            return limit + 1;
        if (count > static_cast<int>(best.size()) + 1)
            return most; // links that loop
        auto [at, fresh] = best.TryEmplace(e, count);
        if (!fresh) {
            if (*at >= count)
                continue;
            *at = count;
        }
        most = std::max(most, count);
        for (const TElement* up : e->Upstream())
            stack.Push({up, count + counts(up)});
    }
    return most;
}

} // namespace

// ---- Links

bool TElement::CanLinkTo(const TElement* other) const {
    if (!other || other == this || Contains(m_downstream, other))
        return false;
    if (ReachesDownstream(other, this))
        return false;
    if (IsChainHeadKind(other->GetKind()))
        return false;
    return other->Upstream().empty();
}

bool TElement::Link(TElement* other) {
    if (!CanLinkTo(other) || Contains(m_downstream, other))
        return false;
    m_downstream.push_back(other);
    other->m_upstream.push_back(this);
    CountModelChange();
    return true;
}

void TElement::Unlink(TElement* other) {
    if (!other)
        return;
    std::erase(m_downstream, other);
    std::erase(other->m_upstream, this);
    CountModelChange();
}

void TElement::LinkedToText(const std::vector<std::string>* linkFilter, std::string& all,
                            std::string& kept) const {
    all.clear();
    kept.clear();
    for (const TElement* d : m_downstream) {
        if (!all.empty())
            all += ',';
        all += d->m_uid;
        if (linkFilter) {
            std::string pair = m_uid + "=" + d->m_uid;
            if (std::none_of(linkFilter->begin(), linkFilter->end(),
                             [&](const std::string& p) { return SameText(p, pair); }))
                continue;
        }
        if (!kept.empty())
            kept += ',';
        kept += d->m_uid;
    }
}

void TElement::PlaceLinked(TElement& other) {
    if (other.m_yPos->Value() == -1)
        other.m_yPos->SetValueAsInteger(m_yPos->Value());
    if (other.m_xPos->Value() == -1)
        other.m_xPos->SetValueAsInteger(m_xPos->Value() + kDiagramColumnStep);
}

void TElement::ResolveLinks(const UidList& uids) {
    // Links are made in the order written so that the first downstream element, which the
    // chain calculation follows, stays first after a save and a load.
    std::string spare;
    const std::string_view text = m_linkedTo->TextView(spare);
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find(',', start), text.size());
        std::string_view uid = TrimmedView(text.substr(start, end - start));
        start = end + 1;
        TElement* other = uids.Find(uid);
        if (!other)
            continue;
        Link(other);
        PlaceLinked(*other);
    }
    std::string all, kept;
    LinkedToText(nullptr, all, kept);
    m_linkedTo->SetValueAsString(all, {});
    for (auto& child : m_children)
        child->ResolveLinks(uids);
}

void TElement::AfterLinks(const UidList& uids) {
    for (const auto& entry : Arrays())
        for (int i = 0; i < entry.second->Count(); ++i)
            entry.second->Row(i)->AfterLinks(uids);
    for (auto& child : m_children)
        child->AfterLinks(uids);
}

// ---- Chains

namespace {

// The heads found while a ChainHeadScope lives (null heads too).
thread_local std::unordered_map<const TElement*, TElement*>* t_heads = nullptr;

} // namespace

ChainHeadScope::ChainHeadScope() {
    if (!t_heads) {
        t_heads = new std::unordered_map<const TElement*, TElement*>;
        m_owner = true;
    }
}

ChainHeadScope::~ChainHeadScope() {
    if (m_owner) {
        delete t_heads;
        t_heads = nullptr;
    }
}

TElement* TElement::ChainHead(bool includeSelf) {
    if (includeSelf && IsChainHeadKind(GetKind()))
        return this;
    return UpstreamHead();
}

const TElement* TElement::ChainHead(bool includeSelf) const {
    if (includeSelf && IsChainHeadKind(GetKind()))
        return this;
    return UpstreamHead();
}

TElement* TElement::UpstreamHead() const {
    // Upstream depth first in link order, without recursion (a chain may be thousands long).
    // A head settles the search, and so does an element whose head is remembered: it stands
    // for its whole upstream part (a remembered null, no head up there, lets a branched search
    // go on).
    auto settles = [](TElement* e, TElement*& head) {
        if (IsChainHeadKind(e->GetKind())) {
            head = e;
            return true;
        }
        if (t_heads) {
            auto known = t_heads->find(e);
            if (known != t_heads->end()) {
                head = known->second;
                return true;
            }
        }
        return false;
    };
    TElement* found = nullptr;
    // Along a chain without branches the search is a walk from one module to the next.
    const TElement* at = this;
    bool settled = false;
    while (!settled && at->m_upstream.size() == 1) {
        TElement* next = at->m_upstream.front();
        settled = settles(next, found);
        at = next;
    }
    if (!settled && !at->m_upstream.empty()) {
        std::vector<TElement*> stack(at->m_upstream.rbegin(), at->m_upstream.rend());
        while (!stack.empty() && !found) {
            TElement* e = stack.back();
            stack.pop_back();
            if (!settles(e, found))
                for (auto it = e->m_upstream.rbegin(); it != e->m_upstream.rend(); ++it)
                    stack.push_back(*it);
        }
    }
    if (t_heads)
        (*t_heads)[this] = found;
    return found;
}

TElement* TElement::FindKind(ElementKind kind, bool downstream, bool includeSelf, bool upstream) {
    if (includeSelf && GetKind() == kind)
        return this;
    // Depth first in link order, each element once and without recursion (a chain may be
    // thousands long): downstream first, then upstream.
    auto search = [this, kind](bool down) -> TElement* {
        auto links = [down](TElement* e) -> const std::vector<TElement*>& {
            return down ? e->m_downstream : e->m_upstream;
        };
        std::unordered_set<const TElement*> seen{this};
        std::vector<TElement*> stack(links(this).rbegin(), links(this).rend());
        while (!stack.empty()) {
            TElement* e = stack.back();
            stack.pop_back();
            if (!seen.insert(e).second)
                continue;
            if (e->GetKind() == kind)
                return e;
            stack.insert(stack.end(), links(e).rbegin(), links(e).rend());
        }
        return nullptr;
    };
    if (downstream)
        if (TElement* found = search(true))
            return found;
    if (upstream)
        if (TElement* found = search(false))
            return found;
    return nullptr;
}

int TElement::KindCount(const std::set<ElementKind>& kinds, int limit) const {
    return CountOnPathsUp(
        this, [&kinds](const TElement* e) { return kinds.count(e->GetKind()) ? 1 : 0; }, limit);
}

int TElement::KindCount(ElementKind kind, int limit) const {
    return CountOnPathsUp(
        this, [kind](const TElement* e) { return e->GetKind() == kind ? 1 : 0; }, limit);
}

void TElement::CollectDownstream(std::vector<TElement*>& list, bool clear) {
    if (clear)
        list.clear();
    // Depth first, each element once at its first visit, the first downstream link first;
    // without recursion and with a set, so that a chain of thousands of modules costs no stack
    // and no quadratic search.
    // The list is searched while it is short; a set takes over once it is long.
    constexpr std::size_t kSearched = 32;
    std::unordered_set<const TElement*> listed;
    auto isListed = [&](const TElement* e) {
        if (listed.empty() && list.size() > kSearched)
            listed.insert(list.begin(), list.end());
        return listed.empty() ? std::find(list.begin(), list.end(), e) != list.end()
                              : listed.count(e) > 0;
    };
    // Room for a usual chain at once, instead of growing the list module by module.
    list.reserve(list.size() + 16);
    SmallStack<TElement*, 32> stack(this);
    while (!stack.Empty()) {
        TElement* e = stack.Pop();
        if (isListed(e))
            continue;
        list.push_back(e);
        if (!listed.empty())
            listed.insert(e);
        for (auto it = e->m_downstream.rbegin(); it != e->m_downstream.rend(); ++it)
            stack.Push(*it);
    }
}

void TElement::CollectChain(std::vector<TElement*>& list, bool clear) {
    TElement* head = ChainHead(true);
    (head ? head : this)->CollectDownstream(list, clear);
}

bool TElement::ApplyChainDefaults(bool force, const TElement* except) {
    std::vector<TElement*> chain;
    CollectChain(chain, true);
    bool changed = false;
    for (TElement* e : chain)
        if (e != except)
            changed = e->ApplyDefaults(force) || changed;
    return changed;
}

TFilterGUID TElement::GetFilterGuids() {
    TFilterGUID filter{"INV", "INV", "INV", "", ""};
    if (TElement* head = ChainHead(true)) {
        auto text = [head](const char* ident) {
            TVYRProperty* p = head->FindProperty(ident);
            return p ? p->GetValueAsString({}) : std::string();
        };
        filter.Country = text("CountryOrigin");
        filter.FuelTypeProduced = text("FuelTypeProduced");
        filter.FeedstockType = text("FeedstockType");
        filter.ProcessType = text("ProcessType");
    }
    return filter;
}

std::string TElement::GetCountryOfOrigin() {
    for (TElement* up : m_upstream) {
        std::string country = up->GetCountryOfOrigin();
        if (!country.empty())
            return country;
    }
    return {};
}

TVYRProperty* TElement::GetFuelTypeProperty() {
    for (TElement* up : m_upstream)
        if (TVYRProperty* p = up->GetFuelTypeProperty())
            return p;
    return nullptr;
}

// ---- Calculation

namespace {

// True when the element's figures are whole numbers: before methodology period 2.
bool RoundsFigures(TElement& element) {
    TDefVersion* version = element.GetDefaultsVersion();
    return !version || version->MethodologyPeriod() < 2;
}

} // namespace

long double TElement::RoundForPeriod(long double value) {
    return RoundsFigures(*this) ? RoundTiesEven(value) : value;
}

long double TElement::GetCombinedFactor() {
    return Product(GetAllocationFactor(), GetSecondFactor());
}

long double TElement::FollowContribution(long double value, bool rounding) {
    for (TElement* next = m_downstream.empty() ? nullptr : m_downstream.front(); next;
         next = next->m_downstream.empty() ? nullptr : next->m_downstream.front()) {
        value = Product(1.0L, next->GetAllocationFactor()) * value;
        value = Product(1.0L, next->GetSecondFactor()) * value;
        value = value / Product(1.0L, next->GetYield());
        if (rounding)
            value = RoundTiesEven(value);
    }
    return value;
}

long double TElement::ContributionToChain() {
    TDefVersion* version = GetDefaultsVersion();
    bool rounding = !version || version->MethodologyPeriod() < 2;
    long double own = GetModuleEmissions();
    return FollowContribution(rounding ? RoundTiesEven(own) : own, rounding);
}

long double TElement::ChainTotal() {
    if (const ChainFigures* remembered = RememberedChainFigures(*this))
        return remembered->total;
    return CalculateChain(*this).total;
}

long double TElement::PercentOfChain() {
    TElement* head = ChainHead(true);
    if (!head)
        return 0;
    long double total = head->ChainTotal();
    if (!(total > 0))
        return 0;
    return ContributionToChain() / total;
}

namespace {

// The total up to a module from the total up to the module before it (its first upstream),
// given what the module answers: its own emissions, yield and combined factor.
long double TotalAfter(long double own, long double yield, long double combined, bool rounds,
                       const long double* upstreamTotal) {
    long double total = own;
    if (upstreamTotal) {
        long double up = *upstreamTotal;
        if (std::fabs(yield) >= 1e-12L)
            up /= yield;
        if (up != 0)
            up = Product(up, combined);
        total += up;
    }
    return rounds ? RoundTiesEven(total) : total;
}

long double TotalAfter(TElement& element, const long double* upstreamTotal) {
    long double own = element.GetModuleEmissions();
    if (!upstreamTotal)
        return TotalAfter(own, 0, 0, RoundsFigures(element), nullptr);
    long double yield = element.GetYield();
    return TotalAfter(own, yield, element.GetCombinedFactor(), RoundsFigures(element),
                      upstreamTotal);
}

} // namespace

long double TElement::TotalUpToHere() {
    // A module with nothing upstream (a head, say) is its own total.
    if (m_upstream.empty())
        return TotalAfter(*this, nullptr);
    // From the start of the first-upstream path down to here, without recursion.
    std::vector<TElement*> path{this};
    while (!path.back()->m_upstream.empty())
        path.push_back(path.back()->m_upstream.front());
    long double total = 0;
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        total = TotalAfter(**it, it == path.rbegin() ? nullptr : &total);
    return total;
}

namespace {

TElement* FirstDownstream(const TElement* e) {
    return e->Downstream().empty() ? nullptr : e->Downstream().front();
}

// What the calculation carries through one module: its factors with a zero read as absent, and
// whether it rounds.
struct CarryStep {
    long double allocation = 1;
    long double second = 1;
    long double yield = 1;
    bool rounds = false;
};

} // namespace

ChainFigures CalculateChain(TElement& head) {
    ChainFigures figures;
    // The path is counted first, so that its figures are made in one block.
    std::size_t n = 0;
    for (TElement* next = FirstDownstream(&head); next; next = FirstDownstream(next))
        ++n;
    figures.modules.resize(n);
    // The steps of a usual chain are kept in place; a long one spills them to the heap.
    InPlaceBuffer<CarryStep, 16> stepsBuffer(n);
    CarryStep* steps = stepsBuffer.data();
    // Each module's emissions and factors, asked once.
    bool anyRounding = RoundsFigures(head);
    TElement* module = FirstDownstream(&head);
    for (std::size_t i = 0; i < n; ++i, module = FirstDownstream(module)) {
        ChainModuleFigures& f = figures.modules[i];
        f.module = module;
        f.own = module->GetModuleEmissions();
        f.allocationFactor = module->GetAllocationFactor();
        f.secondFactor = module->GetSecondFactor();
        f.yield = module->GetYield();
        steps[i] = {Product(1.0L, f.allocationFactor), Product(1.0L, f.secondFactor),
                    Product(1.0L, f.yield), RoundsFigures(*module)};
        anyRounding = anyRounding || steps[i].rounds;
    }
    auto carry = [steps](long double value, std::size_t k) {
        value = steps[k].allocation * value;
        value = steps[k].second * value;
        return value / steps[k].yield;
    };
    auto own = [&figures](std::size_t i) { return figures.modules[i].own; };
    if (!anyRounding) {
        // Every factor is linear: the contributions are carried down the path together, and
        // each module's own contribution from the end back.
        long double carried = 0;
        for (std::size_t i = 0; i < n; ++i)
            carried = (i == 0 ? 0 : carry(carried, i)) + own(i);
        figures.total = carried;
        long double factor = 1;
        for (std::size_t i = n; i-- > 0;) {
            figures.modules[i].contribution = own(i) * factor;
            factor = carry(factor, i);
        }
    } else {
        // Whole numbers after every step, as the early methodology rounds them.
        for (std::size_t i = 0; i < n; ++i) {
            long double value = steps[i].rounds ? RoundTiesEven(own(i)) : own(i);
            for (std::size_t k = i + 1; k < n; ++k) {
                value = carry(value, k);
                if (steps[i].rounds)
                    value = RoundTiesEven(value);
            }
            figures.modules[i].contribution = value;
            figures.total = RoundsFigures(head) ? RoundTiesEven(figures.total + value)
                                                : figures.total + value;
        }
    }
    // The totals up to each module follow the first upstream link, which along the path is
    // the module before (the head itself for the first), from what the modules answered above.
    long double upToHere = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ChainModuleFigures& f = figures.modules[i];
        TElement* before = i > 0 ? figures.modules[i - 1].module : &head;
        if (f.module->Upstream().front() == before) {
            if (i == 0)
                upToHere = head.TotalUpToHere();
            upToHere = TotalAfter(f.own, f.yield, Product(f.allocationFactor, f.secondFactor),
                                  steps[i].rounds, &upToHere);
        } else {
            upToHere = f.module->TotalUpToHere();
        }
        f.totalUpToHere = upToHere;
    }
    return figures;
}

// ---- Calculation passes

namespace {

// What the outermost pass of this thread remembers, and the change count it holds for: kept
// from one pass to the next (a year of chains opens one per chain), emptied at the end of each.
struct PassMemory {
    bool active = false;
    std::uint64_t changes = 0;
    std::unordered_map<const TElement*, ChainFigures> chains;
};

thread_local PassMemory t_passMemory;

// The memory of the pass in force, null outside a pass.
PassMemory* CurrentPass() {
    return t_passMemory.active ? &t_passMemory : nullptr;
}

} // namespace

ChainCalculationPass::ChainCalculationPass() : m_outermost(!t_passMemory.active) {
    if (m_outermost) {
        t_passMemory.active = true;
        t_passMemory.changes = ModelChangeCount();
    }
}

ChainCalculationPass::~ChainCalculationPass() {
    if (m_outermost) {
        t_passMemory.chains.clear();
        t_passMemory.active = false;
    }
}

const ChainFigures* RememberedChainFigures(TElement& head) {
    PassMemory* const pass = CurrentPass();
    if (!pass)
        return nullptr;
    if (pass->changes != ModelChangeCount()) {
        pass->chains.clear();
        pass->changes = ModelChangeCount();
    }
    auto found = pass->chains.find(&head);
    if (found == pass->chains.end()) {
        ChainFigures figures = CalculateChain(head);
        // Asking the modules may itself count changes (a default refreshed on the way): what
        // is remembered holds from the count after the calculation.
        if (pass->changes != ModelChangeCount()) {
            pass->chains.clear();
            pass->changes = ModelChangeCount();
        }
        found = pass->chains.emplace(&head, std::move(figures)).first;
    }
    return &found->second;
}

} // namespace quillon
