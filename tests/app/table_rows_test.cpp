// Table rows made by copying the model row of their class against rows made anew: the example
// projects with every ready-made chain added, every row of every table compared in all it
// shows, after the defaults, after edits of its cells, after an undone edit and in the file.
#include "app/ChainBuilder.h"
#include "app/DataModule.h"
#include "app/DiagramEdits.h"
#include "model/elements/ProjectFile.h"
#include "model/elements/TArrayElement.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "modules/Modules.h"
#include "util/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <typeinfo>

using namespace quillon;

namespace {

// Runs work with every row made anew, as model rows are.
template <class Work> auto MadeAnew(Work work) {
    struct Scope {
        Scope() { TArrayElement::SetCopyingModelRows(false); }
        ~Scope() { TArrayElement::SetCopyingModelRows(true); }
    } scope;
    return work();
}

// Everything a row shows of itself: each property's class, names, values, defaults, state,
// default information, warning, unit and links, the grid cells and the row as saved. A link is
// given as a place in the row, so one that reaches another row's property shows.
std::string Described(TArrayElement& row) {
    const auto& properties = row.Properties();
    auto place = [&](const TVYRProperty* p) -> std::string {
        if (!p)
            return "none";
        auto at = std::find(properties.begin(), properties.end(), p);
        return at == properties.end() ? "elsewhere" : std::to_string(at - properties.begin());
    };
    std::ostringstream out;
    out << row.GetElementType() << '\n';
    for (TVYRProperty* p : properties) {
        out << typeid(*p).name() << ' ' << p->Ident() << '|' << p->Caption() << '|'
            << p->GetValueAsString({}) << '|' << p->GetDefaultValueAsString({}) << '|'
            << p->GetXmlText() << '|' << p->GetDisplayText(false, {}) << '|'
            << FormatGeneral(p->GetValueAsFloat()) << '|' << p->IsDefault() << p->HasDefault()
            << p->IsCalcDefault() << p->Reportable() << p->HasCalcDefault() << '|'
            << p->LastDefaultText() << '|' << p->Magnitude() << '|' << p->DefaultDetail() << '|'
            << p->ReferenceIndex() << '|' << p->HookText() << '|' << place(p->HookSource())
            << '|' << (p->Owner() == &row) << '|' << p->GetDefaultInfo({}) << '|'
            << p->GetWarningText();
        for (TVYRProperty* dependant : p->Dependants())
            out << " follows:" << place(dependant);
        out << " tables:" << p->DependantArrays().size();
        for (const RelatedInput& input : p->RelatedInputs())
            out << " related:" << input.name << place(input.property);
        if (auto* number = dynamic_cast<TVYRfloatWithUnit*>(p))
            out << '|' << number->Unit().Shared().text << ' ' << number->Unit().DisplayUnit()
                << ' ' << number->Precision() << ' ' << FormatGeneral(number->Tolerance());
        out << '\n';
    }
    for (int column = 0; column < row.ColumnCount(); ++column)
        out << row.GetCellText(column) << '\t';
    pugi::xml_document doc;
    row.SaveToXml(doc, 0, nullptr);
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

// The first month of an example project with every ready-made chain of its defaults added.
struct Example {
    explicit Example(const char* file) {
        dm = std::make_unique<TdmTessora>(QUILLON_DATA_DIR);
        EXPECT_TRUE(dm->OpenProject(std::string(QUILLON_DATA_DIR) + "/examples/" + file));
        project = dm->Project();
        month = dynamic_cast<TElemMonth*>(project->Child(0)->Child(0));
        std::size_t lines = ListReadyMadeChains(*month->GetDefaultsVersion()).size();
        for (std::size_t line = 0; line < lines; ++line)
            ImportReadyMadeChain(*month, static_cast<int>(line));
    }

    // The tables of the month's modules in order.
    std::vector<TVYRArray*> Tables() const {
        std::vector<TVYRArray*> tables;
        for (TElement* module : MonthModules(*month))
            for (const auto& entry : module->Arrays())
                tables.push_back(entry.second);
        return tables;
    }
    // Every row described, with each module's emissions.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (TElement* module : MonthModules(*month)) {
            rows.push_back(module->GetElementType() + " " +
                           FormatGeneral(module->GetModuleEmissions()));
            for (const auto& entry : module->Arrays())
                for (int i = 0; i < entry.second->Count(); ++i)
                    rows.push_back(Described(*entry.second->Row(i)));
        }
        return rows;
    }
    // The saved file at a fixed moment, with each UID numbered by its first place in the file
    // (new modules take new UIDs).
    std::string Saved() const {
        std::string text = ProjectFileBytes(*project, {"", 46000.5});
        static const std::regex uid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
        std::map<std::string, std::string> numbers;
        std::string numbered;
        auto at = text.cbegin();
        for (std::sregex_iterator it(text.begin(), text.end(), uid), end; it != end; ++it) {
            numbered.append(at, (*it)[0].first);
            auto [entry, added] = numbers.try_emplace(it->str(), "");
            if (added)
                entry->second = "uid" + std::to_string(numbers.size());
            numbered += entry->second;
            at = (*it)[0].second;
        }
        return numbered.append(at, text.cend());
    }

