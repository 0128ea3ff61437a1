#include "TestModules.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>

using namespace quillon;
using namespace quillon::testing;

namespace {

struct Tree {
    std::unique_ptr<TElement> root = TElement::CreateRoot<TElement>(DefaultsMode::None);
};

// Writes the children of root under a "doc" node and reads them into a fresh root, resolving
// the links as the project reader does.
std::unique_ptr<TElement> RoundTrip(TElement& root, pugi::xml_document& doc) {
    pugi::xml_node top = doc.append_child("doc");
    for (int i = 0; i < root.ChildCount(); ++i)
        root.Child(i)->SaveToXml(top, 0, nullptr);
    auto copy = TElement::CreateRoot<TElement>(DefaultsMode::None);
    for (pugi::xml_node n : top.children())
        if (TElement* e = TElement::CreateByName(n.name(), *copy, DefaultsMode::None))
            e->LoadFromXml(n, 0, nullptr);
    UidList uids;
    copy->CollectUids(uids);
    copy->ResolveLinks(uids);
    copy->AfterLinks(uids);
    return copy;
}

std::vector<std::string> AttributeNames(const pugi::xml_node& n) {
    std::vector<std::string> names;
    for (pugi::xml_attribute a : n.attributes())
        names.push_back(a.name());
    return names;
}

} // namespace

TEST(ElementXml, ModuleAttributesInOrderAndLinksRoundTrip) {
    RegisterTestClasses();
    Tree t;
    auto* f = TElement::CreateIn<TestHead>(*t.root, DefaultsMode::None);
    auto* c = TElement::CreateIn<TestModule>(*t.root, DefaultsMode::None);
    auto* d = TElement::CreateIn<TestModule>(*t.root, DefaultsMode::None);
    c->note->SetValueAsString("wet year", {});
    c->CaptionProperty().SetValueAsString("Wheat field", {});
    c->XPos().SetValueAsInteger(100);
    ASSERT_TRUE(f->Link(c));
    ASSERT_TRUE(c->Link(d));

    pugi::xml_document doc;
    pugi::xml_node top = doc.append_child("doc");
    pugi::xml_node written = c->SaveToXml(top, 0, nullptr);
    EXPECT_STREQ(written.name(), "CropProduction1");
    EXPECT_EQ(AttributeNames(written), (std::vector<std::string>{"UID", "Note", "Caption", "xPos",
                                                                 "linkedto", "defaultversion"}));
    EXPECT_EQ(written.attribute("UID").value(), c->UID());
    EXPECT_EQ(c->UID().size(), 36u);
    EXPECT_EQ(written.attribute("linkedto").value(), d->UID());
    // A module without links still carries an empty "linkedto".
    EXPECT_STREQ(d->SaveToXml(top, 0, nullptr).attribute("linkedto").value(), "");

    pugi::xml_document again;
    auto copy = RoundTrip(*t.root, again);
    ASSERT_EQ(copy->ChildCount(), 3);
    TElement* c2 = copy->Child(1);
    EXPECT_EQ(c2->UID(), c->UID());
    EXPECT_EQ(c2->FindProperty("note")->GetValueAsString({}), "wet year");
    EXPECT_EQ(c2->Upstream(), (std::vector<TElement*>{copy->Child(0)}));
    EXPECT_EQ(c2->Downstream(), (std::vector<TElement*>{copy->Child(2)}));
    EXPECT_FALSE(c2->FindProperty("CropYield")->IsDefault() == false);
}

