// The module editor windows on the offscreen platform, with real keys and clicks.
#include "app/ChainBuilder.h"
#include "cli/Commands.h"
#include "controls/ui/TNumericEdit.h"
#include "defaults/Defaults.h"
#include "model/elements/ElementKinds.h"
#include "model/elements/ProjectFile.h"
#include "model/elements/TElemMonth.h"
#include "model/elements/TElemProject.h"
#include "model/elements/TElemYear.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "app/EditorRules.h"
#include "modules/Conversion.h"
#include "modules/CropProduction.h"
#include "modules/FuelChain.h"
#include "modules/Modules.h"
#include "modules/REDResults.h"
#include "modules/ui/EditorControls.h"
#include "modules/ui/EmissionsChartView.h"
#include "modules/ui/ModuleEditor.h"
#include "util/Error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <unistd.h>

using namespace quillon;

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[8] = "editors";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// All the modules of a project, in tree order.
void CollectModules(TElement& e, std::vector<TElement*>& out) {
    if (!e.GetEditorClass().empty())
        out.push_back(&e);
    for (int i = 0; i < e.ChildCount(); ++i)
        CollectModules(*e.Child(i), out);
}

// A UK project on the shipped defaults whose month has the first ready-made chain of its version
// (wheat ethanol: crop, drying, feedstock transport, plant, liquid transport, depot).
class Editors : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        defaults.LoadFromFile(std::string(QUILLON_DATA_DIR) + "/defaults.xml");
    }

    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ModuleEditor*>(w))
                w->close();
        QApplication::processEvents();
    }

    // A month of the year code with the first chain built in it (in the Irish scheme with
    // scheme 1).
    TElemFuelChain& NewChain(int yearCode = 20230, int chain = -1, int scheme = 0) {
        project = TElement::CreateRoot<TElemProject>(DefaultsMode::None);
        if (scheme == 1) {
            if (irish.Versions().Count() == 0)
                irish.LoadFromFile(std::string(QUILLON_DATA_DIR) + "/defaults.irish.xml");
            project->SetScheme(SchemeCode::Irish);
            project->CompanyType().SetValueAsInteger(3);
        }
        project->SetDefaultsDocument(scheme == 1 ? &irish : &defaults);
        auto* year = TElement::CreateIn<TElemYear>(*project, DefaultsMode::None);
        year->SetYearCode(yearCode);
        month = TElement::CreateIn<TElemMonth>(*year, DefaultsMode::None);
        month->CaptionProperty().SetValueAsString("3", {});
        EXPECT_NE(month->GetDefaultsVersion(), nullptr);
        auto chains = ListReadyMadeChains(*month->GetDefaultsVersion());
        int line = chain >= 0 ? chain : chains.front().line;
        TElemFuelChain& head =
            BuildReadyMadeChain(*month, line, scheme == 1 ? "Ireland" : "United Kingdom");
        project->ClearModified();
        return head;
    }

    static TElement* Kind(TElement& head, ElementKind kind) {
        return head.FindKind(kind, true, false, false);
    }

    // Opens the module's editor as the diagram does, and shows it.
    ModuleEditor* Open(TElement& module) {
        module.OpenEditor(factory);
        auto* editor = dynamic_cast<ModuleEditor*>(module.GetEditorForm());
        if (editor) {
            editor->show();
            QApplication::processEvents();
        }
        return editor;
    }

    template <class T = QWidget> static T* Child(ModuleEditor* e, const char* name) {
        T* w = e->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Chooses a fuel type by its item text, whichever kind of chain the head is.
    void SetFuel(TElemFuelChain& head, const std::string& item) {
        TDefMap* fuels = head.GetDefaultsVersion()->Maps().FindOrAddMap("FuelTypeProduced");
        int row = fuels->RowOfItemText(item);
        ASSERT_GE(row, 0) << item;
        head.FuelTypeProduced().SetValueByRow(row);
    }

    // A fuel chain module alone in the month, whose keys are open to choose.
    TElemFuelChain& LoneHead(const char* name = "FuelChain1") {
        auto* head = static_cast<TElemFuelChain*>(TElement::CreateByName(name, *month, DefaultsMode::None));
        head->ApplyDefaults(true);
        return *head;
    }

    // The "Code" column of the items a list offers.
    static std::vector<int> ItemCodes(QComboBox* combo, TElement& module, const char* map) {
        TDefMap* codes = module.GetDefaultsVersion()->Maps().FindOrAddMap(map);
        std::vector<int> out;
        for (int i = 0; i < combo->count(); ++i)
            out.push_back(std::atoi(codes->CellByColumnName(combo->itemData(i).toInt(), "Code").c_str()));
        std::sort(out.begin(), out.end());
        return out;
    }

    // Chooses the item of a list control as the user does.
    static void Choose(QComboBox* combo, const QString& text) {
        int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

    TDefDefaults defaults;
    TDefDefaults irish;
    std::unique_ptr<TElemProject> project;
    TElemMonth* month = nullptr;
    ModuleEditorFactory factory;
};

// A form built from the controls of the binding table, on a crop module.
class BindingForm : public ModuleEditor {
public:
    using ModuleEditor::ModuleEditor;

protected:
    void BuildDetails(QVBoxLayout& l) override {
        auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(name);
            l.addWidget(w);
        };
        auto* number = new TNumericEdit;
        number->SetValueType(TValueType::vtFloat);
        add(number, "enCropYield");
        add(new QComboBox, "cb__UnitCropYield");
        add(new WarnIcon, "img__warnCropYield");
        add(new QLabel("Yield"), "la__CropYield");
        add(new QLineEdit, "edCaption");
        add(new QPlainTextEdit, "meDescription");
        add(new RowGrid, "vtFertilisers");
        for (const char* b : {"bbAddFertilisers", "bbDelFertilisers", "bbResetFertilisers"})
            add(new QToolButton, b);
        add(new WarnIcon, "imWarnFertilisers");
        add(new QLabel("n/a"), "laR09LUDomain__NotApplicable");
        add(new QLabel("total"), "laTotalElectricityEmm");
    }
};

