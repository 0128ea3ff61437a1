#include "modules/ui/ModuleEditor.h"

#include "app/EditorRules.h"
#include "app/GridEdit.h"
#include "controls/ui/TNumericEdit.h"
#include "model/elements/TElement.h"
#include "model/elements/TVYRArray.h"
#include "model/properties/ChoiceList.h"
#include "model/properties/TVYRBoolean.h"
#include "model/properties/TVYRInteger.h"
#include "model/properties/TVYRList.h"
#include "model/properties/TVYRfloatWithUnit.h"
#include "modules/ModuleSupport.h"
#include "modules/ui/EditorControls.h"
#include "util/Text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace quillon {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

ControlKind KindOf(const QWidget* w, bool& considered) {
    considered = true;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return ControlKind::Edit;
    if (qobject_cast<const QComboBox*>(w))
        return ControlKind::ComboBox;
    if (qobject_cast<const RadioGroup*>(w))
        return ControlKind::RadioGroup;
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        considered = g->isCheckable();
        return ControlKind::GroupBox;
    }
    if (qobject_cast<const QCheckBox*>(w))
        return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton*>(w))
        return ControlKind::RadioButton;
    if (qobject_cast<const WarnIcon*>(w))
        return ControlKind::Image;
    if (qobject_cast<const RowGrid*>(w))
        return ControlKind::Grid;
    if (qobject_cast<const QToolButton*>(w))
        return ControlKind::ImageButton;
    if (qobject_cast<const QLabel*>(w))
        return ControlKind::Label;
    considered = false;
    return ControlKind::Edit;
}

// Whether a combo box shows a property by the index of its item (integers and yes/no answers).
bool ByIndex(const TVYRProperty* p) {
    return dynamic_cast<const TVYRInteger*>(p) || dynamic_cast<const TVYRBoolean*>(p);
}

bool IsBold(const TVYRProperty& p) { return !p.IsDefault() && !p.IsCalcDefault(); }

