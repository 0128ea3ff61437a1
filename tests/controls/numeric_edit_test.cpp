#include "controls/ui/TNumericEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace quillon;
using namespace std::chrono_literals;

namespace {

// A clock the test moves by hand, with the timers that wait on it.
class SimulatedClock {
public:
    class Timer : public ChangeTimer {
    public:
        explicit Timer(SimulatedClock& clock) : m_clock(clock) { m_clock.m_timers.push_back(this); }
        ~Timer() override { std::erase(m_clock.m_timers, this); }
        void Start(std::chrono::milliseconds interval, std::function<void()> callback) override {
            m_due = m_clock.m_now + interval;
            m_callback = std::move(callback);
            m_active = true;
        }
        void Stop() override { m_active = false; }
        bool IsActive() const override { return m_active; }

    private:
        friend class SimulatedClock;
        SimulatedClock& m_clock;
        std::chrono::milliseconds m_due{0};
        std::function<void()> m_callback;
        bool m_active = false;
    };

    void Advance(std::chrono::milliseconds step) {
        m_now += step;
        for (Timer* t : std::vector<Timer*>(m_timers)) {
            if (t->m_active && t->m_due <= m_now) {
                t->m_active = false;
                t->m_callback();
            }
        }
    }

private:
    std::chrono::milliseconds m_now{0};
    std::vector<Timer*> m_timers;
};

// The application object of the widget tests, made before the first test and freed after the
// last, while the rest of Qt is still there.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        // Qt takes the C library's number format from the environment; the program, like
        // these tests, puts it back so that file numbers keep their ".".
        std::setlocale(LC_NUMERIC, "C");
    }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    char m_name[18] = "controls_ui_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

const auto* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kFrench(QLocale::French, QLocale::France);

// A window with the box under test and a second box to move the focus to.
class NumericEditTest : public ::testing::Test {
protected:
    // Also called again inside a table loop, to start each case on a fresh box.
    void SetUp() override {
        changes = 0;
        warnings.clear();
        m_window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(m_window.get());
        box = new TNumericEdit(m_window.get());
        other = new QLineEdit(m_window.get());
        layout->addWidget(box);
        layout->addWidget(other);
        box->setLocale(kEnglish);
        box->SetChangeTimer(std::make_unique<SimulatedClock::Timer>(clock));
        QObject::connect(box, &TNumericEdit::OnChange, [this] { ++changes; });
        QObject::connect(box, &TNumericEdit::onValueWarning, [this](long double v, bool greater) {
            warnings.emplace_back(v, greater);
        });
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        other->setFocus(Qt::OtherFocusReason);
    }

    void Enter(Qt::FocusReason reason = Qt::TabFocusReason) {
        box->setFocus(reason);
        ASSERT_TRUE(box->hasFocus());
    }

    void Leave() { other->setFocus(Qt::TabFocusReason); }

    // Enters the box, replaces its text by typing and leaves it.
    void TypeAndLeave(const QString& text) {
        Enter();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        Leave();
    }

    SimulatedClock clock; // outlives the box, whose timer waits on it
    std::unique_ptr<QWidget> m_window;
    TNumericEdit* box = nullptr;
    QLineEdit* other = nullptr;
    int changes = 0;
    std::vector<std::pair<long double, bool>> warnings;
};

} // namespace

TEST_F(NumericEditTest, NewBoxShowsZeroAsAnInteger) {
    EXPECT_EQ(box->text(), "0");
    EXPECT_EQ(box->ValueType(), TValueType::vtInteger);
    EXPECT_EQ(box->Value(), 0);
    EXPECT_EQ(box->deferredChangeTimeMs(), 450u);
}