TEST(ElementXml, UnknownLinksAreDroppedAndUnplacedModulesPlaced) {
    RegisterTestClasses();
    pugi::xml_document doc;
    ParseXmlText(R"(<doc>
<Conversion1 UID="EEEE" linkedto="CCCC"/>
<CropProduction1 UID="AAAA" xPos="100" yPos="40" linkedto="BBBB,GONE,bbbb,CCCC"/>
<Conversion1 UID="bbbb"/>
<Conversion1 UID="CCCC" xPos="7"/>
<Nonsense UID="DDDD"/>
</doc>)",
                 doc);
    auto root = TElement::CreateRoot<TElement>(DefaultsMode::None);
    bool ok = root->LoadChildren(doc.child("doc"), 0, nullptr);
    EXPECT_TRUE(ok);
    ASSERT_EQ(root->ChildCount(), 4);
    UidList uids;
    root->CollectUids(uids);
    root->ResolveLinks(uids);
    TElement* a = root->Child(1);
    TElement* b = root->Child(2);
    TElement* c = root->Child(3);
    EXPECT_EQ(a->LinkedTo().Text(), "bbbb");
    EXPECT_EQ(a->Downstream(), (std::vector<TElement*>{b}));
    // One column to the right: a block and two grid steps.
    EXPECT_EQ(b->XPos().Value(), 100 + 75 + 2 * 25);
    EXPECT_EQ(b->YPos().Value(), 40);
    // A refused link still places the module, but only where it has no position.
    EXPECT_EQ(c->XPos().Value(), 7);
    EXPECT_EQ(c->YPos().Value(), 40);
}

TEST(ElementXml, UidMapKeepsNewUidsAndLinkFilterDropsOutsideLinks) {
    RegisterTestClasses();
    Tree t;
    auto* a = TElement::CreateIn<TestModule>(*t.root, DefaultsMode::None);
    auto* b = TElement::CreateIn<TestModule>(*t.root, DefaultsMode::None);
    auto* outside = TElement::CreateIn<TestModule>(*t.root, DefaultsMode::None);
    ASSERT_TRUE(a->Link(b));
    ASSERT_TRUE(a->Link(outside));
    std::vector<std::string> filter{a->UID() + "=" + b->UID()};

    pugi::xml_document doc;
    pugi::xml_node top = doc.append_child("vyrclipboard");
    pugi::xml_node na = a->SaveToXml(top, 0, &filter);
    b->SaveToXml(top, 0, &filter);
    EXPECT_EQ(std::string(na.attribute("linkedto").value()), b->UID());
    // The filter lasts for the write only.
    EXPECT_EQ(a->LinkedTo().Text(), b->UID() + "," + outside->UID());

    // Pasting: new UIDs, links resolved through the map of stored UIDs.
    auto paste = TElement::CreateRoot<TElement>(DefaultsMode::None);
    UidList map;
    paste->LoadChildren(top, 0, &map);
    paste->ResolveLinks(map);
    ASSERT_EQ(paste->ChildCount(), 2);
    EXPECT_NE(paste->Child(0)->UID(), a->UID());
    EXPECT_EQ(paste->Child(0)->Downstream(), (std::vector<TElement*>{paste->Child(1)}));
    EXPECT_EQ(map.Find(a->UID()), paste->Child(0));
}

TEST(ElementXml, ArraysWrittenOnlyWhenActualOrCalculated) {
    RegisterTestClasses();
    Tree t;
    auto* m = TElement::CreateIn<TestModule>(*t.root, DefaultsMode::None);
    m->fertilisers->ApplyDefaultRows("FertType,FertAmount|N,180", true, "", "", "");
    pugi::xml_document doc;
    pugi::xml_node n = m->SaveToXml(doc.append_child("doc"), 0, nullptr);
    EXPECT_FALSE(n.child("prop"));

    struct Case {
        bool calculated;
        const char* marker;
    } cases[] = {{true, "1"}, {false, "0"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.marker);
        m->fertilisers->IsDefault = false;
        m->fertilisers->IsCalcDefault = k.calculated;
        m->fertilisers->Row(0)->FindProperty("FertType")->SetValueAsString("N", {});
        m->fertilisers->Row(0)->FindProperty("FertAmount")->SetValueAsFloat(95.5L);
        pugi::xml_document d;
        pugi::xml_node w = m->SaveToXml(d.append_child("doc"), 0, nullptr);
        pugi::xml_node array = w.child("prop").child("Fertilisers");
        ASSERT_TRUE(array);
        EXPECT_STREQ(array.attribute("isCalcDefault").value(), k.marker);
        auto copy = RoundTrip(*t.root, d);
        auto* m2 = static_cast<TestModule*>(copy->Child(0));
        EXPECT_FALSE(m2->fertilisers->IsDefault);
        EXPECT_EQ(m2->fertilisers->IsCalcDefault, k.calculated);
        ASSERT_EQ(m2->fertilisers->Count(), 1);
        EXPECT_EQ(m2->fertilisers->GetCellText(0, "FertType", true), "N");
        EXPECT_EQ(m2->fertilisers->Row(0)->FindProperty("FertAmount")->GetValueAsFloat(), 95.5L);
    }
}