// Runs a change of the window's own controls with the change events ignored, also when it
// throws.
class UpdatingGuard {
public:
    explicit UpdatingGuard(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~UpdatingGuard() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

NumberFormat ScreenNumberFormat() {
    QString point = QLocale().decimalPoint();
    NumberFormat f;
    if (point.size() == 1 && point[0].unicode() < 128)
        f.decimalSeparator = static_cast<char>(point[0].unicode());
    return f;
}

ModuleEditor::ModuleEditor(TElement& module, QWidget* parent)
    : QWidget(parent, Qt::Window), m_module(&module) {
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 700);
    auto* outer = new QVBoxLayout(this);

    m_intro = new QLabel(this);
    m_intro->setObjectName("laIntroduction");
    m_intro->setWordWrap(true);
    m_intro->setFrameShape(QFrame::StyledPanel);
    m_intro->hide();
    outer->addWidget(m_intro);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(left);
    m_scroll->setWidgetResizable(true);
    m_details = new QWidget;
    m_details->setObjectName("details");
    m_scroll->setWidget(m_details);
    leftLayout->addWidget(m_scroll, 1);

    m_accuracyArea = new QGroupBox(tr("Accuracy level"), left);
    m_accuracyArea->setObjectName("accuracyArea");
    auto* accLayout = new QVBoxLayout(m_accuracyArea);
    for (int tag = 3; tag <= 6; ++tag) {
        auto* rb = new QRadioButton(m_accuracyArea);
        rb->setObjectName(QString("rbModuleAccuracyLevel%1").arg(tag));
        rb->setProperty("tag", tag);
        rb->setAutoExclusive(true);
        connect(rb, &QRadioButton::clicked, this, [this, tag] { AccuracyChosen(tag); });
        accLayout->addWidget(rb);
        m_accuracyChoices.push_back(rb);
    }
    leftLayout->addWidget(m_accuracyArea);

    m_summary = new QLabel(left);
    m_summary->setObjectName("laSummary");
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setWordWrap(true);
    m_summary->setFrameShape(QFrame::StyledPanel);
    m_summary->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    leftLayout->addWidget(m_summary);

    m_info = new QTextBrowser(splitter);
    m_info->setObjectName("information");
    m_info->setOpenLinks(false);
    m_info->installEventFilter(this);
    m_info->viewport()->installEventFilter(this);
    splitter->addWidget(left);
    splitter->addWidget(m_info);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({720, 240});
    outer->addWidget(splitter, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    m_reset = button("bbReset", tr("&Reset"));
    m_print = button("bbPrint", tr("&Print"));
    m_defaults = button("bbDefaults", tr("&View defaults"));
    m_defaults->hide();
    buttons->addStretch(1);
    m_close = button("bbClose", tr("&Close"));
    // Printing belongs to the window's owner: the button shows once it gives a print action.
    m_print->hide();
    outer->addLayout(buttons);
    connect(m_reset, &QAbstractButton::clicked, this, [this] { ResetToDefault(); });
    connect(m_print, &QAbstractButton::clicked, this, [this] {
        if (m_module && m_printAction)
            m_printAction(*m_module);
    });
    connect(m_close, &QAbstractButton::clicked, this, &QWidget::close);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(m_statusBar);
        label->setObjectName(QString("status%1").arg(i));
        m_statusBar->addWidget(label);
        m_statusTexts.push_back(label);
    }
    outer->addWidget(m_statusBar);

    module.SetEditorForm(this);
}

ModuleEditor::~ModuleEditor() {
    // Destroyed with its parent while still open: the module must not keep a dangling window.
    if (m_module && m_module->GetEditorForm() == this)
        m_module->SetEditorForm(nullptr);
}

void ModuleEditor::BringToFront() {
    show();
    raise();
    activateWindow();
}

void ModuleEditor::ForgetModule() {
    m_module = nullptr;
    for (ArrayBinding& a : m_arrays)
        if (a.grid)
            a.grid->GridModel()->SetArray(nullptr);
    m_arrays.clear();
    m_properties.clear();
}

void ModuleEditor::MarkEdited() {
    m_module->SetModified();
    emit edited();
}

void ModuleEditor::ElementFreed() {
    // The module is being destroyed: forget it at once, without the closing steps.
    ForgetModule();
    hide();
    deleteLater();
}

void ModuleEditor::closeEvent(QCloseEvent* event) {
    if (TElement* module = m_module) {
        ForgetModule();
        EditorClosed(*module);
    }
    QWidget::closeEvent(event);
}

void ModuleEditor::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_bound || !m_module)
        return;
    m_bound = true;
    auto* layout = new QVBoxLayout(m_details);
    ShowInfo({});
    BuildDetails(*layout);
    layout->addStretch(1);
    BindControls();
    m_scroll->verticalScrollBar()->setValue(0);
    FillAccuracyChoices();
    std::vector<std::string> status = DefaultsStatusTexts(m_module->GetDefaultsVersion());
    for (std::size_t i = 0; i < status.size() && i < m_statusTexts.size(); ++i)
        m_statusTexts[i]->setText(Q(status[i]));
    RefreshAll();
    AfterShow();
}

void ModuleEditor::SetPrintAction(std::function<void(TElement&)> print) {
    m_printAction = std::move(print);
    m_print->setVisible(static_cast<bool>(m_printAction));
}

QRadioButton* ModuleEditor::AccuracyChoice(int tag) const {
    int i = tag - 3;
    return i >= 0 && i < static_cast<int>(m_accuracyChoices.size())
               ? m_accuracyChoices[static_cast<std::size_t>(i)]
               : nullptr;
}

void ModuleEditor::FillAccuracyChoices() {
    std::vector<quillon::AccuracyChoice> choices =
        AccuracyChoices(MethodologyPeriodOf(*m_module), m_module->GetKind());
    for (const quillon::AccuracyChoice& c : choices) {
        QRadioButton* rb = AccuracyChoice(c.tag);
        rb->setText(Q(c.caption));
        rb->setVisible(c.visible);
        rb->setEnabled(c.enabled);
    }
}

// ---- Binding

ModuleEditor::PropertyBinding& ModuleEditor::BindingOf(TVYRProperty* property) {
    for (PropertyBinding& b : m_properties)
        if (b.property == property)
            return b;
    m_properties.push_back({property, {}, {}, {}, {}});
    return m_properties.back();
}

