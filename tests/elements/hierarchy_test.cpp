#include "ProjectFixture.h"

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::testing;

TEST(ProjectHierarchy, MonthNodeTextsFollowTheCompanyTypeCalendar) {
    struct Case {
        int companyType;
        int yearCode;
        int monthCode;
        const char* text;
    } cases[] = {
        {1, 20100, 8, "Dec 15 (2010) to Jan 14"},  {0, 20120, 0, "Apr 15 (2012) to Apr 30"},
        {0, 20120, 12, "Apr 01 (2013) to Apr 14"}, {2, 20115, 9, "Dec 15 (2011) to Dec 31"},
        {1, 20190, 2, "Feb 01 (2019) to Feb 28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto p = MakeProject(c.companyType);
        TElemMonth* m = AddMonth(*AddYear(*p, c.yearCode), c.monthCode);
        EXPECT_EQ(m->GetNodeText(), c.text);
        EXPECT_EQ(m->GetPath(),
                  "\\" + p->Year(0)->CaptionProperty().Text() + "\\" + std::string(c.text));
    }
}

TEST(ProjectHierarchy, MonthYearOfStartCountsTheSecondPartOf2011As2012) {
    auto p = MakeProject(2);
    EXPECT_EQ(AddMonth(*AddYear(*p, 20115), 10)->YearOfStart(), "2013");
    EXPECT_EQ(AddMonth(*AddYear(*p, 20120), 0)->YearOfStart(), "2012");
}

TEST(ProjectHierarchy, DefaultsVersionOfAMonth) {
    auto defaults = CalendarDefaults();
    struct Case {
        int companyType;
        int yearCode;
        int monthCode;
        const char* version;
    } cases[] = {
        // 1 to 14 December 2011: electricity generators take the version of the 15th
        {2, 20110, 8, "20111215000000"}, {0, 20110, 8, "20111201000000"},
        {1, 20110, 7, "20080415000000"}, {1, 20115, 8, "20111215000000"},
        {3, 20190, 1, "20190101000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        auto p = MakeProject(c.companyType, c.companyType == 3 ? 1 : 0, defaults.get());
        TElemMonth* m = AddMonth(*AddYear(*p, c.yearCode), c.monthCode);
        ASSERT_NE(m->GetDefaultsVersion(), nullptr);
        EXPECT_EQ(m->GetDefaultsVersion()->Ident(), c.version);
    }
}

TEST(ProjectHierarchy, MonthKeepsItsVersionUntilItAppliesDefaults) {
    auto defaults = CalendarDefaults();
    auto p = MakeProject(2, 0, defaults.get());
    TElemMonth* m = AddMonth(*AddYear(*p, 20110), 8);
    EXPECT_EQ(m->GetDefaultsVersion()->Ident(), "20111215000000");
    p->CompanyType().SetValueAsInteger(0);
    EXPECT_EQ(m->GetDefaultsVersion()->Ident(), "20111215000000");
    m->ApplyDefaults(false);
    EXPECT_EQ(m->GetDefaultsVersion()->Ident(), "20111201000000");

    // A month outside any year takes the newest version and keeps nothing.
    auto loose = TElement::CreateRoot<TElemMonth>(DefaultsMode::None);
    EXPECT_EQ(loose->GetDefaultsVersion(), nullptr);
    loose->SetDefaultsDocument(defaults.get());
    EXPECT_EQ(loose->GetDefaultsVersion()->Ident(), "20190101000000");
    // A replaced defaults document is found again by the version's identifier.
    auto replacement = CalendarDefaults();
    p->SetDefaultsDocument(replacement.get());
    defaults.reset();
    EXPECT_EQ(m->GetDefaultsVersion()->Ident(), "20111201000000");
    // The version the month answered with while applying its defaults ends with the
    // application: what it answers after is a version of the document it has now.
    m->ApplyDefaults(false);
    auto third = CalendarDefaults();
    p->SetDefaultsDocument(third.get());
    EXPECT_EQ(m->GetDefaultsVersion(), third->Versions().VersionByIdent("20111201000000"));
}

TEST(ProjectHierarchy, AVersionScopeAnswersItsMonthUntilItEnds) {
    auto defaults = CalendarDefaults();
    auto p = MakeProject(0, 0, defaults.get());
    TElemYear* year = AddYear(*p, 20110);
    TElemMonth* december = AddMonth(*year, 8);
    TElemMonth* july = AddMonth(*year, 3);
    TDefVersion* decemberVersion = december->GetDefaultsVersion();
    TDefVersion* julyVersion = july->GetDefaultsVersion();
    ASSERT_NE(decemberVersion, julyVersion);
    auto replacement = CalendarDefaults();
    {
        const TElemMonth::VersionScope outer(*december);
        p->SetDefaultsDocument(replacement.get());
        // Inside the scope the month answers the version it had when the scope began; other
        // months, and a scope of another month begun inside it, answer for themselves.
        EXPECT_EQ(december->GetDefaultsVersion(), decemberVersion);
        EXPECT_NE(july->GetDefaultsVersion(), julyVersion);
        {
            const TElemMonth::VersionScope inner(*july);
            EXPECT_EQ(july->GetDefaultsVersion()->Ident(), julyVersion->Ident());
        }
        EXPECT_EQ(december->GetDefaultsVersion(), decemberVersion);
    }
    // Once it ends, the month finds its version in the document it has now.
    EXPECT_EQ(december->GetDefaultsVersion(),
              replacement->Versions().VersionByIdent(decemberVersion->Ident()));
}

TEST(ProjectHierarchy, YearLabels) {
    struct Case {
        double year;
        int scheme;
        const char* label;
    } cases[] = {
        {2019, 0, "2019"},
        {2018, 0, "Year 11: 15 April 2018 - 31 December 2018"},
        {2015, 1, "2015"},
        {2011.5, 1, "2012"},
        {2012, 0, "Year 5: 15 April 2012 - 14 April 2013 (RED-compliant methodology)"},
        {2011.5, 0, "Year 4.5: 15 December 2011 - 14 April 2012 (RED-compliant methodology)"},
        {2011, 0,
         "Year 4.0: 14 April 2011 - 14 December 2011 ('RED-ready methodology' as described in C&S "
         "Technical Guidance Year 3 & 4)"},
        {2010, 0,
         "Year 3: 15 April 2010 - 14 April 2011 ('RED-ready methodology' as described in C&S "
         "Technical Guidance Year 3 & 4)"},
        {2008, 0,
         "Year 1: 15 April 2008 - 14 April 2009 (ZOLT methodology as described in C&S Technical "
         "Guidance Year 1 & 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(YearLabel(c.year, SchemeOfNumber(c.scheme)), c.label);
    }
}

TEST(ProjectHierarchy, YearCodeOfDate) {
    struct Case {
        int y, m, d, scheme, code;
    } cases[] = {
        {2012, 1, 10, 0, 20115}, {2011, 12, 1, 0, 20115}, {2011, 11, 30, 0, 20110},
        {2011, 4, 1, 0, 20110},  {2018, 1, 10, 0, 20170}, {2018, 4, 10, 0, 20180},
        {2019, 1, 10, 0, 20190}, {2012, 1, 10, 1, 20120}, {2011, 1, 10, 0, 20100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(YearCodeOfDate(EncodeDate(c.y, c.m, c.d), c.scheme), c.code);
    }
    int fallback = YearCodeOfDate(0, 1);
    EXPECT_GT(fallback, 20000);
    EXPECT_EQ(fallback % 10, 0);
}

TEST(ProjectHierarchy, ProposedYearAndMonthCodes) {
    auto p = MakeProject(0);
    EXPECT_EQ(p->NextYearCode(2026), 20260);
    struct Case {
        int last, next;
    } years[] = {{20110, 20115}, {20115, 20120}, {20120, 20130}, {20190, 20200}};
    for (const auto& c : years) {
        SCOPED_TRACE(c.last);
        AddYear(*p, c.last);
        EXPECT_EQ(p->NextYearCode(2026), c.next);
    }

    struct MonthCase {
        int companyType;
        int yearCode;
        std::vector<int> codes;
        int next;
    } months[] = {
        {0, 20120, {0, 1, 2, 4}, 3},
        {0, 20120, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0},
        {1, 20115, {}, 8},
        {0, 20120, {2, 0, 1}, 0},
        {0, 20120, {0, 2, 1}, 1},
        // calendar-month years number their months from 1
        {1, 20190, {1, 2, 3}, 4},
        {3, 20150, {}, 1},
    };
    for (const auto& c : months) {
        SCOPED_TRACE(std::to_string(c.yearCode) + " " + std::to_string(c.next));
        auto q = MakeProject(c.companyType, c.companyType == 3 ? 1 : 0);
        TElemYear* y = AddYear(*q, c.yearCode);
        for (int code : c.codes)
            AddMonth(*y, code);
        EXPECT_EQ(y->NextFreeMonthCode(), c.next);
    }
}

TEST(ProjectHierarchy, FindingMonthsAndTheirChains) {
    auto p = MakeProject(0);
    TElemYear* y = AddYear(*p, 20120);
    TElemMonth* m3 = AddMonth(*y, 3);
    TElemMonth* m4 = AddMonth(*y, 4);
    m4->CaptionProperty().SetValueAsString(" 04", {});
    TElement::CreateIn<UnitModule>(*m3, DefaultsMode::None);

    std::string text;
    EXPECT_FALSE(p->CheckMonthHasChains(20120, 5, text));
    EXPECT_EQ(text, "selected month not found");
    EXPECT_FALSE(p->CheckMonthHasChains(20120, 3, text));
    EXPECT_EQ(text, "no fuel chains defined for this month");

    auto* head = TElement::CreateIn<TestHead>(*m3, DefaultsMode::None);
    EXPECT_TRUE(p->CheckMonthHasChains(20120, 3, text));
    std::vector<TElement*> chains;
    p->CollectMonthChains(20120, 3, chains);
    EXPECT_EQ(chains, std::vector<TElement*>{head});
    EXPECT_EQ(m3->FuelChain(0), head);
    EXPECT_EQ(m3->FuelChain(1), nullptr);

    // The caption is compared as text by one finder and as a number by the other.
    EXPECT_EQ(p->FindMonth(20120, 4), nullptr);
    EXPECT_EQ(p->FindMonthByCodes(20120, 4), m4);
    EXPECT_EQ(p->FindMonth(20120, 3), m3);
    EXPECT_EQ(p->FindYear(20130), nullptr);
}

TEST(ProjectHierarchy, PeriodRangeSkipsYearsWithoutMonths) {
    auto p = MakeProject(0);
    double first = 0, last = 0;
    int firstMonth = -1, lastMonth = -1;
    EXPECT_FALSE(p->PeriodRange(first, last, firstMonth, lastMonth));
    AddYear(*p, 20100);
    TElemYear* a = AddYear(*p, 20115);
    AddMonth(*a, 9);
    AddMonth(*a, 13);
    AddYear(*p, 20120);
    TElemYear* b = AddYear(*p, 20130);
    AddMonth(*b, 5);
    AddMonth(*b, 2);
    AddYear(*p, 20140);
    ASSERT_TRUE(p->PeriodRange(first, last, firstMonth, lastMonth));
    EXPECT_EQ(first, 2011.5);
    EXPECT_EQ(firstMonth, 9);
    EXPECT_EQ(last, 2013);
    EXPECT_EQ(lastMonth, 2);
}

TEST(ProjectHierarchy, SortingYearsByCaptionAndMonthsByCode) {
    auto p = MakeProject(0);
    AddYear(*p, 20120);
    TElemYear* y = AddYear(*p, 20115);
    AddYear(*p, 20110);
    for (int code : {10, 9, 12})
        AddMonth(*y, code);
    p->SortChildren();
    y->SortChildren();
    EXPECT_EQ(p->Year(0)->YearCode(), 20110);
    EXPECT_EQ(p->Year(1)->YearCode(), 20115);
    EXPECT_EQ(p->Year(2)->YearCode(), 20120);
    EXPECT_EQ(y->Month(0)->MonthCode(), 9);
    EXPECT_EQ(y->Month(2)->MonthCode(), 12);
    EXPECT_EQ(y->GetNodeText(), "Year 2011.5: ");
}

namespace {

// A module that records the order in which modules apply their defaults.
class RecordingModule : public TElement {
public:
    ElementKind GetKind() const override { return kind; }
    bool ApplyDefaults(bool force) override {
        log->push_back(CaptionProperty().Text());
        return TElement::ApplyDefaults(force);
    }
    using TElement::ApplyDefaults;
    ElementKind kind = ElementKind::FeedstockTrans;
    std::vector<std::string>* log = nullptr;
};

} // namespace

TEST(ProjectHierarchy, MonthAppliesDefaultsChainByChainFromTheFuelChain) {
    auto p = MakeProject(0);
    TElemMonth* m = AddMonth(*AddYear(*p, 20120), 1);
    std::vector<std::string> log;
    auto add = [&](const char* name, ElementKind kind) {
        auto* e = TElement::CreateIn<RecordingModule>(*m, DefaultsMode::None);
        e->kind = kind;
        e->log = &log;
        e->CaptionProperty().SetValueAsString(name, {});
        return e;
    };
    // Children in an order that differs from the order of the chains.
    auto* depot = add("depot", ElementKind::BlendingDepot);
    auto* crop = add("crop", ElementKind::CropProduction1);
    auto* loose = add("loose", ElementKind::FeedstockTrans);
    auto* head = add("head", ElementKind::FuelChain1);
    auto* plant = add("plant", ElementKind::Conversion1);
    ASSERT_TRUE(head->Link(crop));
    ASSERT_TRUE(crop->Link(plant));
    ASSERT_TRUE(loose->Link(depot));
    m->ApplyDefaults(false);
    EXPECT_EQ(log, (std::vector<std::string>{"head", "crop", "plant", "loose", "depot"}));
}

TEST(ProjectHierarchy, PasswordAndCompanyType) {
    auto p = MakeProject(-1);
    EXPECT_EQ(p->CompanyTypeValue(), kCompanyTypeUnset);
    EXPECT_EQ(p->GetPropertyText("CompanyType", false), "127");
    p->CompanyType().SetValueAsInteger(7);
    EXPECT_EQ(p->CompanyTypeValue(), kCompanyTypeUnset);
    p->CompanyType().SetValueAsInteger(3);
    EXPECT_EQ(p->CompanyTypeValue(), 3);

    p->ClearModified();
    p->SetPassword("");
    EXPECT_FALSE(p->Modified());
    p->SetPassword("secret");
    EXPECT_TRUE(p->Modified());
    EXPECT_EQ(p->GetNodeText(), "General information");
    EXPECT_FALSE(p->CreationDate().IsDefault());
    EXPECT_EQ(p->CreationDate().GetValueAsFloat(), p->LastModificationDate().GetValueAsFloat());
}