TEST(ElementXml, NewElementsTakeDistinctRandomGuids) {
    RegisterTestClasses();
    Tree t;
    auto* a = TElement::CreateIn<TestModule>(*t.root, DefaultsMode::None);
    auto* b = TElement::CreateIn<TestModule>(*t.root, DefaultsMode::None);
    EXPECT_NE(a->UID(), b->UID());
    for (const std::string& uid : {a->UID(), b->UID()}) {
        ASSERT_EQ(uid.size(), 36u) << uid;
        for (std::size_t i = 0; i < uid.size(); ++i) {
            if (i == 8 || i == 13 || i == 18 || i == 23)
                EXPECT_EQ(uid[i], '-') << uid;
            else
                EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(uid[i])) ||
                            (uid[i] >= 'A' && uid[i] <= 'F'))
                    << uid;
        }
        // A random GUID: version 4, variant 10xx.
        EXPECT_EQ(uid[14], '4') << uid;
        EXPECT_NE(std::string("89AB").find(uid[19]), std::string::npos) << uid;
    }
}

TEST(ElementXml, StoredLinksResolveWithoutRegardToCaseOrBlanks) {
    RegisterTestClasses();
    pugi::xml_document doc;
    ParseXmlText("<doc><CropProduction1 UID=\"AB-1\" linkedto=\" cd-2 ,EF-3,,unknown, \"/>"
                 "<CropProduction1 UID=\"CD-2\" linkedto=\"\"/>"
                 "<CropProduction1 UID=\"ef-3\"/></doc>",
                 doc);
    auto root = TElement::CreateRoot<TElement>(DefaultsMode::None);
    for (pugi::xml_node n : doc.document_element().children())
        TElement::CreateByName(n.name(), *root, DefaultsMode::None)->LoadFromXml(n, 0, nullptr);
    UidList uids;
    root->CollectUids(uids);
    root->ResolveLinks(uids);
    EXPECT_EQ(root->Child(0)->Downstream(),
              (std::vector<TElement*>{root->Child(1), root->Child(2)}));
    // The links are written back as the UIDs of the elements found.
    EXPECT_EQ(root->Child(0)->LinkedTo().Text(), "CD-2,ef-3");
    EXPECT_TRUE(root->Child(1)->Downstream().empty());
}

TEST(ElementXml, ElementsReadWithoutAUidMakeDistinctOnesAndKeepGivenOnes) {
    RegisterTestClasses();
    pugi::xml_document doc;
    ParseXmlText("<doc><CropProduction1/><CropProduction1 UID=\"\"/><cropproduction1 uid=\"x-1\"/>"
                 "</doc>",
                 doc);
    auto root = TElement::CreateRoot<TElement>(DefaultsMode::None);
    ASSERT_TRUE(root->LoadChildren(doc.document_element(), 0, nullptr));
    ASSERT_EQ(root->ChildCount(), 3);
    EXPECT_EQ(root->Child(0)->UID().size(), 36u);
    EXPECT_EQ(root->Child(1)->UID().size(), 36u);
    EXPECT_NE(root->Child(0)->UID(), root->Child(1)->UID());
    EXPECT_EQ(root->Child(2)->UID(), "x-1");

    // A paste keeps none of the stored UIDs.
    auto paste = TElement::CreateRoot<TElement>(DefaultsMode::None);
    UidList map;
    ASSERT_TRUE(paste->LoadChildren(doc.document_element(), 0, &map));
    ASSERT_EQ(paste->ChildCount(), 3);
    EXPECT_EQ(paste->Child(2)->UID().size(), 36u);
    EXPECT_EQ(map.Find("X-1"), paste->Child(2));
}