ModuleEditor::ArrayBinding& ModuleEditor::BindingOf(TVYRArray* array) {
    for (ArrayBinding& b : m_arrays)
        if (b.array == array)
            return b;
    m_arrays.push_back({array, {}, {}, {}, {}, {}, {}});
    return m_arrays.back();
}

const ModuleEditor::PropertyBinding* ModuleEditor::BindingOfControl(const QObject* c) const {
    for (const PropertyBinding& b : m_properties)
        if (b.value.data() == c || b.unit.data() == c || b.help.data() == c || b.warn.data() == c)
            return &b;
    return nullptr;
}

TVYRProperty* ModuleEditor::BoundProperty(const QWidget* control) const {
    for (const PropertyBinding& b : m_properties)
        if (b.value.data() == control || b.unit.data() == control)
            return b.property;
    return nullptr;
}

void ModuleEditor::BindControls() {
    m_properties.clear();
    m_arrays.clear();
    if (!m_module)
        return;
    for (QWidget* w : m_details->findChildren<QWidget*>())
        BindControl(w);
    AfterBind();
}

void ModuleEditor::BindControl(QWidget* w) {
    bool considered = false;
    ControlKind kind = KindOf(w, considered);
    if (!considered)
        return;
    if (kind == ControlKind::Label)
        w->installEventFilter(this); // unbound labels with a hint show it
    BindingName name = ParseBindingName(w->objectName().toStdString(), kind);
    BindingTarget target = ResolveBinding(*m_module, name);
    if (!target.property && !target.array)
        return;
    bool attach = !w->property("editorHandled").toBool();
    w->setProperty("editorHandled", true);
    switch (name.role) {
    case BindRole::Value: {
        PropertyBinding& b = BindingOf(target.property);
        b.value = w;
        if (attach) {
            ConnectValueControl(w);
            w->installEventFilter(this);
            w->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(w, &QWidget::customContextMenuRequested, this,
                    [this, w](const QPoint& pos) { ShowContextMenu(w, pos); });
        }
        break;
    }
    case BindRole::UnitSelector: {
        auto* combo = qobject_cast<QComboBox*>(w);
        if (!combo)
            return;
        BindingOf(target.property).unit = combo;
        if (attach) {
            connect(combo, &QComboBox::activated, this, [this, combo] { UnitChanged(combo); });
            combo->installEventFilter(this);
            combo->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(combo, &QWidget::customContextMenuRequested, this,
                    [this, combo](const QPoint& pos) { ShowContextMenu(combo, pos); });
        }
        break;
    }
    case BindRole::WarningIcon: {
        auto* icon = qobject_cast<WarnIcon*>(w);
        if (target.property) {
            BindingOf(target.property).warn = icon;
            if (attach)
                connect(icon, &WarnIcon::clicked, this, [this, icon] {
                    if (const PropertyBinding* b = BindingOfControl(icon))
                        ShowWarningBalloon(*b);
                });
        } else {
            BindingOf(target.array).warn = icon;
        }
        break;
    }
    case BindRole::HelpLabel:
        if (target.property)
            BindingOf(target.property).help = qobject_cast<QLabel*>(w);
        else
            BindingOf(target.array).help = qobject_cast<QLabel*>(w);
        break;
    case BindRole::Grid: {
        auto* grid = qobject_cast<RowGrid*>(w);
        ArrayBinding& b = BindingOf(target.array);
        b.grid = grid;
        grid->GridModel()->SetArray(target.array);
        if (attach) {
            TVYRArray* array = target.array;
            connect(grid, &RowGrid::addRowRequested, this, [this, array] { AddRow(BindingOf(array)); });
            connect(grid, &RowGrid::deleteRowRequested, this,
                    [this, array] { DeleteRow(BindingOf(array)); });
            connect(grid, &RowGrid::cellFocused, this, [this, grid](int line, int column) {
                TArrayElement* row = grid->GridModel()->RowAt(line);
                TVYRProperty* p = row ? row->ColumnProperty(column) : nullptr;
                ShowInfo(p ? PropertyInformationHtml(*p, {}, ScreenNumberFormat()) : std::string());
            });
            connect(grid->GridModel(), &RowGridModel::cellCommitted, this, [this, array] {
                if (!m_module)
                    return;
                RefreshDisplay(true);
                RefreshArrayDependants(*array);
            });
        }
        break;
    }
    case BindRole::AddButton:
    case BindRole::DeleteButton:
    case BindRole::ResetButton: {
        auto* button = qobject_cast<QToolButton*>(w);
        ArrayBinding& b = BindingOf(target.array);
        TVYRArray* array = target.array;
        if (name.role == BindRole::AddButton) {
            b.add = button;
            if (attach)
                connect(button, &QToolButton::clicked, this, [this, array] { AddRow(BindingOf(array)); });
        } else if (name.role == BindRole::DeleteButton) {
            b.del = button;
            if (attach)
                connect(button, &QToolButton::clicked, this,
                        [this, array] { DeleteRow(BindingOf(array)); });
        } else {
            b.reset = button;
            if (attach)
                connect(button, &QToolButton::clicked, this,
                        [this, array] { ResetRows(BindingOf(array)); });
        }
        break;
    }
    }
}

