#include "model/elements/TElemProject.h"

#include "defaults/Defaults.h"
#include "model/elements/ElementKinds.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemYear.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRString.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <mutex>

namespace quillon {

void RegisterProjectClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterElementClass(ElementKind::Project, [] { return std::make_unique<TElemProject>(); });
        RegisterElementClass(ElementKind::Year, [] { return std::make_unique<TElemYear>(); });
        RegisterElementClass(ElementKind::Month, [] { return std::make_unique<TElemMonth>(); });
    });
}

TElemProject* ProjectOf(TElement& element) {
    return dynamic_cast<TElemProject*>(element.Root());
}

const TElemProject* ProjectOf(const TElement& element) {
    return dynamic_cast<const TElemProject*>(element.Root());
}

std::unique_ptr<TElemProject> MakeNewProject(SchemeCode scheme) {
    auto project = TElement::CreateRoot<TElemProject>(DefaultsMode::None);
    project->CaptionProperty().SetValueAsString("My project name", {});
    project->SetScheme(scheme);
    project->CompanyType().SetValueAsInteger(CompanyTypeNumber(NewProjectCompanyType(scheme)));
    return project;
}

ReportingCalendar CalendarOf(const TElement& element) {
    const TElemProject* project = ProjectOf(element);
    return project ? project->Calendar() : ReportingCalendar();
}

TElemProject::TElemProject() = default;

void TElemProject::CreateProperties() {
    Add<TVYRString>("Address", "CompanyAddress");
    Add<TVYRString>("City", "CompanyCity");
    Add<TVYRString>("Contact", "CompanyContact");
    Add<TVYRString>("Country", "CompanyCountry");
    Add<TVYRString>("Email", "CompanyEmail");
    Add<TVYRString>("Company name", "CompanyName");
    Add<TVYRString>("Phone", "CompanyPhone");
    m_companyType = Add<TVYRInteger>("", "CompanyType", -1);
    Add<TVYRString>("Zip code", "CompanyZip");
    Add<TvyrCountry>("Feedstock country of origin", "CountryOrigin");
    Add<TvyrFuelTypeProduced>("Biofuel type", "FuelTypeProduced");
    m_creationDate = Add<TVYRfloat>("Creation date", "CreationDate", 3);
    m_lastModificationDate = Add<TVYRfloat>("Last modification date", "LastModificationDate", 3);
}

void TElemProject::AfterCreate() {
    TDateTime now = Now();
    m_creationDate->SetValueAsFloat(now);
    m_lastModificationDate->SetValueAsFloat(now);
}

CompanyTypeCode TElemProject::GetCompanyType() const {
    return CompanyTypeOfNumber(m_companyType->Value());
}

int TElemProject::CompanyTypeValue() const {
    int type = m_companyType->Value();
    return type >= 0 && type <= 3 ? type : kCompanyTypeUnset;
}

TDefVersion* TElemProject::GetDefaultsVersion() const {
    TDefDefaults* defaults = DefaultsDocument();
    return defaults ? defaults->Versions().VersionForDate(0) : nullptr;
}

int TElemProject::CompareChildren(int i, int j) const {
    return CompareText(Child(i)->CaptionProperty().Text(), Child(j)->CaptionProperty().Text());
}

bool TElemProject::LoadPropertiesFromXml(const pugi::xml_node& node, XmlFlags flags) {
    TElement::LoadPropertiesFromXml(node, flags);
    if (flags == 1)
        if (pugi::xml_node info = ChildNoCase(node, "GeneralInfo"))
            TElement::LoadPropertiesFromXml(info, flags);
    return true;
}

void TElemProject::SetPassword(const std::string& password) {
    if (password != m_password) {
        m_password = password;
        SetModified();
    }
}

TElemYear* TElemProject::Year(int i) const {
    return dynamic_cast<TElemYear*>(Child(i));
}

TElemYear* TElemProject::FindYear(int yearCode) const {
    for (int i = 0; i < ChildCount(); ++i)
        if (TElemYear* y = Year(i); y && y->YearCode() == yearCode)
            return y;
    return nullptr;
}

TElemMonth* TElemProject::FindMonth(int yearCode, int monthCode) const {
    TElemYear* year = FindYear(yearCode);
    return year ? year->FindMonthByCode(monthCode) : nullptr;
}

TElemMonth* TElemProject::FindMonthByCodes(int yearCode, int monthCode) const {
    TElemYear* year = FindYear(yearCode);
    if (!year)
        return nullptr;
    for (int i = 0; i < year->ChildCount(); ++i) {
        TElemMonth* m = year->Month(i);
        long long code;
        std::string spare;
        if (m && TryParseInt(TrimmedView(m->CaptionProperty().TextView(spare)), code) &&
            code == monthCode)
            return m;
    }
    return nullptr;
}

int TElemProject::NextYearCode(int currentYear) const {
    const TElemYear* last = ChildCount() > 0 ? Year(ChildCount() - 1) : nullptr;
    if (!last)
        return currentYear * 10;
    int code = last->YearCode();
    if (code == 20110)
        return kLate2011YearCode;
    if (code == kLate2011YearCode)
        return 20120;
    return code + 10;
}

int TElemProject::NextYearCode() const {
    return NextYearCode(DecodeDateTime(Now()).year);
}

bool TElemProject::CheckMonthHasChains(int yearCode, int monthCode, std::string& text) const {
    TElemMonth* month = FindMonthByCodes(yearCode, monthCode);
    if (!month) {
        text = "selected month not found";
        return false;
    }
    if (month->FuelChainCount() == 0) {
        text = "no fuel chains defined for this month";
        return false;
    }
    text.clear();
    return true;
}

void TElemProject::CollectMonthChains(int yearCode, int monthCode,
                                      std::vector<TElement*>& list) const {
    if (TElemMonth* month = FindMonthByCodes(yearCode, monthCode))
        for (int i = 0; i < month->ChildCount(); ++i)
            if (IsChainHeadKind(month->Child(i)->GetKind()))
                list.push_back(month->Child(i));
}

bool TElemProject::PeriodRange(double& firstYear, double& lastYear, int& firstMonth,
                               int& lastMonth) const {
    bool found = false;
    for (int i = 0; i < ChildCount(); ++i) {
        TElemYear* y = Year(i);
        if (!y || y->ChildCount() == 0)
            continue;
        TElemMonth* first = y->Month(0);
        TElemMonth* last = y->Month(y->ChildCount() - 1);
        if (!found) {
            firstYear = y->YearValue();
            firstMonth = first ? first->MonthCode() : 0;
            found = true;
        }
        lastYear = y->YearValue();
        lastMonth = last ? last->MonthCode() : 0;
    }
    return found;
}

} // namespace quillon
