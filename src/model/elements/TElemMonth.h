#pragma once

#include "model/elements/TElement.h"
#include "util/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// A reporting period ("month") of a year. Its caption holds the period index within the year;
// it holds the modules of the fuel chains of that period and decides which defaults version
// governs them.
class TElemMonth : public TElement {
public:
    ElementKind GetKind() const override { return ElementKind::Month; }
    // "Apr 15 (2010) to May 14": the first and last day of the period.
    std::string GetNodeText() const override;
    // The parent's path, "\" and the node text.
    std::string GetPath() const override;
    // The version in force on the first day of the period (on the 15th for electricity
    // generators, whose periods start on the 1st), kept until ApplyDefaults; the newest version
    // for a month outside a year, not kept. Owned by the defaults document.
    TDefVersion* GetDefaultsVersion() const override;
    // Forgets the kept version, applies the month's own defaults without force, then those of
    // the modules: each fuel chain with the modules it feeds, then every other chain from its
    // first module on; true when anything changed.
    bool ApplyDefaults(bool force) override;
    using TElement::ApplyDefaults;

    // Reads the modules unless the project is being read for the chains of other periods only.
    bool LoadChildren(const pugi::xml_node& node, XmlFlags flags, UidList* uidMap) override;

    // The period index, the caption as a number (0 when it is not one).
    int MonthCode() const;
    // The year value of the parent year; 0 without one.
    double ParentYearValue() const;
    // The first day of the period.
    TDateTime StartDate() const;
    // The last day of the period.
    TDateTime EndDate() const;
    // The calendar year in which the period starts, in decimal.
    std::string YearOfStart() const;
    // The fuel chain modules among the children, in child order.
    void CollectFuelChains(std::vector<TElement*>& list) const;
    // The number of fuel chain modules.
    int FuelChainCount() const;
    // The n-th fuel chain module (0-based), or null.
    TElement* FuelChain(int n) const;
    // The smallest x and largest y position of the modules; 0 and 0 for an empty month.
    void DiagramExtent(int& minX, int& maxY) const;

    // While one lives, the month answers every element under it on this thread with the version
    // that governed it when the scope began, without asking the defaults document again: for a
    // pass that changes nothing deciding that version (applying the month's defaults, collecting
    // its chains' results). One begun inside another restores the outer one at its end.
    class VersionScope {
    public:
        explicit VersionScope(const TElemMonth& month);
        ~VersionScope();
        VersionScope(const VersionScope&) = delete;
        VersionScope& operator=(const VersionScope&) = delete;

    private:
        const TElemMonth* m_outerMonth;
        TDefVersion* m_outerVersion;
    };

private:
    // The kept defaults version, empty when none; GetDefaultsVersion fills it on first use.
    mutable std::string m_versionIdent;
    // The kept version as found in m_keptDefaults while its versions had m_keptVersionsStamp.
    mutable TDefVersion* m_keptVersion = nullptr;
    mutable const TDefDefaults* m_keptDefaults = nullptr;
    mutable std::uint64_t m_keptVersionsStamp = 0;
};

} // namespace quillon