void ModuleEditor::ConnectValueControl(QWidget* w) {
    auto read = [this, w] { ReadValue(w); };
    if (auto* n = qobject_cast<TNumericEdit*>(w))
        connect(n, &TNumericEdit::OnChange, this, read);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        connect(e, &QLineEdit::textEdited, this, read);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        connect(m, &QPlainTextEdit::textChanged, this, read);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        connect(c, &QComboBox::activated, this, read);
    else if (auto* r = qobject_cast<RadioGroup*>(w))
        connect(r, &RadioGroup::currentIndexChanged, this, read);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        connect(g, &QGroupBox::toggled, this, read);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        connect(b, &QAbstractButton::toggled, this, read);
}

// ---- Showing values

void ModuleEditor::SetBold(QWidget* control, bool bold) {
    QFont f = control->font();
    if (f.bold() != bold) {
        f.setBold(bold);
        control->setFont(f);
    }
}

void ModuleEditor::ShowValue(const PropertyBinding& b) {
    UpdatingGuard guard(m_updating);
    TVYRProperty& p = *b.property;
    if (QWidget* w = b.value) {
        QSignalBlocker block(w);
        if (auto* n = qobject_cast<TNumericEdit*>(w)) {
            n->SetValue(VariantToFloat(p.GetDisplayValue()));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(Q(VariantToString(p.GetDisplayValue())));
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->setPlainText(Q(VariantToString(p.GetDisplayValue())));
        } else if (auto* r = qobject_cast<RadioGroup*>(w)) {
            r->setCurrentIndex(p.GetValueAsInteger());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            g->setChecked(p.GetValueAsInteger() != 0);
        } else if (auto* rb = qobject_cast<QRadioButton*>(w)) {
            rb->setChecked(p.GetValueAsInteger() == rb->property("tag").toInt());
        } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
            cb->setChecked(p.GetValueAsInteger() != 0);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (auto* list = dynamic_cast<TVYRList*>(&p)) {
                c->setCurrentIndex(c->findData(list->RowOfValue()));
            } else if (ByIndex(&p)) {
                c->setCurrentIndex(p.GetValueAsInteger());
            } else {
                QString text = Q(p.GetValueAsString(ScreenNumberFormat()));
                int i = c->findText(text);
                c->setCurrentIndex(i);
                if (i < 0 && c->isEditable())
                    c->setEditText(text);
            }
        }
        SetBold(w, IsBold(p));
    }
    ShowUnit(b);
    UpdateWarning(b);
}

void ModuleEditor::ShowUnit(const PropertyBinding& b) {
    QComboBox* unit = b.unit;
    if (!unit)
        return;
    QSignalBlocker block(unit);
    unit->clear();
    auto* withUnit = dynamic_cast<TVYRfloatWithUnit*>(b.property);
    unit->setEnabled(withUnit != nullptr);
    if (!withUnit)
        return;
    ChoiceList items;
    withUnit->Unit().FillList(items);
    for (const ChoiceItem& item : items)
        unit->addItem(Q(item.text), item.object);
    unit->setCurrentIndex(withUnit->Unit().ListSelection(items));
}

void ModuleEditor::RefreshValues() {
    UpdatingGuard guard(m_updating);
    for (const PropertyBinding& b : m_properties)
        ShowValue(b);
    for (ArrayBinding& a : m_arrays)
        if (a.grid)
            a.grid->GridModel()->Recount();
}