TEST_F(NumericEditTest, TypingAndLeaving) {
    struct Case {
        const char* name;
        std::function<void(TNumericEdit&)> setup;
        QLocale locale;
        QString typed;
        QString shown;
        long double value;
    } cases[] = {
        {"sign rule",
         [](TNumericEdit& b) {
             b.SetValueType(TValueType::vtFloat);
             b.SetDecimal(3);
             b.SetValueRange(TValueRange::vrPositiveOrNull);
         },
         kEnglish, "-2", "0.000", 0},
        {"other separator",
         [](TNumericEdit& b) {
             b.SetValueType(TValueType::vtFloat);
             b.SetDecimal(3);
         },
         kEnglish, "1,25", "1.250", 1.25L},
        {"dot in a comma locale",
         [](TNumericEdit& b) {
             b.SetValueType(TValueType::vtFloat);
             b.SetDecimal(3);
         },
         kGerman, "1.25", "1,250", 1.25L},
        {"scale",
         [](TNumericEdit& b) {
             b.SetValueType(TValueType::vtFloat);
             b.SetScaleValue(100);
             b.SetDecimal(1);
         },
         kEnglish, "30", "30.0", 0.3L},
        {"above the range",
         [](TNumericEdit& b) {
             b.SetValueType(TValueType::vtFloat);
             b.SetMinValue(5);
             b.SetMaxValue(10);
         },
         kEnglish, "12", "10.00", 10},
        {"range inactive", [](TNumericEdit& b) { b.SetValueType(TValueType::vtFloat); }, kEnglish,
         "12", "12.00", 12},
        {"unreadable float",
         [](TNumericEdit& b) {
             b.SetValueType(TValueType::vtFloat);
             b.SetMinValue(5);
             b.SetMaxValue(10);
         },
         kEnglish, "abc", "5.00", 5},
        {"empty float", [](TNumericEdit& b) { b.SetValueType(TValueType::vtFloat); }, kEnglish, "",
         "0.00", 0},
        {"no integer", [](TNumericEdit&) {}, kEnglish, "7.9", "0", 0},
        {"integer scale", [](TNumericEdit& b) { b.SetScaleValue(2); }, kEnglish, "7", "6", 3},
        {"positive", [](TNumericEdit& b) { b.SetValueRange(TValueRange::vrPositive); }, kEnglish,
         "0", "1", 1},
        {"integer truncates", [](TNumericEdit& b) { b.SetScaleValue(100); }, kEnglish, "150", "100",
         1},
        {"positive scaled",
         [](TNumericEdit& b) {
             b.SetValueType(TValueType::vtFloat);
             b.SetDecimal(0);
             b.SetValueRange(TValueRange::vrPositive);
             b.SetScaleValue(100);
         },
         kEnglish, "0", "1", 0.01L},
        {"negative", [](TNumericEdit& b) { b.SetValueRange(TValueRange::vrNegative); }, kEnglish,
         "3", "-1", -1},
        {"negative or null",
         [](TNumericEdit& b) { b.SetValueRange(TValueRange::vrNegativeOrNull); }, kEnglish, "3",
         "0", 0},
        {"hex", [](TNumericEdit& b) { b.SetValueType(TValueType::vtHex); }, kEnglish, "1f", "1F",
         31},
        {"address", [](TNumericEdit& b) { b.SetValueType(TValueType::vtIP); }, kEnglish,
         "10.0.0.1.", "10.0.0.1", 0x0100000A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        box->setLocale(c.locale);
        c.setup(*box);
        TypeAndLeave(c.typed);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_NEAR(static_cast<double>(box->Value()), static_cast<double>(c.value), 1e-12);
    }
}

TEST_F(NumericEditTest, WritingTheValue) {
    box->SetValueType(TValueType::vtFloat);
    box->SetScaleValue(100);
    box->SetDecimal(1);
    box->SetValue(0.25L);
    EXPECT_EQ(box->text(), "25.0");
    box->SetScaleValue(0); // refused
    EXPECT_EQ(box->ScaleValue(), 100);

    // Display settings never change the value, only its text.
    box->SetScaleValue(1);
    EXPECT_EQ(box->text(), "0.3");
    EXPECT_NEAR(static_cast<double>(box->Value()), 0.3, 1e-12);
    box->SetDecimal(3); // the value is what the text shows, so it kept the rounding to 0.3
    EXPECT_EQ(box->text(), "0.300");

    box->SetValue(1.23456L);
    EXPECT_EQ(box->text(), "1.235");
    EXPECT_NEAR(static_cast<double>(box->asFloat()), 1.235, 1e-12);

    box->SetValueType(TValueType::vtInteger);
    EXPECT_EQ(box->text(), "1");
    box->SetValue(2.5L); // halves to even
    EXPECT_EQ(box->text(), "2");
}

TEST_F(NumericEditTest, Formulas) {
    struct Case {
        QString formula;
        long double value;
        QString shown;
    } cases[] = {
        {"2+3*4", 14, "14.00"},
        {"-2^2", 4, "4.00"},
        {"-(2)^2", -4, "-4.00"},
        {"-2*3", -6, "-6.00"},
        {"2^(3)", 8, "8.00"},
        {"2^(1+1)", 0, "0.00"},
        {"(1+2", 0, "0.00"},
        {"1/0", 0, "0.00"},
        {"sqrt(16)+abs(-3)", 7, "7.00"},
        {"sgn(-5)", -1, "-1.00"},
        {"heaviside(0)", 1, "1.00"},
        {" 2 * ( 1.5 + 1.5 ) ", 6, "6.00"}, // each number keeps its typed separator
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula.toStdString());
        SetUp();
        box->SetValueType(TValueType::vtFloat);
        box->SetAcceptFormula(true);
        TypeAndLeave("=" + c.formula);
        EXPECT_EQ(box->Value(), c.value);
        EXPECT_EQ(box->text(), c.shown);
        EXPECT_EQ(box->Formula(), c.formula.toStdString());
    }
}