    // Edits the cells of the first two rows of every table: every list of the first row takes
    // its next item, every number of the second row an actual value.
    void EditCells() {
        for (TVYRArray* table : Tables()) {
            if (TArrayElement* row = table->Row(0))
                for (TVYRProperty* p : row->Properties())
                    if (TVYRList* list = p->AsList())
                        list->SetValueByRow(list->RowOfValue() + 1);
            if (TArrayElement* row = table->Row(1))
                for (TVYRProperty* p : row->Properties())
                    if (dynamic_cast<TVYRfloat*>(p))
                        p->SetValueAsFloat(2.5L);
        }
    }

    std::unique_ptr<TdmTessora> dm;
    TElemProject* project = nullptr;
    TElemMonth* month = nullptr;
};

// The first row that differs, with its place; empty when all are the same.
std::string FirstDifference(const std::vector<std::string>& copied,
                            const std::vector<std::string>& anew) {
    if (copied.size() != anew.size())
        return std::to_string(copied.size()) + " rows against " + std::to_string(anew.size());
    for (std::size_t i = 0; i < copied.size(); ++i)
        if (copied[i] != anew[i])
            return "row " + std::to_string(i) + ":\n" + copied[i] + "\n-- made anew:\n" + anew[i];
    return {};
}

class CopiedRows : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { RegisterCoreClasses(); }
};

TEST_P(CopiedRows, ShowWhatRowsMadeAnewShow) {
    Example copied(GetParam());
    auto anew = MadeAnew([] { return std::make_unique<Example>(GetParam()); });
    // Every row class takes part.
    std::set<std::string> classes;
    for (TVYRArray* table : copied.Tables())
        if (table->Count() > 0)
            classes.insert(table->RowClass().elementName);
    EXPECT_EQ(classes.size(), RowClasses().size());

    EXPECT_EQ(FirstDifference(copied.Rows(), anew->Rows()), "");
    EXPECT_EQ(copied.Saved(), anew->Saved());

    // Links act on their own row: an edited row's cells follow its own lists only.
    copied.EditCells();
    MadeAnew([&] { anew->EditCells(); });
    EXPECT_EQ(FirstDifference(copied.Rows(), anew->Rows()), "");
    EXPECT_EQ(copied.Saved(), anew->Saved());

    // Undo and redo remake every row of the month: from the defaults, and as read back from
    // the tables that the edit made actual.
    auto change = [](Example& example) {
        return [&example] {
            for (TVYRArray* table : example.Tables()) {
                table->IsDefault = false;
                if (TArrayElement* row = table->Row(0))
                    for (TVYRProperty* p : row->Properties())
                        if (dynamic_cast<TVYRfloat*>(p))
                            p->SetValueAsFloat(3.5L);
            }
        };
    };
    DiagramEdit copiedEdit(*copied.month, "actual tables");
    DiagramEdit anewEdit(*anew->month, "actual tables");
    ASSERT_TRUE(copiedEdit.Run(*copied.project, change(copied)));
    ASSERT_TRUE(MadeAnew([&] { return anewEdit.Run(*anew->project, change(*anew)); }));
    struct Step {
        const char* name;
        bool (DiagramEdit::*apply)(TElemProject&);
    } steps[] = {{"undo", &DiagramEdit::Undo}, {"redo", &DiagramEdit::Redo}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE((copiedEdit.*step.apply)(*copied.project));
        ASSERT_TRUE(MadeAnew([&] { return (anewEdit.*step.apply)(*anew->project); }));
        EXPECT_EQ(FirstDifference(copied.Rows(), anew->Rows()), "");
        EXPECT_EQ(copied.Saved(), anew->Saved());
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, CopiedRows,
                         ::testing::Values("uk-2022.ulx", "irish-2023.ulx"),
                         [](const auto& info) {
                             return std::string(info.param).substr(0, 2) == "uk" ? "Uk"
                                                                                 : "Irish";
                         });

} // namespace