ChoiceList ModuleEditor::ListItems(TVYRList& list) {
    ChoiceList items;
    list.FillItems(items);
    return items;
}

void ModuleEditor::FillList(const PropertyBinding& b) {
    auto* list = dynamic_cast<TVYRList*>(b.property);
    auto* combo = qobject_cast<QComboBox*>(b.value.data());
    if (!list || !combo)
        return;
    QSignalBlocker block(combo);
    combo->clear();
    for (const ChoiceItem& item : ListItems(*list))
        combo->addItem(Q(item.text), item.object);
    ListFilled(*combo);
}

void ModuleEditor::RefillList(TVYRList& list) {
    UpdatingGuard guard(m_updating);
    for (const PropertyBinding& b : m_properties)
        if (b.property == &list) {
            FillList(b);
            ShowValue(b);
        }
}

void ModuleEditor::WroteProperty(TVYRProperty& property) {
    if (!m_module)
        return;
    for (PropertyBinding& b : m_properties)
        if (b.property == &property) {
            ShowValue(b);
            AfterRead(b);
            return;
        }
    property.SetCalcDefault(false);
    RefreshDependants(property);
    MarkEdited();
    RefreshDisplay(true);
    ValueChanged(property);
}

void ModuleEditor::RefreshAll() {
    if (!m_module)
        return;
    {
        UpdatingGuard guard(m_updating);
        TVYRProperty* intro = m_module->FindProperty("IntroductionText");
        std::string text = intro ? intro->GetValueAsString({}) : std::string();
        m_intro->setText(Q(ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\r", "\n")));
        m_intro->setVisible(!Trim(text).empty());
        // Lists are filled from the module's defaults version each time.
        for (const PropertyBinding& b : m_properties)
            FillList(b);
        RefreshValues();
        m_defaultInfo.clear();
        ShowInfo({});
        UpdateCaption();
    }
    RefreshDisplay(false);
}

void ModuleEditor::UpdateCaption() {
    if (m_module)
        setWindowTitle(Q(m_module->GetPath()));
}

void ModuleEditor::RefreshDisplay(bool full) {
    if (!m_module)
        return;
    if (full)
        UpdateWarnings();
    m_summary->setText(Q(std::string(kSummaryHeading) +
                         m_module->GetResultsHtml(ScreenNumberFormat())));
    m_accuracyArea->setVisible(HasAccuracyChoice() &&
                               AccuracyAreaVisible(m_module->GetCompanyType(),
                                                   m_module->IsAllDefault()));
    TVYRProperty* level = m_module->FindProperty("ModuleAccuracyLevel");
    int tag = level ? level->GetValueAsInteger() : 0;
    CheckByTag(m_accuracyChoices, tag);
}

void ModuleEditor::CheckByTag(std::span<QRadioButton* const> choices, int tag) {
    for (QRadioButton* rb : choices) {
        QSignalBlocker block(rb);
        rb->setAutoExclusive(false);
        rb->setChecked(rb->property("tag").toInt() == tag);
        rb->setAutoExclusive(true);
    }
}

void ModuleEditor::UpdateWarnings() {
    for (const PropertyBinding& b : m_properties)
        UpdateWarning(b);
    for (const ArrayBinding& a : m_arrays)
        UpdateArrayWarning(a);
}

void ModuleEditor::UpdateWarning(const PropertyBinding& b) {
    if (WarnIcon* icon = b.warn) {
        bool warns = b.property->HasWarning();
        icon->setVisible(warns);
        icon->setToolTip(warns ? Q(b.property->GetWarningText()) : QString());
    }
}

void ModuleEditor::UpdateArrayWarning(const ArrayBinding& b) {
    if (WarnIcon* icon = b.warn) {
        bool warns = b.array->HasWarning();
        icon->setVisible(warns);
        icon->setToolTip(warns ? Q(b.array->GetWarningText()) : QString());
    }
}

void ModuleEditor::ShowWarningBalloon(const PropertyBinding& b) {
    if (!b.property->ShowsWarning())
        return;
    QWidget* anchor = b.value ? b.value.data() : static_cast<QWidget*>(b.warn.data());
    if (!anchor)
        return;
    m_lastBalloon = Q(b.property->GetWarningText());
    QToolTip::showText(anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height())),
                       m_lastBalloon, anchor, {}, 7500);
}