TEST_F(NumericEditTest, FormulaInACommaLocaleAndWithoutAcceptFormula) {
    box->setLocale(kGerman);
    box->SetValueType(TValueType::vtFloat);
    box->SetAcceptFormula(true);
    TypeAndLeave("=1,5*2");
    EXPECT_EQ(box->text(), "3,00");

    SetUp();
    box->SetValueType(TValueType::vtFloat);
    TypeAndLeave("=2*3");
    EXPECT_EQ(box->text(), "0.00");
    EXPECT_EQ(box->Formula(), "");
}

TEST_F(NumericEditTest, ReenteringShowsTheFormula) {
    box->SetValueType(TValueType::vtFloat);
    box->SetAcceptFormula(true);
    box->SetAutoSelect(false);
    TypeAndLeave("=2*3");
    ASSERT_EQ(box->text(), "6.00");

    const int typed = changes;
    Enter();
    EXPECT_EQ(box->text(), "=2*3");
    EXPECT_EQ(box->cursorPosition(), 4);
    EXPECT_FALSE(box->hasSelectedText());
    EXPECT_EQ(changes, typed); // showing the formula is no change
    Leave();
    EXPECT_EQ(box->text(), "6.00");
    EXPECT_EQ(box->Formula(), "2*3");

    // With auto-select, entering by keyboard selects the whole formula.
    box->SetAutoSelect(true);
    Enter();
    EXPECT_EQ(box->selectedText(), "=2*3");
    QTest::keyClicks(box, "7"); // a plain number replaces the formula
    Leave();
    EXPECT_EQ(box->Formula(), "");
    EXPECT_EQ(box->text(), "7.00");
    Enter();
    EXPECT_EQ(box->text(), "7.00");
    Leave();

    // The formula setter computes the value; a value set from outside drops a formula that no
    // longer gives it, and keeps one that does.
    box->SetFormula("10/4");
    EXPECT_EQ(box->text(), "2.50");
    box->SetValue(2.5L);
    EXPECT_EQ(box->Formula(), "10/4");
    box->SetValue(3);
    EXPECT_EQ(box->Formula(), "");
    Enter();
    EXPECT_EQ(box->text(), "3.00");
}

TEST_F(NumericEditTest, WarningBand) {
    struct Case {
        long double minWarning, maxWarning;
        QString typed;
        std::vector<std::pair<long double, bool>> expected;
    } cases[] = {
        {5, 10, "12", {{12, true}}}, {5, 10, "3", {{3, false}}}, {5, 10, "7", {}},
        {5, 10, "10", {}},           {5, 5, "12", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        SetUp();
        box->SetValueType(TValueType::vtFloat);
        box->SetScaleValue(10); // the band is in the value's units, not the shown ones
        box->SetMinWarningValue(c.minWarning);
        box->SetMaxWarningValue(c.maxWarning);
        TypeAndLeave(c.typed + "0");
        EXPECT_EQ(warnings, c.expected);
    }
}

TEST_F(NumericEditTest, ChangesAreRaisedWhenTheValueChanges) {
    box->SetValueType(TValueType::vtFloat);
    Enter();
    QTest::keyClicks(box, "1");
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(box, ".0"); // the same value
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(box, "5");
    EXPECT_EQ(changes, 2);
    Leave(); // the text is rewritten to 1.05, the value stays
    EXPECT_EQ(changes, 2);
}

TEST_F(NumericEditTest, DeferredChangeWaitsForAPause) {
    box->SetDeferredChange(true);
    Enter();
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(box, Qt::Key_1);
        clock.Advance(100ms);
    }
    EXPECT_EQ(changes, 0);
    clock.Advance(349ms);
    EXPECT_EQ(changes, 0);
    clock.Advance(1ms); // 450 ms after the last keystroke
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box->Value(), 11111);

    // Enter raises the pending notification at once, and nothing follows.
    QTest::keyClick(box, Qt::Key_2);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(changes, 2);
    clock.Advance(1000ms);
    EXPECT_EQ(changes, 2);

    // So does leaving the box; typing back the notified value raises nothing.
    QTest::keyClick(box, Qt::Key_3);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_4);
    Leave();
    EXPECT_EQ(changes, 3);
    clock.Advance(1000ms);
    EXPECT_EQ(changes, 3);

    Enter();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_5);
    QTest::keyClick(box, Qt::Key_Backspace);
    clock.Advance(1000ms);
    EXPECT_EQ(changes, 3);

    // A failing handler called from the timer is ignored.
    QObject::connect(box, &TNumericEdit::OnChange, [] { throw std::runtime_error("handler"); });
    QTest::keyClick(box, Qt::Key_6);
    EXPECT_NO_THROW(clock.Advance(1000ms));
    EXPECT_EQ(changes, 4);
}