TEST(UidListTest, FindsTheFirstElementOfEachUidWithoutRegardToCase) {
    // Elements only serve as distinct addresses here.
    std::vector<TElement*> elements(3000);
    for (std::size_t i = 0; i < elements.size(); ++i)
        elements[i] = reinterpret_cast<TElement*>(static_cast<std::uintptr_t>(16 * (i + 1)));
    UidList list;
    for (std::size_t i = 0; i < elements.size(); ++i)
        list.Add("guid-" + std::to_string(i) + "-abc", elements[i]);
    list.Add("GUID-7-ABC", elements[0]);
    list.Add("", elements[1]);
    EXPECT_EQ(list.size(), elements.size() + 2);
    EXPECT_EQ(list.Items()[elements.size()].first, "GUID-7-ABC");
    for (std::size_t i = 0; i < elements.size(); ++i)
        ASSERT_EQ(list.Find("GUID-" + std::to_string(i) + "-Abc"), elements[i]) << i;
    EXPECT_EQ(list.Find(""), elements[1]);
    EXPECT_EQ(list.Find("guid-3000-abc"), nullptr);
    EXPECT_EQ(list.Find("guid-7-ab"), nullptr);
    EXPECT_EQ(UidList().Find("guid-1-abc"), nullptr);
}

TEST(ElementXml, EachStoredNameReachesItsPropertyWhateverTheElementsBeforeListed) {
    // One element after another of the same class, so that each reads what the ones before
    // listed in another order, spelling or set of names.
    struct Case {
        const char* what;
        const char* xml;
        const char* note;    // "" when left default
        const char* caption; // "" when left default
        long double yield;   // -1 when left default
    };
    const Case cases[] = {
        {"class order", "<CropProduction1 UID=\"u\" CropYield=\"1.5\" Note=\"a\" Caption=\"c1\"/>",
         "a", "c1", 1.5L},
        {"the same names again", "<CropProduction1 UID=\"u\" CropYield=\"2\" Note=\"b\" Caption=\"c2\"/>",
         "b", "c2", 2},
        {"reversed", "<CropProduction1 Caption=\"c3\" Note=\"c\" CropYield=\"3.5\" UID=\"u\"/>", "c",
         "c3", 3.5L},
        {"one left out", "<CropProduction1 UID=\"u\" CropYield=\"4\" Caption=\"c4\"/>", "", "c4", 4},
        {"unknown names between", "<CropProduction1 Bogus=\"1\" Note=\"d\" Other=\"x\" CropYield=\"5\"/>",
         "d", "", 5},
        {"unknown names where known ones stood",
         "<CropProduction1 Bogus=\"1\" Other=\"d\" Caption=\"c6\"/>", "", "c6", -1},
        {"other letter case", "<CropProduction1 cropyield=\"7\" NOTE=\"e\" caption=\"c7\"/>", "e", "c7",
         7},
        {"class spelling after the other case",
         "<CropProduction1 CropYield=\"8\" Note=\"f\" Caption=\"c8\"/>", "f", "c8", 8},
        {"repeated: the last value counts",
         "<CropProduction1 Note=\"g\"><prop><Note>h</Note><CropYield>9</CropYield>"
         "<note>i</note></prop></CropProduction1>",
         "i", "", 9},
        {"children in another order",
         "<CropProduction1><prop><Caption>c10</Caption><Bogus>1</Bogus><Note>j</Note></prop>"
         "</CropProduction1>",
         "j", "c10", -1},
    };
    RegisterTestClasses();
    auto root = TElement::CreateRoot<TElement>(DefaultsMode::None);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pugi::xml_document doc;
        ParseXmlText(c.xml, doc);
        auto* m = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
        m->LoadPropertiesFromXml(doc.document_element(), 0);
        EXPECT_EQ(m->note->Text(), c.note);
        EXPECT_EQ(m->note->IsDefault(), *c.note == '\0');
        EXPECT_EQ(m->CaptionProperty().IsDefault(), *c.caption == '\0');
        if (*c.caption) {
            EXPECT_EQ(m->CaptionProperty().Text(), c.caption);
        }
        EXPECT_EQ(m->yield->IsDefault(), c.yield < 0);
        if (c.yield >= 0) {
            EXPECT_EQ(m->yield->Value(), c.yield);
        }
    }

    // An element of the class that made a property more finds it by its own properties, also
    // where the elements before found nothing by that name.
    pugi::xml_document doc;
    ParseXmlText("<CropProduction1 Bogus=\"k\" Other=\"x\" Caption=\"c11\"/>", doc);
    auto* extended = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    auto* bogus = extended->Add<TVYRString>("Bogus", "Bogus");
    extended->LoadPropertiesFromXml(doc.document_element(), 0);
    EXPECT_EQ(bogus->Text(), "k");
    EXPECT_EQ(extended->CaptionProperty().Text(), "c11");
    // And the next element of the plain class still finds nothing by it.
    auto* plain = TElement::CreateIn<TestModule>(*root, DefaultsMode::None);
    plain->LoadPropertiesFromXml(doc.document_element(), 0);
    EXPECT_EQ(plain->FindProperty("Bogus"), nullptr);
    EXPECT_EQ(plain->CaptionProperty().Text(), "c11");
}