// ---- Reading values

void ModuleEditor::ReadValue(QWidget* w) {
    if (m_updating || !m_module)
        return;
    PropertyBinding* b = nullptr;
    for (PropertyBinding& pb : m_properties)
        if (pb.value.data() == w)
            b = &pb;
    if (!b)
        return;
    TVYRProperty& p = *b->property;
    try {
        if (auto* n = qobject_cast<TNumericEdit*>(w)) {
            p.SetDisplayValue(Variant(n->Value()));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            p.SetDisplayValue(Variant(e->text().toStdString()));
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            p.SetDisplayValue(Variant(m->toPlainText().toStdString()));
        } else if (auto* r = qobject_cast<RadioGroup*>(w)) {
            p.SetValueAsInteger(r->currentIndex());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            p.SetValueAsInteger(g->isChecked() ? 1 : 0);
        } else if (auto* rb = qobject_cast<QRadioButton*>(w)) {
            p.SetValueAsInteger(rb->isChecked() ? rb->property("tag").toInt() : -1);
        } else if (auto* cb = qobject_cast<QCheckBox*>(w)) {
            p.SetValueAsInteger(cb->isChecked() ? 1 : 0);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (auto* list = dynamic_cast<TVYRList*>(&p)) {
                if (c->currentIndex() < 0)
                    list->SetValueAsString("", {});
                else
                    list->SetValueByRow(c->currentData().toInt());
            } else if (ByIndex(&p)) {
                p.SetValueAsInteger(c->currentIndex());
            } else {
                p.SetValueAsString(c->currentText().toStdString(), ScreenNumberFormat());
            }
        }
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), Q(e.what()));
        ShowValue(*b);
        return;
    }
    AfterRead(*b);
}

void ModuleEditor::AfterRead(PropertyBinding& b) {
    TVYRProperty& p = *b.property;
    p.SetCalcDefault(false);
    if (b.value)
        SetBold(b.value, IsBold(p));
    UpdateWarning(b);
    RefreshDependants(p);
    MarkEdited();
    RefreshDisplay(true);
    ValueChanged(p);
}

void ModuleEditor::UnitChanged(QComboBox* unit) {
    if (m_updating || !m_module)
        return;
    for (PropertyBinding& b : m_properties) {
        if (b.unit.data() != unit)
            continue;
        auto* withUnit = dynamic_cast<TVYRfloatWithUnit*>(b.property);
        if (!withUnit || unit->currentIndex() < 0)
            return;
        // The number shown stays; the stored value is rescaled into the new unit.
        withUnit->ChangeDisplayUnit(unit->currentData().toInt());
        ShowValue(b);
        RefreshDependants(*withUnit);
        MarkEdited();
        RefreshDisplay(true);
        return;
    }
}

void ModuleEditor::RefreshDependants(TVYRProperty& property) {
    UpdatingGuard guard(m_updating);
    for (TVYRProperty* d : property.Dependants())
        for (const PropertyBinding& b : m_properties)
            if (b.property == d)
                ShowValue(b);
    for (PropertyArray* a : property.DependantArrays())
        for (ArrayBinding& b : m_arrays)
            if (static_cast<PropertyArray*>(b.array) == a && b.grid)
                b.grid->GridModel()->Recount();
}

void ModuleEditor::RefreshArrayDependants(TVYRArray& array) {
    UpdatingGuard guard(m_updating);
    for (TVYRProperty* d : array.Dependants())
        for (const PropertyBinding& b : m_properties)
            if (b.property == d)
                ShowValue(b);
}

// ---- Grids

void ModuleEditor::AddRow(ArrayBinding& b) {
    if (!m_module || !b.grid)
        return;
    RowGrid* grid = b.grid;
    AddGridRow(*b.array);
    grid->GridModel()->Recount();
    int line = b.array->Count() - 1;
    RefreshArrayDependants(*b.array);
    RefreshDisplay(true);
    grid->setFocus();
    grid->setCurrentIndex(grid->GridModel()->index(line, 0));
}