TEST_F(Editors, ControlsOfTheBindingTableBindByName) {
    TElemFuelChain& head = NewChain();
    TElement* crop = Kind(head, ElementKind::CropProduction1);
    auto* form = new BindingForm(*crop);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->BoundProperty(Child(form, "enCropYield")), crop->FindProperty("CropYield"));
    EXPECT_EQ(form->BoundProperty(Child(form, "cb__UnitCropYield")), crop->FindProperty("CropYield"));
    EXPECT_EQ(form->BoundProperty(Child(form, "edCaption")), &crop->CaptionProperty());
    EXPECT_EQ(form->BoundProperty(Child(form, "meDescription")), &crop->DescriptionProperty());
    EXPECT_EQ(Child<QLineEdit>(form, "edCaption")->text().toStdString(),
              crop->CaptionProperty().GetValueAsString({}));
    auto* unit = Child<QComboBox>(form, "cb__UnitCropYield");
    EXPECT_TRUE(unit->isEnabled());
    EXPECT_GE(unit->count(), 2);
    auto* grid = Child<RowGrid>(form, "vtFertilisers");
    EXPECT_EQ(grid->GridModel()->Array(), crop->FindArray("Fertilisers"));
    EXPECT_EQ(grid->model()->rowCount(), crop->FindArray("Fertilisers")->Count());
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Type");
    // Labels that name nothing stay as designed.
    EXPECT_EQ(Child<QLabel>(form, "laR09LUDomain__NotApplicable")->text(), "n/a");
    EXPECT_EQ(form->BoundProperty(Child(form, "laTotalElectricityEmm")), nullptr);
    // Hovering the help label explains the default; a click pins it until the pane is visited.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(Child(form, "la__CropYield"), &enter);
    QString info = form->InfoPane()->toPlainText();
    EXPECT_TRUE(info.startsWith(QString::fromStdString(crop->FindProperty("CropYield")->Caption()) + ":"))
        << info.toStdString();
    QTest::mouseClick(Child(form, "la__CropYield"), Qt::LeftButton);
    EXPECT_FALSE(form->FollowMouse());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Child(form, "la__CropYield"), &leave);
    EXPECT_EQ(form->InfoPane()->toPlainText(), info) << "pinned";
    QApplication::sendEvent(form->InfoPane(), &enter);
    EXPECT_TRUE(form->FollowMouse());
    QApplication::sendEvent(Child(form, "la__CropYield"), &leave);
    EXPECT_EQ(form->InfoPane()->toPlainText(), "") << "the default text of the form is empty";
    // An unbound label with a hint shows only the hint.
    Child(form, "laTotalElectricityEmm")->setToolTip("Sum of the electricity rows");
    QApplication::sendEvent(Child(form, "laTotalElectricityEmm"), &enter);
    EXPECT_EQ(form->InfoPane()->toPlainText().trimmed(), "Sum of the electricity rows");
    EXPECT_FALSE(project->IsModifiedTree()) << "showing a form changes nothing";
    form->close();
}

TEST_F(Editors, OpeningRefreshingAndClosingEveryEditorOfTheExampleChangesNothing) {
    irish.LoadFromFile(std::string(QUILLON_DATA_DIR) + "/defaults.irish.xml");
    for (auto [file, doc] : {std::pair{"uk-2022.ulx", &defaults}, {"uk-2012.ulx", &defaults},
                             {"irish-2023.ulx", &irish}}) {
        SCOPED_TRACE(file);
        ProjectReadOptions options;
        options.defaults = doc;
        project = ReadProjectFile(std::string(QUILLON_DATA_DIR) + "/examples/" + file, "", options);
        ASSERT_TRUE(project);
        project->SetDefaultsDocument(doc);
        project->ClearModified();
        std::vector<TElement*> modules;
        CollectModules(*project, modules);
        ASSERT_FALSE(modules.empty());
        for (TElement* m : modules) {
            ModuleEditor* editor = Open(*m);
            SCOPED_TRACE(m->GetPath());
            ASSERT_NE(editor, nullptr) << "every module has its family's editor";
            EXPECT_EQ(editor->windowTitle().toStdString(), m->GetPath());
            editor->Rebuild();
            editor->ReloadValues();
            editor->close();
            QApplication::processEvents();
            EXPECT_EQ(m->GetEditorForm(), nullptr);
            EXPECT_FALSE(project->IsModifiedTree());
        }
    }
}

TEST_F(Editors, TypingAValueMakesItActualBoldAndTheModuleModified) {
    TElemFuelChain& head = NewChain();
    TElement* leg = Kind(head, ElementKind::FeedstockTrans);
    ModuleEditor* editor = Open(*leg);
    auto* distance = Child<TNumericEdit>(editor, "enDistance");
    TVYRProperty* p = leg->FindProperty("Distance");
    ASSERT_TRUE(p->IsDefault());
    EXPECT_FALSE(distance->font().bold());
    EXPECT_FALSE(editor->AccuracyArea()->isVisible()) << "all inputs default";
    distance->setFocus();
    distance->selectAll();
    QTest::keyClicks(distance, "123");
    QTest::keyClick(distance, Qt::Key_Tab);
    EXPECT_FALSE(p->IsDefault());
    EXPECT_NEAR(VariantToFloat(p->GetDisplayValue()), 123, 1e-9);
    EXPECT_TRUE(distance->font().bold());
    EXPECT_TRUE(leg->Modified());
    // From methodology period 3 on a transport leg counts as all default whatever it holds.
    EXPECT_EQ(editor->AccuracyArea()->isVisible(), !leg->IsAllDefault());
    EXPECT_TRUE(editor->Summary()->text().startsWith("<b>Intermediate results:</b><br>"));

    // Reset to default via the frame's button brings the default back in the regular weight.
    QTest::mouseClick(Child<QPushButton>(editor, "bbReset"), Qt::LeftButton);
    EXPECT_TRUE(p->IsDefault());
    EXPECT_FALSE(distance->font().bold());
}

TEST_F(Editors, AUnitChangeKeepsTheNumberShownAndStoresItInTheNewUnit) {
    TElemFuelChain& head = NewChain();
    TElement* depot = Kind(head, ElementKind::BlendingDepot);
    ModuleEditor* editor = Open(*depot);
    auto* p = dynamic_cast<TVYRfloatWithUnit*>(depot->FindProperty("ElectricityUsed"));
    auto* edit = Child<TNumericEdit>(editor, "enElectricityUsed");
    auto* unit = Child<QComboBox>(editor, "cb__UnitElectricityUsed");
    ASSERT_GE(unit->count(), 2);
    QString shown = edit->text();
    long double stored = p->GetValueAsFloat();
    int other = unit->currentIndex() == 0 ? 1 : 0;
    unit->setCurrentIndex(other);
    emit unit->activated(other);
    EXPECT_EQ(edit->text(), shown);
    EXPECT_EQ(p->Unit().DisplayUnit(), unit->itemData(other).toInt());
    if (stored != 0) {
        EXPECT_NE(p->GetValueAsFloat(), stored);
    }
    EXPECT_FALSE(p->IsDefault());
    EXPECT_TRUE(edit->font().bold());
    EXPECT_TRUE(depot->Modified());
}