TEST_F(NumericEditTest, EnterAndEscapeReachTheDialog) {
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        QDialog dialog;
        int editChanges = 0;
        auto* layout = new QHBoxLayout(&dialog);
        auto* edit = new TNumericEdit(&dialog);
        auto* ok = new QPushButton("OK", &dialog);
        ok->setDefault(true);
        int changesWhenClicked = -1;
        QObject::connect(ok, &QPushButton::clicked, [&] {
            changesWhenClicked = editChanges;
            dialog.accept();
        });
        layout->addWidget(edit);
        layout->addWidget(ok);
        edit->SetChangeTimer(std::make_unique<SimulatedClock::Timer>(clock));
        edit->SetDeferredChange(true);
        QObject::connect(edit, &TNumericEdit::OnChange, [&] { ++editChanges; });
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(edit, "42");
        QTest::keyClick(edit, static_cast<Qt::Key>(key));
        EXPECT_EQ(dialog.result(), key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected);
        // Enter raises the pending change before the dialog reacts.
        EXPECT_EQ(changesWhenClicked, key == Qt::Key_Return ? 1 : -1);
    }
}

TEST_F(NumericEditTest, DecimalSeparatorKeys) {
    struct Case {
        const char* name;
        QLocale locale;
        TValueType type;
        QString start;
        bool selectAll;
        QString typed;
        QString text;
        int cursor;
    } cases[] = {
        {"dot types the comma", kFrench, TValueType::vtFloat, "1", false, ".5", "1,5", 3},
        {"dot stays a dot where it groups", kGerman, TValueType::vtFloat, "1", false, ".5", "1.5",
         3},
        {"second separator swallowed", kEnglish, TValueType::vtFloat, "1.5", false, "..", "1.5", 2},
        {"selected separator replaced", kEnglish, TValueType::vtFloat, "1.5", true, ".", ".", 1},
        {"integers keep every key", kEnglish, TValueType::vtInteger, "1.5", false, ".", "1.5.", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        box->setLocale(c.locale);
        box->SetValueType(c.type);
        Enter();
        box->setText(c.start);
        if (c.selectAll)
            box->selectAll();
        else
            box->end(false);
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_EQ(box->cursorPosition(), c.cursor);
    }

    // A formula holds many numbers, so its separators are all kept.
    SetUp();
    box->SetValueType(TValueType::vtFloat);
    box->SetAcceptFormula(true);
    TypeAndLeave("=1.5+2.5");
    EXPECT_EQ(box->Value(), 4);
}

TEST_F(NumericEditTest, EditorDisabledIgnoresEditing) {
    box->SetValueType(TValueType::vtFloat);
    box->SetValue(1.5L);
    box->SetEditorEnabled(false);
    QApplication::clipboard()->setText("99");
    Enter();
    box->end(false);
    QTest::keyClicks(box, "7");
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Home);
    QTest::keyClick(box, Qt::Key_Delete);
    box->selectAll();
    QTest::keySequence(box, QKeySequence::Paste);
    QTest::keySequence(box, QKeySequence::Cut);
    EXPECT_EQ(box->text(), "1.50");
    EXPECT_EQ(changes, 1); // only the value set above

    box->SetEditorEnabled(true);
    QTest::keySequence(box, QKeySequence::Paste);
    EXPECT_EQ(box->text(), "99");
}

TEST_F(NumericEditTest, GrowsToTheHeightOfItsFont) {
    QFont big = box->font();
    big.setPointSize(40);
    box->setFont(big);
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const int expected = QFontMetrics(big).height() + 4 * frame + 1;
    box->resize(100, 5);
    EXPECT_EQ(box->height(), expected);
}