void ModuleEditor::DeleteRow(ArrayBinding& b) {
    if (!m_module || !b.grid)
        return;
    QModelIndex current = b.grid->currentIndex();
    if (!current.isValid())
        return;
    b.grid->closePersistentEditor(current);
    if (QWidget* editor = b.grid->indexWidget(current))
        editor->hide();
    if (!DeleteGridRow(*b.array, current.row()))
        return;
    b.grid->GridModel()->Recount();
    RefreshArrayDependants(*b.array);
    RefreshDisplay(true);
}

void ModuleEditor::ResetRows(ArrayBinding& b) {
    if (!m_module)
        return;
    b.array->ResetToDefault();
    if (b.grid)
        b.grid->GridModel()->Recount();
    RefreshArrayDependants(*b.array);
    RefreshDisplay(true);
}

// ---- Buttons, accuracy, context menu

void ModuleEditor::ResetToDefault() {
    if (m_module && m_module->ApplyDefaults(true))
        RefreshAll();
}

void ModuleEditor::AccuracyChosen(int tag) {
    if (m_updating || !m_module)
        return;
    TVYRProperty* level = m_module->FindProperty("ModuleAccuracyLevel");
    if (!level)
        return;
    level->SetValueAsInteger(tag);
    level->SetCalcDefault(false);
    RefreshDependants(*level);
    MarkEdited();
    RefreshDisplay(true);
}

void ModuleEditor::ShowContextMenu(QWidget* control, const QPoint& pos) {
    m_menuControl = control;
    QMenu menu(this);
    QAction* reset = menu.addAction(tr("Reset to default value"));
    reset->setObjectName("me__ResetToDefault");
    connect(reset, &QAction::triggered, this, [this] {
        if (!m_module || !m_menuControl)
            return;
        if (TVYRProperty* p = BoundProperty(m_menuControl)) {
            p->ResetToDefault();
            MarkEdited();
            RefreshAll();
        }
    });
    menu.exec(control->mapToGlobal(pos));
}

// ---- Information pane

bool ModuleEditor::ShowInfo(const std::string& html) {
    bool blank = IsBlankHtml(html);
    m_info->setHtml(Q(blank ? m_defaultInfo : html));
    return blank;
}

void ModuleEditor::SetDefaultInfo(const std::string& html) {
    m_defaultInfo = html;
    ShowInfo({});
}

std::string ModuleEditor::InformationOf(const QObject* control) const {
    auto* w = qobject_cast<const QWidget*>(control);
    std::string hint = w ? w->toolTip().toStdString() : std::string();
    if (const PropertyBinding* b = BindingOfControl(control))
        return PropertyInformationHtml(*b->property, hint, ScreenNumberFormat());
    for (const ArrayBinding& a : m_arrays)
        if (a.help.data() == control)
            return HintHtml(hint);
    return HintHtml(hint);
}

bool ModuleEditor::eventFilter(QObject* object, QEvent* event) {
    if (object == m_info || object == m_info->viewport()) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            m_followMouse = true;
        return QWidget::eventFilter(object, event);
    }
    if (!m_module)
        return QWidget::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::Enter:
        if (m_followMouse)
            ShowInfo(InformationOf(object));
        break;
    case QEvent::Leave:
        if (m_followMouse)
            ShowInfo({});
        break;
    case QEvent::MouseButtonPress:
        if (qobject_cast<QLabel*>(object) && !qobject_cast<WarnIcon*>(object)) {
            std::string html = InformationOf(object);
            if (!ShowInfo(html))
                m_followMouse = false;
        }
        break;
    case QEvent::FocusOut: {
        // Leaving a numeric edit or a unit selector of a float with a tolerance warns.
        const PropertyBinding* b = BindingOfControl(object);
        auto* f = b ? dynamic_cast<TVYRfloat*>(b->property) : nullptr;
        bool numberOrUnit = qobject_cast<TNumericEdit*>(object) || (b && object == b->unit.data());
        if (f && f->HasTolerance() && numberOrUnit)
            ShowWarningBalloon(*b);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(object, event);
}

// ---- Form helpers for the families