TEST(ElementXml, ChildNamesFindTheirKindsWhateverTheOrderAndCaseTheyRepeatIn) {
    // Names repeated in turns, in other letter cases, with "prop" and unknown names between:
    // each child is of the kind its own name tells.
    RegisterTestClasses();
    struct Case {
        const char* name;
        std::optional<ElementKind> kind; // none: not read as an element
    };
    std::vector<Case> cases;
    const Case round[] = {
        {"FuelChain1", ElementKind::FuelChain1},
        {"CropProduction1", ElementKind::CropProduction1},
        {"prop", std::nullopt},
        {"Conversion1", ElementKind::Conversion1},
        {"Bogus", std::nullopt},
    };
    for (int turn = 0; turn < 3; ++turn)
        cases.insert(cases.end(), std::begin(round), std::end(round));
    const Case others[] = {
        {"Conversion1", ElementKind::Conversion1},         {"CropProduction1", ElementKind::CropProduction1},
        {"CROPPRODUCTION1", ElementKind::CropProduction1}, {"PROP", std::nullopt},
        {"conversion1", ElementKind::Conversion1},         {"FuelChain1", ElementKind::FuelChain1},
        {"fuelchain1", ElementKind::FuelChain1},           {"FuelChain1", ElementKind::FuelChain1},
    };
    cases.insert(cases.end(), std::begin(others), std::end(others));
    // More names than are remembered, then the first ones again.
    std::vector<std::string> bogus;
    for (int i = 0; i < 20; ++i)
        bogus.push_back("Bogus" + std::to_string(i));
    for (const std::string& name : bogus)
        cases.push_back({name.c_str(), std::nullopt});
    cases.push_back({"CropProduction1", ElementKind::CropProduction1});
    cases.push_back({"FuelChain1", ElementKind::FuelChain1});

    std::string xml = "<doc>";
    for (const Case& c : cases)
        xml += std::string("<") + c.name + "/>";
    xml += "</doc>";
    pugi::xml_document doc;
    ParseXmlText(xml, doc);
    auto root = TElement::CreateRoot<TElement>(DefaultsMode::None);
    ASSERT_TRUE(root->LoadChildren(doc.document_element(), 0, nullptr));
    std::vector<ElementKind> expected, read;
    for (const Case& c : cases)
        if (c.kind)
            expected.push_back(*c.kind);
    for (int i = 0; i < root->ChildCount(); ++i)
        read.push_back(root->Child(i)->GetKind());
    EXPECT_EQ(read, expected);
}