TEST_F(Editors, GridKeysAndTheWeightOfAReenteredNumber) {
    TElemFuelChain& head = NewChain();
    TElement* leg = Kind(head, ElementKind::FeedstockTrans);
    ModuleEditor* editor = Open(*leg);
    auto* grid = Child<RowGrid>(editor, "vtTransportFuels");
    TVYRArray* fuels = leg->FindArray("TransportFuels");
    int count = fuels->Count();
    ASSERT_GT(count, 0);
    QAbstractItemModel* model = grid->model();
    QModelIndex use = model->index(0, 2);
    EXPECT_FALSE(model->data(use, Qt::FontRole).value<QFont>().bold());

    // The same number typed again: the cell stays default and regular.
    grid->setFocus();
    grid->setCurrentIndex(use);
    QApplication::processEvents();
    auto* cell = grid->findChild<TNumericEdit*>("cellNumber");
    ASSERT_NE(cell, nullptr);
    QString start = cell->text();
    cell->selectAll();
    QTest::keyClicks(cell, start);
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(fuels->IsDefault);
    EXPECT_FALSE(model->data(use, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(leg->Modified());

    // Another number makes the cell bold and the table actual.
    grid->setCurrentIndex(model->index(0, 1));
    grid->setCurrentIndex(use);
    QApplication::processEvents();
    cell = grid->findChild<TNumericEdit*>("cellNumber");
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, "7");
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(fuels->IsDefault);
    EXPECT_TRUE(model->data(use, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(leg->Modified());

    // Ctrl+N appends, Ctrl+Shift+N does nothing, Ctrl+D deletes the focused row.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fuels->Count(), count);
    QTest::keyClick(grid, Qt::Key_N, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(fuels->Count(), count + 1);
    EXPECT_EQ(model->rowCount(), count + 1);
    EXPECT_EQ(grid->currentIndex().row(), count);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(fuels->Count(), count);
    EXPECT_EQ(model->rowCount(), count);
    // The reset button brings back the default rows.
    QTest::mouseClick(Child<QToolButton>(editor, "bbResetTransportFuels"), Qt::LeftButton);
    EXPECT_TRUE(fuels->IsDefault);
}

TEST_F(Editors, WarningIconsShowExactlyWhenThePropertyWarns) {
    TElemFuelChain& head = NewChain();
    TElement* depot = Kind(head, ElementKind::BlendingDepot);
    ModuleEditor* editor = Open(*depot);
    TVYRProperty* ef = depot->FindProperty("ElectricityEF");
    auto* icon = Child<WarnIcon>(editor, "im__warnElectricityEF");
    auto* edit = Child<TNumericEdit>(editor, "enElectricityEF");
    EXPECT_EQ(icon->isVisible(), ef->HasWarning());
    // Far outside its tolerance the factor warns; the balloon tells why.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(static_cast<double>(VariantToFloat(ef->GetDisplayValue()) * 10 + 5)));
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(ef->HasWarning());
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->toolTip().toStdString(), ef->GetWarningText());
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_EQ(editor->LastBalloonText().toStdString(), ef->GetWarningText());
    // Back to its default, the icon goes.
    ef->ResetToDefault();
    editor->Rebuild();
    editor->RefreshDisplay(true);
    EXPECT_EQ(icon->isVisible(), ef->HasWarning());
}

TEST_F(Editors, AccuracyChoicesByPeriodAndCompanyType) {
    // Period 0-1: all visible choices enabled; 2: only the module's kind; 3: none shown.
    struct Case {
        int period;
        const char* visible;
        const char* enabled;
    };
    for (const Case& c : {Case{1, "3456", "3456"}, Case{2, "3456", "3"}, Case{3, "", "3"}}) {
        SCOPED_TRACE(c.period);
        TElemFuelChain* head = nullptr;
        for (int year = 2008; year <= 2016 && !head; ++year) {
            TElemFuelChain& h = NewChain(year * 10);
            if (h.GetDefaultsVersion()->MethodologyPeriod() == c.period)
                head = &h;
        }
        ASSERT_NE(head, nullptr);
        TElement* leg = Kind(*head, ElementKind::FeedstockTrans);
        leg->FindProperty("Distance")->SetValueAsFloat(321);
        ModuleEditor* editor = Open(*leg);
        std::string visible, enabled;
        for (int tag = 3; tag <= 6; ++tag) {
            if (editor->AccuracyChoice(tag)->isVisibleTo(editor->AccuracyArea()))
                visible += std::to_string(tag);
            if (editor->AccuracyChoice(tag)->isEnabled())
                enabled += std::to_string(tag);
        }
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(enabled, c.enabled);
        // Before period 3 an actual distance makes the leg report its own accuracy level.
        EXPECT_EQ(editor->AccuracyArea()->isVisible(), c.period < 3);
        if (c.period == 2) {
            QTest::mouseClick(editor->AccuracyChoice(3), Qt::LeftButton);
            EXPECT_EQ(leg->FindProperty("ModuleAccuracyLevel")->GetValueAsInteger(), 3);
            EXPECT_TRUE(editor->AccuracyChoice(3)->isChecked());
        }
        editor->close();
        // Company type 2 never shows the accuracy area.
        project->CompanyType().SetValueAsInteger(2);
        editor = Open(*leg);
        EXPECT_FALSE(editor->AccuracyArea()->isVisible());
        editor->close();
        QApplication::processEvents();
    }
}

TEST_F(Editors, OneWindowPerModuleAndClosingReappliesTheChainDefaults) {
    TElemFuelChain& head = NewChain();
    TElement* leg = Kind(head, ElementKind::FeedstockTrans);
    TElement* depot = Kind(head, ElementKind::BlendingDepot);
    ModuleEditor* first = Open(*leg);
    ModuleEditor* again = Open(*leg);
    EXPECT_EQ(first, again);
    ModuleEditor* other = Open(*depot);
    EXPECT_NE(other, first);
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<ModuleEditor*>(w) && w->isVisible() ? 1 : 0;
    EXPECT_EQ(windows, 2);
    // The status bar tells of the defaults version.
    EXPECT_EQ(first->findChild<QLabel*>("status0")->text(), "Module data defaults version");
    EXPECT_EQ(first->findChild<QLabel*>("status2")->text(), "Defaults updated");
    QPointer<ModuleEditor> closed = first;
    first->close();
    QApplication::processEvents();
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(leg->GetEditorForm(), nullptr);
    EXPECT_EQ(depot->GetEditorForm(), other);
}

TEST_F(Editors, DeletingAModuleWithAnOpenEditorClosesItCleanly) {
    TElemFuelChain& head = NewChain();
    TElement* leg = Kind(head, ElementKind::FeedstockTrans);
    TElement* depotModule = Kind(head, ElementKind::BlendingDepot);
    ModuleEditor* editor = Open(*leg);
    auto* grid = Child<RowGrid>(editor, "vtTransportFuels");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 2)); // a cell editor is open
    QApplication::processEvents();
    QPointer<ModuleEditor> watch = editor;
    std::unique_ptr<TElement> taken = month->TakeChild(leg);
    taken.reset();
    EXPECT_EQ(editor->Module(), nullptr);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    // The rest of the chain is untouched and its editors still work.
    ModuleEditor* depot = Open(*depotModule);
    ASSERT_NE(depot, nullptr);
    depot->Rebuild();
}

TEST_F(Editors, TransportAndFillingStationAreasByFuelType) {
    TElemFuelChain& head = NewChain();
    TElement* leg = Kind(head, ElementKind::FeedstockTrans);
    TElement* depot = Kind(head, ElementKind::BlendingDepot);
    struct Case {
        const char* fuel;
        bool losses, hydrogenLeg, hydrogenDepot;
    };
    for (const Case& c : {Case{"Bioethanol", false, false, false},
                          Case{"Biomethane (liquid)", true, false, false},
                          Case{"Liquid Hydrogen - RFNBO", false, true, true},
                          Case{"Compressed hydrogen - RFNBO", false, false, true}}) {
        SCOPED_TRACE(c.fuel);
        SetFuel(head, c.fuel);
        ModuleEditor* t = Open(*leg);
        EXPECT_EQ(Child(t, "pnLosses")->isVisible(), c.losses);
        EXPECT_EQ(Child(t, "pnH2emissions")->isVisible(), c.hydrogenLeg);
        t->close();
        ModuleEditor* d = Open(*depot);
        EXPECT_EQ(Child(d, "pnH2emissions")->isVisible(), c.hydrogenDepot);
        d->close();
        QApplication::processEvents();
    }
    // The hydrogen texts: the second gaseous leg of compressed hydrogen, the filling station of
    // biohydrogen, in a gas chain from the head on: a plant, two legs and a filling station.
    auto add = [&](TElement& after, ElementKind kind) -> TElement& {
        TElement* e =
            TElement::CreateByName(KindInfo(kind).elementName, *month, DefaultsMode::None);
        EXPECT_TRUE(after.Link(e));
        e->ApplyDefaults(true);
        return *e;
    };
    auto& gasHead = *static_cast<TElemFuelChain*>(
        TElement::CreateByName("FuelChain2", *month, DefaultsMode::None));
    gasHead.ApplyDefaults(true);
    SetFuel(gasHead, "Compressed hydrogen - RFNBO");
    TElement& gas1 = add(add(gasHead, ElementKind::Conversion3), ElementKind::GaseousFuelTrans);
    TElement& gas2 = add(gas1, ElementKind::GaseousFuelTrans);
    TElement& station = add(gas2, ElementKind::FillingStation);
    ModuleEditor* second = Open(gas2);
    EXPECT_EQ(second->InfoPane()->toPlainText(),
              "This module covers compression to 500 bar and transport of hydrogen");
    ModuleEditor* st = Open(station);
    EXPECT_TRUE(Child(st, "cbH2compression")->isVisibleTo(st));
    EXPECT_EQ(st->InfoPane()->toPlainText(), "");
    st->close();
    second->close();
    QApplication::processEvents();
    SetFuel(gasHead, "Biohydrogen");
    st = Open(station);
    EXPECT_EQ(st->InfoPane()->toPlainText(), "Refuelling at 350 bar");
    EXPECT_FALSE(Child(st, "cbH2compression")->isVisibleTo(st));
}

TEST_F(Editors, GenericEditorReplacedModulesArea) {
    TElemFuelChain& head = NewChain();
    TElement* leg = Kind(head, ElementKind::FeedstockTrans);
    TElement* generic = TElement::CreateByName(KindInfo(ElementKind::Generic).elementName, *month,
                                               DefaultsMode::None);
    ASSERT_EQ(generic->GetEditorClass(), "TfmGeneric");
    ASSERT_TRUE(leg->Link(generic));
    generic->ApplyDefaults(true);
    ModuleEditor* editor = Open(*generic);
    EXPECT_FALSE(editor->AccuracyArea()->isVisible());
    auto* crop = Child<QGroupBox>(editor, "gb__genReplaceCrop");
    auto* levels = Child<RadioGroup>(editor, "rg__genCropAccLev");
    EXPECT_TRUE(Child(editor, "pnReplaced")->isVisible());
    crop->setChecked(true);
    QTest::mouseClick(levels->buttons()[1], Qt::LeftButton);
    EXPECT_EQ(generic->FindProperty("genReplaceCrop")->GetValueAsInteger(), 1);
    EXPECT_EQ(generic->FindProperty("genCropAccLev")->GetValueAsInteger(), 1);
    EXPECT_TRUE(generic->Modified());
    // The share is entered in per cent and stored as a fraction.
    auto* share = Child<TNumericEdit>(editor, "enShareOfEmissions");
    share->setFocus();
    share->selectAll();
    QTest::keyClicks(share, "40");
    QTest::keyClick(share, Qt::Key_Tab);
    EXPECT_NEAR(generic->FindProperty("ShareOfEmissions")->GetValueAsFloat(), 0.4, 1e-9);
    editor->close();
    project->CompanyType().SetValueAsInteger(2);
    editor = Open(*generic);
    EXPECT_FALSE(Child(editor, "pnReplaced")->isVisible());
}

// Runs quillon-cli in-process.
int Cli(std::vector<std::string> args, std::string* out = nullptr) {
    args.insert(args.begin(), "quillon-cli");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    std::ostringstream o, e;
    int code = cli::Run(static_cast<int>(argv.size()), argv.data(), o, e);
    if (out)
        *out = o.str();
    EXPECT_EQ(code, 0) << e.str();
    return code;
}

TEST_F(Editors, AValueEditedInAWindowGivesTheResultsOfTheSameActualValueFromTheCommandLine) {
    auto dir = std::filesystem::temp_directory_path() /
               ("quillon-editors-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string plain = (dir / "plain.ulx").string();
    std::string cli = (dir / "cli.ulx").string();
    std::string edited = (dir / "edited.ulx").string();
    Cli({"new", plain, "--year", "20230", "--chain", "0"});
    Cli({"new", cli, "--year", "20230", "--chain", "0", "--actual", "0:FeedstockTrans.Distance=321"});

    ProjectReadOptions read;
    read.defaults = &defaults;
    project = ReadProjectFile(plain, "", read);
    ASSERT_TRUE(project);
    project->SetDefaultsDocument(&defaults);
    std::vector<TElement*> modules;
    CollectModules(*project, modules);
    TElement* leg = nullptr;
    for (TElement* m : modules)
        if (m->GetKind() == ElementKind::FeedstockTrans)
            leg = m;
    ASSERT_NE(leg, nullptr);
    ModuleEditor* editor = Open(*leg);
    auto* distance = Child<TNumericEdit>(editor, "enDistance");
    distance->setFocus();
    distance->selectAll();
    QTest::keyClicks(distance, "321");
    QTest::keyClick(distance, Qt::Key_Tab);
    editor->close();
    QApplication::processEvents();
    ASSERT_TRUE(project->IsModifiedTree());
    WriteProjectFile(*project, edited, {});

    auto chains = [&](const std::string& file) {
        std::string out;
        Cli({"results", file, "--json"}, &out);
        auto json = nlohmann::json::parse(out);
        return json["projects"][0]["chains"];
    };
    auto a = chains(cli), b = chains(edited);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, chains(plain));
    std::filesystem::remove_all(dir);
}


TEST_F(Editors, ConversionEditorHeadingsSubtotalsAndTheActualDataBox) {
    TElemFuelChain& head = NewChain();
    auto* plant = dynamic_cast<TElemConversion*>(Kind(head, ElementKind::Conversion1));
    ASSERT_NE(plant, nullptr);
    ModuleEditor* editor = Open(*plant);
    EXPECT_EQ(Child<QLabel>(editor, "la__Fuelperbiofuels")->text(), "Fuel used per tonne of output:");
    EXPECT_FALSE(Child(editor, "pnLosses")->isVisible());
    EXPECT_FALSE(Child(editor, "pnEthanolInput")->isVisible());
    EXPECT_FALSE(Child(editor, "pnManureCredit")->isVisible());
    EXPECT_TRUE(Child(editor, "enPlantYield")->isVisible());
    EXPECT_TRUE(Child(editor, "enCarbonCapture")->isVisible());
    NumberFormat f = ScreenNumberFormat();
    auto text = [&](const char* name) { return Child<QLabel>(editor, name)->text().toStdString(); };
    auto check = [&] {
        EXPECT_EQ(text("lblProcessFuelEmissions"), SubtotalText(plant->ProcessFuelEmissions(), 2, f));
        EXPECT_EQ(text("lblElectricityEmissions"), SubtotalText(plant->ElectricityEmissions(), 2, f));
        EXPECT_EQ(text("lblChemicalEmissions"), SubtotalText(plant->ChemicalEmissions(), 2, f));
        EXPECT_EQ(text("lblCoproductCredits"), SubtotalText(plant->CoproductCredits(), 2, f));
        EXPECT_EQ(text("lblAllocationFactor"), AllocationFactorText(plant->GetAllocationFactor(), f));
        EXPECT_EQ(text("lblConservativeFactor"), ConservativeFactorText(plant->ConservativeFactor(), f));
    };
    check();
    EXPECT_EQ(text("lblAllocationFactor").back(), '%');
    // Typing an electricity amount changes its subtotal at once.
    auto* used = Child<TNumericEdit>(editor, "enElectricityUsed");
    for (const char* amount : {"0", "250"}) {
        used->setFocus();
        used->selectAll();
        QTest::keyClicks(used, amount);
        QTest::keyClick(used, Qt::Key_Tab);
        EXPECT_EQ(text("lblElectricityEmissions") == "---", std::string(amount) == "0");
        check();
    }
    // The box of actual data is a value: ticked, the module is modified and shown again.
    auto* box = Child<QCheckBox>(editor, "ckAllReportedDataActual");
    ASSERT_TRUE(box->isVisible()) << "period 5";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_TRUE(plant->FindProperty("AllReportedDataActual")->GetValueAsInteger() != 0);
    EXPECT_TRUE(box->font().bold());
    check();
}

TEST_F(Editors, ConversionEditorManureAreaByBandAndLiquidBiomethaneTexts) {
    bool sawEarly = false, sawLate = false;
    for (int year : {2014, 2016, 2019, 2023}) {
        SCOPED_TRACE(year);
        TElemFuelChain& any = NewChain(year * 10);
        int line = -1;
        for (const ReadyMadeChain& c : ListReadyMadeChains(*any.GetDefaultsVersion()))
            if (c.feedstock == "Wet manure" && c.fuelType == "Biomethane (gaseous)" && line < 0)
                line = c.line;
        ASSERT_GE(line, 0);
        TElemFuelChain& head = BuildReadyMadeChain(*month, line, "United Kingdom");
        TElement* gas = Kind(head, ElementKind::Conversion3);
        TElement* liquid = TElement::CreateByName("Conversion1", *month, DefaultsMode::None);
        ASSERT_TRUE(gas->Link(liquid));
        liquid->ApplyDefaults(true);
        bool late = head.ReportingBand() >= 6;
        (late ? sawLate : sawEarly) = true;
        ModuleEditor* editor = Open(*gas);
        EXPECT_EQ(Child(editor, "pnManureCredit")->isVisible(), late);
        EXPECT_TRUE(Child(editor, "pnLosses")->isVisible());
        EXPECT_EQ(Child<QLabel>(editor, "la__Fuelperbiofuels")->text(), "Fuel used per MJ of output:");
        editor->close();
        int row = head.GetDefaultsVersion()->Maps().FindOrAddMap("FuelTypeProduced")
                      ->RowOfItemText("Biomethane (liquid)");
        if (row < 0)
            continue;
        head.FuelTypeProduced().SetValueByRow(row);
        editor = Open(*liquid);
        EXPECT_FALSE(Child(editor, "pnManureCredit")->isVisible());
        EXPECT_TRUE(Child(editor, "pnLosses")->isVisible());
        EXPECT_EQ(editor->InfoPane()->toPlainText(), "This module covers liquefaction of biomethane");
        editor->close();
        editor = Open(*gas);
        EXPECT_EQ(Child(editor, "pnManureCredit")->isVisible(), late) << "liquid biomethane too";
        editor->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(sawEarly);
    EXPECT_TRUE(sawLate);
}


TEST_F(Editors, CropRegionalAveragesSwitchTheFarmingInputsOffAndBackOn) {
    TElemFuelChain& head = NewChain();
    auto* crop = dynamic_cast<TElemCropProduction*>(Kind(head, ElementKind::CropProduction1));
    ASSERT_NE(crop, nullptr);
    ModuleEditor* editor = Open(*crop);
    auto* first = Child<QRadioButton>(editor, "rbNUTS2CultImpactByLookup0");
    auto* regional = Child<QRadioButton>(editor, "rbNUTS2CultImpactByLookup2");
    EXPECT_EQ(first->text(), "Use actual data for cultivation");
    EXPECT_EQ(regional->text(), "Use regional average values");
    ASSERT_TRUE(first->isChecked());
    auto state = [&] {
        std::string s;
        for (const char* name : {"pnFarming", "pnOtherInputs", "pnFuel", "enCropYield",
                                 "enRegionalAverageCropYield", "enRegionalAverageCultImpact"})
            s += Child(editor, name)->isEnabled() ? '1' : '0';
        s += Child(editor, "lblN2OEmissions")->isVisible() ? 'n' : '-';
        s += Child(editor, "lblRegionalCultImpactTotal")->isVisible() ? 'r' : '-';
        return s;
    };
    EXPECT_EQ(state(), "111100n-");
    QTest::mouseClick(regional, Qt::LeftButton, {}, QPoint(4, regional->height() / 2));
    EXPECT_EQ(crop->nuts2CultImpactCalcType->GetValueAsInteger(), 2);
    EXPECT_TRUE(crop->Modified());
    EXPECT_TRUE(regional->isChecked());
    EXPECT_EQ(state(), "000011-r");
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(4, first->height() / 2));
    EXPECT_EQ(crop->nuts2CultImpactCalcType->GetValueAsInteger(), 0);
    EXPECT_EQ(state(), "111100n-");
    EXPECT_EQ(Child<QLabel>(editor, "lblFertiliserEmissions")->text().toStdString(),
              SubtotalText(crop->FertiliserEmissions(), 3, ScreenNumberFormat()));
}

TEST_F(Editors, CropLandUseListsByPeriodAndLevel) {
    std::set<int> periods;
    for (int year = 2008; year <= 2023; ++year) {
        SCOPED_TRACE(year);
        TElemFuelChain& head = NewChain(year * 10);
        auto* crop = dynamic_cast<TElemCropProduction*>(Kind(head, ElementKind::CropProduction1));
        ASSERT_NE(crop, nullptr);
        int period = crop->MethodologyPeriod();
        if (!periods.insert(period).second)
            continue;
        // Bioliquids for electricity leave the land use of 2008 open, so that the reference
        // side offers land uses of every kind.
        project->CompanyType().SetValueAsInteger(2);
        ModuleEditor* editor = Open(*crop);
        LandUseChange& lu = crop->LandUse();
        auto* act = Child<QComboBox>(editor, "cbR09LULandUseAct");
        ChoiceList all;
        lu.landUseAct->FillItems(all);
        EXPECT_EQ(Child(editor, "laEmissionsFromLandUse")->isVisible(), period < 2);
        EXPECT_EQ(Child(editor, "pnLandCalc")->isVisible(), period >= 2);
        EXPECT_EQ(Child(editor, "pnLandUseChoices")->isVisible(), period >= 2);
        if (period < 2) {
            EXPECT_EQ(act->count(), static_cast<int>(all.size()));
            editor->close();
            continue;
        }
        EXPECT_EQ(act->count(), static_cast<int>(CropListItems(*crop, *lu.landUseAct).size()));
        EXPECT_LT(act->count(), static_cast<int>(all.size()));
        // The parameter lists are open with the default methodology only.
        auto* method = Child<QRadioButton>(editor, "rbR09LUCalcType2");
        QTest::mouseClick(method, Qt::LeftButton, {}, QPoint(4, method->height() / 2));
        EXPECT_EQ(lu.calcType->GetValueAsInteger(), 2);
        EXPECT_TRUE(Child(editor, "pnLandCalc")->isEnabled());
        EXPECT_FALSE(Child(editor, "enLandUseChangeImpact")->isEnabled());
        // Each land use refills the lists below it on its side and says which parameters it
        // needs.
        bool sawZone = false, sawManagement = false;
        for (const char* side : {"Ref", "Act"}) {
            auto* uses = Child<QComboBox>(editor, (std::string("cbR09LULandUse") + side).c_str());
            auto* management =
                Child<QComboBox>(editor, (std::string("cbR09LUCropManagement") + side).c_str());
            auto* zone = Child<QComboBox>(editor, (std::string("cbR09LUEcologicalZone") + side).c_str());
            LandUseSide s = side[0] == 'R' ? LandUseSide::Reference : LandUseSide::Current;
            TVYRList* managementList = s == LandUseSide::Reference ? lu.managementRef : lu.managementAct;
            for (int i = 0; i < uses->count(); ++i) {
                SCOPED_TRACE(uses->itemText(i).toStdString());
                Choose(uses, uses->itemText(i));
                EXPECT_EQ(management->count(),
                          static_cast<int>(CropListItems(*crop, *managementList).size()));
                EXPECT_EQ(management->isEnabled(), management->count() > 0);
                LandUseNeeds needs = lu.Needs(s);
                EXPECT_EQ(zone->isVisibleTo(editor), needs.zone);
                EXPECT_EQ(Child(editor, (std::string("laR09LUEcologicalZone") + side +
                                         "__NotApplicable").c_str())
                              ->isVisibleTo(editor),
                          !needs.zone);
                EXPECT_EQ(management->isVisibleTo(editor), needs.management);
                EXPECT_EQ(Child(editor, (std::string("laR09LUCropInput") + side +
                                         "__NotApplicable").c_str())
                              ->isVisibleTo(editor),
                          !needs.management);
                sawZone = sawZone || needs.zone;
                sawManagement = sawManagement || needs.management;
            }
        }
        EXPECT_TRUE(sawZone && sawManagement);
        // From period 3 on no list of the crop editor offers "-".
        if (period >= 3) {
            for (QComboBox* combo : editor->findChildren<QComboBox*>())
                EXPECT_EQ(combo->findText("-"), -1) << combo->objectName().toStdString();
        }
        editor->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(periods.count(1) && periods.count(2) && periods.count(5));
}

TEST_F(Editors, ACountryChangeInTheFuelChainEditorRefreshesAnOpenCropEditor) {
    TElemFuelChain& head = NewChain();
    auto* crop = dynamic_cast<TElemCropProduction*>(Kind(head, ElementKind::CropProduction1));
    ModuleEditor* cropEditor = Open(*crop);
    // The UK has NUTS 2 regions: the crop shows the values its region's lookups give.
    ASSERT_NE(crop->NUTS2Status(), Nuts2Status::NotApplicable);
    EXPECT_FALSE(Child(cropEditor, "enNUTS2CropYield")->isVisible());
    EXPECT_TRUE(Child(cropEditor, "lblNUTS2CropYieldLookup")->isVisible());
    ModuleEditor* editor = Open(head);
    Choose(Child<QComboBox>(editor, "cbCountryOrigin"), "Brazil");
    // The open crop editor shows the Brazilian chain, where NUTS 2 values are entered.
    ASSERT_EQ(crop->NUTS2Status(), Nuts2Status::NotApplicable);
    EXPECT_TRUE(Child(cropEditor, "enNUTS2CropYield")->isVisible());
    EXPECT_FALSE(Child(cropEditor, "lblNUTS2CropYieldLookup")->isVisible());
    for (TNumericEdit* edit : cropEditor->findChildren<TNumericEdit*>()) {
        if (TVYRProperty* p = cropEditor->BoundProperty(edit)) {
            EXPECT_NEAR(static_cast<double>(edit->Value()),
                        static_cast<double>(VariantToFloat(p->GetDisplayValue())), 1e-3)
                << edit->objectName().toStdString();
        }
    }
    EXPECT_EQ(cropEditor->Summary()->text().toStdString(),
              std::string(kSummaryHeading) + crop->GetResultsHtml(ScreenNumberFormat()));
}

TEST_F(Editors, FuelChainPlantCodesByBandAndSchemeAndEndUsesByFuel) {
    // Band 3 offers UK plants codes 0 to 3, Irish plants 0, 4 and 5; code 0 is the item "-",
    // which no list offers from methodology period 3 on.
    for (int scheme : {0, 1}) {
        SCOPED_TRACE(scheme);
        bool found = false;
        for (int year = 2008; year <= 2023 && !found; ++year) {
            TElemFuelChain& head = NewChain(year * 10, -1, scheme);
            if (head.ReportingBand() != 3)
                continue;
            found = true;
            ModuleEditor* editor = Open(head);
            std::vector<int> codes = scheme == 0 ? std::vector<int>{0, 1, 2, 3}
                                                 : std::vector<int>{0, 4, 5};
            if (head.MethodologyPeriod() >= 3)
                codes.erase(codes.begin());
            EXPECT_EQ(ItemCodes(Child<QComboBox>(editor, "cbPlantInOp"), head, "PlantInOp"), codes);
            editor->close();
        }
        EXPECT_TRUE(found);
    }
    // End uses: only in the Irish scheme and for the hydrotreated oils and bio-gasoil.
    struct Case {
        int scheme;
        const char* fuel;
        bool shown;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {1, "Biodiesel HVO", true, {0, 2}},
        {1, "Bio-gasoil", true, {1, 2}},
        {1, "Bioethanol", false, {}},
        {0, "Biodiesel HVO", false, {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fuel) + " " + std::to_string(c.scheme));
        NewChain(20230, -1, c.scheme);
        TElemFuelChain& head = LoneHead();
        ModuleEditor* editor = Open(head);
        auto* fuel = Child<QComboBox>(editor, "cbFuelTypeProduced");
        if (fuel->findText(c.fuel) < 0) {
            ADD_FAILURE() << "no fuel type " << c.fuel;
            continue;
        }
        Choose(fuel, c.fuel);
        auto* endUse = Child<QComboBox>(editor, "cbEndUse");
        EXPECT_EQ(endUse->isVisibleTo(editor), c.shown);
        EXPECT_EQ(ItemCodes(endUse, head, "EndUse"), c.codes);
        editor->close();
        QApplication::processEvents();
    }
}

TEST_F(Editors, ARfnboFuelFrom2018StoresTheLandUseAndSoilAnswersAndLocksThem) {
    for (auto [scheme, landUse] : {std::pair{0, "287F1CEB-E15C-47FD-A535-FB69CCC23098"},
                                   {1, "CBF98B3B-B3E5-4AAC-8300-A7A1D2554940"}}) {
        SCOPED_TRACE(scheme);
        NewChain(20230, -1, scheme);
        TElemFuelChain& head = LoneHead("FuelChain2");
        ASSERT_TRUE(head.IsFromYear2018());
        project->ClearModified();
        ModuleEditor* editor = Open(head);
        auto* fuel = Child<QComboBox>(editor, "cbFuelTypeProduced");
        EXPECT_TRUE(fuel->isEnabled()) << "a head alone";
        EXPECT_TRUE(Child(editor, "cbLandUse301105")->isEnabled());
        Choose(fuel, "Compressed hydrogen - RFNBO");
        EXPECT_EQ(head.LandUse301105().GetXmlText(), landUse);
        EXPECT_FALSE(head.LandUse301105().IsDefault());
        EXPECT_EQ(head.SoilCarbonAccumulation().GetValueAsInteger(), 3);
        EXPECT_FALSE(head.SoilCarbonAccumulation().IsDefault());
        EXPECT_FALSE(Child(editor, "cbLandUse301105")->isEnabled());
        EXPECT_FALSE(Child(editor, "cbSoilCarbonAccumulation")->isEnabled());
        EXPECT_EQ(Child<QComboBox>(editor, "cbSoilCarbonAccumulation")->currentText(), "n/a");
        EXPECT_TRUE(Child(editor, "cbLandUse301105")->font().bold()) << "entered values";
        EXPECT_TRUE(project->IsModifiedTree());
        editor->close();
        QApplication::processEvents();
    }
}

} // namespace

namespace {

// Renders one editor of each kind on the UK example into the folder QUILLON_SCREENSHOT_DIR
// (tools and documentation); skipped without it.
TEST_F(Editors, Screenshots) {
    QByteArray folder = qgetenv("QUILLON_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUILLON_SCREENSHOT_DIR not set";
    ProjectReadOptions options;
    options.defaults = &defaults;
    project = ReadProjectFile(std::string(QUILLON_DATA_DIR) + "/examples/uk-2022.ulx", "", options);
    ASSERT_TRUE(project);
    project->SetDefaultsDocument(&defaults);
    std::vector<TElement*> modules;
    CollectModules(*project, modules);
    // The example has no generic module: one beside its first chain.
    TElement* firstMonth = modules.front()->ParentNode();
    modules.push_back(TElement::CreateByName("Generic", *firstMonth, DefaultsMode::Forced));
    std::set<std::string> done;
    for (TElement* m : modules) {
        std::string name = m->GetEditorClass();
        if (done.count(name))
            continue;
        ModuleEditor* editor = Open(*m);
        if (!editor)
            continue;
        done.insert(name);
        editor->resize(960, 760);
        QApplication::processEvents();
        QString file = QString::fromUtf8(folder) + "/editor-" +
                       QString::fromStdString(name.substr(3)).toLower() + ".png";
        EXPECT_TRUE(editor->grab().save(file)) << file.toStdString();
        // The fuel chain's results with the picture of its carbon intensity, the crop's land use.
        for (auto [editorClass, area, png] :
             {std::tuple{"TfmFuelChain", "pnResults", "editor-fuelchain-results.png"},
              {"TfmCrop", "pnLandCalc", "editor-crop-landuse.png"}}) {
            if (name != editorClass)
                continue;
            editor->findChild<QScrollArea*>()->ensureWidgetVisible(Child(editor, area), 50, 200);
            QApplication::processEvents();
            QString second = QString::fromUtf8(folder) + "/" + png;
            EXPECT_TRUE(editor->grab().save(second)) << second.toStdString();
        }
        editor->close();
        QApplication::processEvents();
    }
}

} // namespace

namespace {

// The colour a label shows in a grab of its window, scrolled into view.
QColor LabelColour(QWidget* window, QLabel* label) {
    if (auto* scroll = window->findChild<QScrollArea*>())
        scroll->ensureWidgetVisible(label);
    QApplication::processEvents();
    QImage image = window->grab().toImage();
    QPoint p = label->mapTo(window, QPoint(label->width() - 3, label->height() / 2));
    return image.pixelColor(p);
}

TEST_F(Editors, FuelChainEditorShowsTheChartAndTheComplianceColours) {
    ProjectReadOptions options;
    options.defaults = &defaults;
    project = ReadProjectFile(std::string(QUILLON_DATA_DIR) + "/examples/uk-2022.ulx", "", options);
    ASSERT_TRUE(project);
    project->SetDefaultsDocument(&defaults);
    std::vector<TElement*> modules;
    CollectModules(*project, modules);
    auto* head = dynamic_cast<TElemFuelChain*>(modules.front());
    ASSERT_NE(head, nullptr);
    project->ClearModified();
    ModuleEditor* editor = Open(*head);
    ASSERT_NE(editor, nullptr);
    editor->resize(960, 900);
    QApplication::processEvents();
    auto* chart = Child<EmissionsChartView>(editor, "chEmissions");
    long double sum = 0;
    for (const ChartSegment& s : chart->Chart().segments)
        sum += s.value;
    EXPECT_NEAR(sum, head->CarbonIntensity(), 1e-9);
    // Period 5: the labels of the later methodology.
    EXPECT_EQ(Child<QLabel>(editor, "laRED")->text(), "  RED compliant (indicative)");
    EXPECT_EQ(Child<QLabel>(editor, "la__InternalBatch")->text(),
              QString::fromUtf8("Internal reference n\xC2\xB0 (optional)"));
    EXPECT_TRUE(Child(editor, "cbGHGdataType")->isVisibleTo(editor));
    EXPECT_TRUE(Child(editor, "pnCompliance")->isVisible());
    // From period 3: plant dates, soil carbon, voluntary schemes with their note and the type of
    // GHG data instead of the levels.
    for (const char* shown : {"cbPlantInOp", "cbSoilCarbonAccumulation", "cbVoluntaryScheme1",
                              "cbVoluntaryScheme3", "laVoluntarySchemesNote", "edAdmConsigmntNo"})
        EXPECT_TRUE(Child(editor, shown)->isVisibleTo(editor)) << shown;
    for (const char* hidden : {"ckPlantInOperationOn080123", "cbStandard", "cbEnvLevel",
                               "pnAccuracy", "pnIrish", "cbEndUse", "cbCountryPurchase"})
        EXPECT_FALSE(Child(editor, hidden)->isVisibleTo(editor)) << hidden;
    EXPECT_TRUE(Child<QLabel>(editor, "laVoluntarySchemesNote")->text().contains("To check, see the <a href=\"http"));
    EXPECT_FALSE(Child(editor, "cbFuelTypeProduced")->isEnabled()) << "a linked chain";
    TREDResults red = head->CalcREDResults(head->MethodologyPeriod());
    auto expect = [](bool ok) { return ok ? QColor(131, 205, 40) : QColor(234, 55, 55); };
    EXPECT_EQ(LabelColour(editor, Child<QLabel>(editor, "laGHG")), expect(red.GHGReady));
    EXPECT_EQ(LabelColour(editor, Child<QLabel>(editor, "laCstock")), expect(red.CstockReady));
    EXPECT_FALSE(project->IsModifiedTree()) << "showing changes nothing";
}

TEST_F(Editors, FuelChainLabelsUpToPeriod2AndACountryChangeRefreshesTheChain) {
    TElemFuelChain* head = nullptr;
    for (int year = 2008; year <= 2016 && !head; ++year) {
        TElemFuelChain& h = NewChain(year * 10);
        if (h.GetDefaultsVersion()->MethodologyPeriod() == 2)
            head = &h;
    }
    ASSERT_NE(head, nullptr);
    ModuleEditor* depot = Open(*Kind(*head, ElementKind::BlendingDepot));
    auto* ef = Child<TNumericEdit>(depot, "enElectricityEF");
    QString before = ef->text();
    ModuleEditor* editor = Open(*head);
    EXPECT_EQ(Child<QLabel>(editor, "laRED")->text(), "  RED-Ready");
    EXPECT_EQ(Child<QLabel>(editor, "la__InternalBatch")->text(), "Internal batch number (optional):");
    EXPECT_FALSE(Child(editor, "cbGHGdataType")->isVisibleTo(editor));
    EXPECT_FALSE(Child(editor, "edAdmConsigmntNo")->isVisibleTo(editor));
    // Period 2 asks for the plant's operation in 2008, a standard and its levels, and a level of
    // accuracy with its three indicators.
    for (const char* shown : {"ckPlantInOperationOn080123", "ckEquivalenceTrading", "cbStandard",
                              "cbEnvLevel", "cbSocialLevel", "pnAccuracy", "cbAccuracyLevelList"})
        EXPECT_TRUE(Child(editor, shown)->isVisibleTo(editor)) << shown;
    for (const char* hidden : {"cbPlantInOp", "cbSoilCarbonAccumulation", "cbVoluntaryScheme1",
                               "laVoluntarySchemesNote"})
        EXPECT_FALSE(Child(editor, hidden)->isVisibleTo(editor)) << hidden;
    EXPECT_EQ(Child<QComboBox>(editor, "cbEnvLevel")->itemText(2), "ZOLT Meta-Standard");
    EXPECT_EQ(Child<QRadioButton>(editor, "rbAccuracyIndicator0")->text().toStdString(),
              TElemFuelChain::AccuracyLevelText(2, 0));
    EXPECT_FALSE(Child(editor, "rbAccuracyIndicator0")->isEnabled());
    auto* country = Child<QComboBox>(editor, "cbCountryOrigin");
    EXPECT_TRUE(country->isEnabled()) << "from period 2 the country stays open in a linked chain";
    int france = country->findText("France");
    ASSERT_GE(france, 0);
    country->setCurrentIndex(france);
    emit country->activated(france);
    EXPECT_EQ(head->CountryOrigin().ValueText(), "France");
    EXPECT_NE(ef->text(), before) << "the open depot window shows the new country's factor";

    // A head alone chooses its accuracy level from the period's levels; the indicators follow.
    TElemFuelChain& alone = LoneHead();
    ModuleEditor* own = Open(alone);
    auto* levels = Child<QComboBox>(own, "cbAccuracyLevelList");
    ASSERT_TRUE(levels->isEnabled());
    EXPECT_FALSE(levels->font().bold());
    int last = levels->count() - 1;
    ASSERT_GE(last, 1);
    int level = levels->itemData(last).toInt();
    levels->setCurrentIndex(last);
    emit levels->activated(last);
    EXPECT_EQ(alone.ModuleAccuracyLevel().GetValueAsInteger(), level);
    EXPECT_FALSE(alone.ModuleAccuracyLevel().IsDefault());
    EXPECT_TRUE(levels->font().bold());
    EXPECT_TRUE(alone.Modified());
    if (level <= 2) {
        EXPECT_TRUE(Child<QRadioButton>(own, ("rbAccuracyIndicator" + std::to_string(level)).c_str())
                        ->isChecked());
    }
}

} // namespace