QWidget* ModuleEditor::AddNumberRow(QVBoxLayout& layout, const std::string& ident,
                                    const QString& label, int decimals) {
    auto* row = new QWidget(m_details);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    QString id = Q(ident);
    auto* help = new QLabel(label, row);
    help->setObjectName("la__" + id);
    help->setMinimumWidth(260);
    h->addWidget(help);
    auto* edit = new TNumericEdit(row);
    edit->setObjectName("en" + id);
    edit->SetValueType(TValueType::vtFloat);
    edit->SetDecimal(decimals);
    edit->SetAcceptFormula(true);
    edit->setMinimumWidth(110);
    h->addWidget(edit);
    TVYRProperty* p = m_module ? m_module->FindProperty(ident) : nullptr;
    if (dynamic_cast<TVYRfloatWithUnit*>(p)) {
        auto* unit = new QComboBox(row);
        unit->setObjectName("cb__Unit" + id);
        unit->setMinimumWidth(140);
        h->addWidget(unit);
    }
    auto* warn = new WarnIcon(row);
    warn->setObjectName("im__warn" + id);
    h->addWidget(warn);
    h->addStretch(1);
    layout.addWidget(row);
    return edit;
}

QComboBox* ModuleEditor::AddListRow(QVBoxLayout& layout, const std::string& ident,
                                  const QString& label) {
    auto* row = new QWidget(m_details);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    QString id = Q(ident);
    auto* help = new QLabel(label, row);
    help->setObjectName("la__" + id);
    help->setMinimumWidth(260);
    h->addWidget(help);
    auto* combo = new QComboBox(row);
    combo->setObjectName("cb" + id);
    combo->setMinimumWidth(260);
    h->addWidget(combo);
    auto* warn = new WarnIcon(row);
    warn->setObjectName("im__warn" + id);
    h->addWidget(warn);
    h->addStretch(1);
    layout.addWidget(row);
    return combo;
}

RowGrid* ModuleEditor::AddGrid(QVBoxLayout& layout, const std::string& arrayName,
                               const QString& label) {
    QString id = Q(arrayName);
    auto* head = new QWidget(m_details);
    auto* h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    auto* help = new QLabel(label, head);
    help->setObjectName("la__" + id);
    h->addWidget(help);
    auto* warn = new WarnIcon(head);
    warn->setObjectName("im__warn" + id);
    h->addWidget(warn);
    h->addStretch(1);
    auto tool = [&](const QString& name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(head);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        h->addWidget(b);
    };
    tool("bbAdd" + id, "+", tr("Add a row (Ctrl+N)"));
    tool("bbDel" + id, "-", tr("Delete the row (Ctrl+D)"));
    tool("bbReset" + id, tr("Default"), tr("Back to the default rows"));
    layout.addWidget(head);
    auto* grid = new RowGrid(m_details);
    grid->setObjectName("vt" + id);
    layout.addWidget(grid);
    return grid;
}

void ModuleEditor::AddCaptionAndDescription(QVBoxLayout& layout, const QString& captionLabel) {
    auto* caption = new QLabel(captionLabel, m_details);
    caption->setObjectName("la__Caption");
    layout.addWidget(caption);
    auto* edit = new QLineEdit(m_details);
    edit->setObjectName("edCaption");
    layout.addWidget(edit);
    auto* label = new QLabel(kDescriptionLabel, m_details);
    label->setObjectName("la__Description");
    layout.addWidget(label);
    auto* memo = new QPlainTextEdit(m_details);
    memo->setObjectName("meDescription");
    memo->setMaximumHeight(60);
    layout.addWidget(memo);
}

QGroupBox* ModuleEditor::AddArea(QVBoxLayout& layout, const QString& name, const QString& title,
                                 QVBoxLayout*& inner) {
    auto* box = new QGroupBox(title, m_details);
    box->setObjectName(name);
    inner = new QVBoxLayout(box);
    layout.addWidget(box);
    return box;
}

QLabel* ModuleEditor::AddSubtotal(QVBoxLayout& layout, const QString& name,
                                  const QString& caption) {
    auto* row = new QWidget(m_details);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(caption, row);
    h->addWidget(title);
    auto* value = new QLabel("---", row);
    value->setObjectName("lbl" + name);
    QFont f = value->font();
    f.setBold(true);
    value->setFont(f);
    h->addWidget(value);
    h->addStretch(1);
    layout.addWidget(row);
    return value;
}

} // namespace quillon
