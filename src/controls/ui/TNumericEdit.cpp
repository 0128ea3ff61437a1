/*
 * Keeps a number in a line edit whose text is the store of the value: reading divides the shown
 * number by the scale, writing limits the value and multiplies it. Text changes are compared with
 * the value and formula last reported, and OnChange follows at once or through the timer. Leaving
 * the box takes over an edited formula, rewrites the text in its proper form and then delivers a
 * waiting change. These steps share the formula, the last reported state and a few flags, so their
 * order matters.
 */
#include "controls/ui/TNumericEdit.h"

#include "controls/TCalcExpress.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QStyle>
#include <QTimer>

#include <cmath>
#include <limits>

namespace quillon {
namespace {

// The box's default timer: a Qt single-shot timer on the user-interface thread.
class QtChangeTimer : public ChangeTimer {
public:
    QtChangeTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_callback)
                m_callback();
        });
    }
    void Start(std::chrono::milliseconds interval, std::function<void()> callback) override {
        m_callback = std::move(callback);
        m_timer.start(interval);
    }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};

// Saturates, because converting an out-of-range floating value to an integer is undefined. The
// negated test also sends NaN to the minimum, and >= covers platforms where hi rounds up to 2^63.
long long ToInt64(long double value) {
    constexpr long double lo = static_cast<long double>(std::numeric_limits<long long>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<long long>::max());
    if (!(value > lo))
        return std::numeric_limits<long long>::min();
    if (value >= hi)
        return std::numeric_limits<long long>::max();
    return static_cast<long long>(value);
}

// Separates keys that alter the text from those that move or copy, which keep working while
// editing is disabled. Ctrl+C carries a control character, which is not printable.
bool IsEditingKey(QKeyEvent* event) {
    static const QKeySequence::StandardKey edits[] = {
        QKeySequence::Paste,
        QKeySequence::Cut,
        QKeySequence::Undo,
        QKeySequence::Redo,
        QKeySequence::Delete,
        QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord,
        QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine,
        QKeySequence::Backspace,
    };
    for (auto key : edits)
        if (event->matches(key))
            return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

TNumericEdit::TNumericEdit(QWidget* parent)
    : QLineEdit(parent), m_timer(std::make_unique<QtChangeTimer>()) {
    m_silent = true;
    setText(QStringLiteral("0"));
    m_silent = false;
    connect(this, &QLineEdit::textChanged, this, [this] { TextChanged(); });
    UpdateMinimumHeight();
}

TNumericEdit::~TNumericEdit() {
    // Set before the timer goes, so that nothing is emitted from a half-destroyed box; a change
    // still waiting is dropped.
    m_destroying = true;
    m_timer.reset();
}

// The shown number is the value times the scale: with 100, a value of 0.25 shows as 25. Callers
// divide by the result, so 0 is replaced by 1.
long double TNumericEdit::Scale() const {
    // Addresses are never scaled: a scaled address would read back as another address.
    if (m_valueType == TValueType::vtIP || m_scaleValue == 0)
        return 1;
    return m_scaleValue;
}

bool TNumericEdit::InFormulaMode() const {
    return m_valueType == TValueType::vtFloat && m_acceptFormula && !m_formula.empty();
}

RegionalFormat TNumericEdit::Regional() const {
    const QLocale l = locale();
    RegionalFormat f;
    f.decimalSeparator = l.decimalPoint().toStdString();
    f.thousandSeparator = l.groupSeparator().toStdString();
    f.currencySymbol = l.currencySymbol().toStdString();
    f.currencySymbolAfter = !l.toCurrencyString(1.0).startsWith(l.currencySymbol());
    return f;
}

char TNumericEdit::FormulaSeparator() const {
    const QString point = locale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? point.at(0).toLatin1() : '.';
}

// The limits are in displayed units: a maximum of 100 with scale 100 caps the value at 1. They
// apply only when the maximum exceeds the minimum. The sign rule comes afterwards and has the last
// word; where zero is excluded, it yields one displayed unit of the required sign.
long double TNumericEdit::ClampValue(long double value) const {
    const long double s = Scale();
    if (m_maxValue > m_minValue) {
        if (value < m_minValue / s)
            value = m_minValue / s;
        else if (value > m_maxValue / s)
            value = m_maxValue / s;
    }
    switch (m_valueRange) {
    case TValueRange::vrNegative:
        if (value >= 0)
            value = -1 / s;
        break;
    case TValueRange::vrNegativeOrNull:
        if (value > 0)
            value = 0;
        break;
    case TValueRange::vrPositive:
        if (value <= 0)
            value = 1 / s;
        break;
    case TValueRange::vrPositiveOrNull:
        if (value < 0)
            value = 0;
        break;
    case TValueRange::vrAll:
        break;
    }
    return value;
}

// Unreadable text gives the minimum, except that a bad formula gives 0 and a bad address -1.
// Reading a text that starts with "=" also stores its formula in m_formula, although the method is
// const, and TextChanged relies on that when it compares formulas.
long double TNumericEdit::TextToValue(const std::string& text) const {
    const long double s = Scale();
    const long double fallback = m_minValue / s;
    switch (m_valueType) {
    case TValueType::vtInteger: {
        long long n = 0;
        // Cut to a whole number after scaling: "250" with scale 100 gives 2.
        if (TryParseInt(Trim(text), n))
            return std::trunc(static_cast<long double>(n) / s);
        return std::trunc(fallback);
    }
    case TValueType::vtFloat: {
        if (m_acceptFormula && text.starts_with('=')) {
            m_formula = text.substr(1);
            long double result = 0;
            // The formula is typed in displayed units, like any other text of the box.
            return EvaluateFormula(m_formula, result, FormulaSeparator()) ? result / s : 0;
        }
        long double v = 0;
        return ReadFloatLenient(text, Regional(), v) ? v / s : fallback;
    }
    case TValueType::vtHex: {
        long long n = 0;
        if (ReadHexInteger(text, n))
            return std::trunc(static_cast<long double>(n) / s);
        return std::trunc(fallback);
    }
    // The address is a signed number, so a last octet of 128 or more makes the value negative.
    case TValueType::vtIP:
        return ReadDottedAddress(text);
    }
    return fallback;
}

std::string TNumericEdit::ValueToText(long double value) const {
    const long double y = ClampValue(value) * Scale();
    switch (m_valueType) {
    case TValueType::vtInteger:
        return FormatFixed(RoundTiesEven(y), 0);
    case TValueType::vtFloat:
        return FormatFloatText(y, m_floatFormat, m_precision, m_decimal, Regional());
    case TValueType::vtHex:
        return FormatHexInteger(ToInt64(RoundTiesEven(y)));
    case TValueType::vtIP:
        // Going through 64 bits and then unsigned 32 makes -1 and 4294967295 the same address,
        // 255.255.255.255.
        return FormatDottedAddress(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(ToInt64(RoundTiesEven(y)))));
    }
    return {};
}

long double TNumericEdit::Value() const {
    return TextToValue(text().toStdString());
}

// From here the text is a plain number and no longer a formula being edited; m_formula itself is
// kept for the next entry.
void TNumericEdit::WriteValue(long double value) {
    m_formulaEdit = false;
    setText(QString::fromStdString(ValueToText(value)));
}

void TNumericEdit::SetValue(long double value) {
    // A value set from outside replaces a formula that would no longer give it.
    if (InFormulaMode()) {
        long double result = 0;
        // The result is in displayed units, so it is divided by the scale before comparing. With
        // scale 1, "2+3" survives SetValue(5) and is dropped by SetValue(6).
        if (!EvaluateFormula(m_formula, result, FormulaSeparator()) ||
            ClampValue(result / Scale()) != ClampValue(value))
            m_formula.clear();
    }
    WriteValue(value);
}

// Goes through the display form and back without touching the box, so the result is rounded and
// limited as shown: "1.239" with two fixed decimals gives 1.24.
long double TNumericEdit::asFloat() const {
    return TextToValue(ValueToText(TextToValue(text().toStdString())));
}

void TNumericEdit::RewriteKeepingValue(const std::function<void()>& change) {
    // The value is read with the old setting, so a display setting never changes it.
    const long double value = Value();
    change();
    WriteValue(value);
}

void TNumericEdit::SetValueType(TValueType valueType) {
    if (valueType != m_valueType)
        RewriteKeepingValue([&] { m_valueType = valueType; });
}

void TNumericEdit::SetValueRange(TValueRange range) {
    if (range != m_valueRange)
        RewriteKeepingValue([&] { m_valueRange = range; });
}

void TNumericEdit::SetDecimal(int decimal) {
    if (decimal != m_decimal)
        RewriteKeepingValue([&] { m_decimal = decimal; });
}

void TNumericEdit::SetPrecision(int precision) {
    if (precision != m_precision)
        RewriteKeepingValue([&] { m_precision = precision; });
}

void TNumericEdit::SetFloatFormat(FloatTextFormat format) {
    if (format != m_floatFormat)
        RewriteKeepingValue([&] { m_floatFormat = format; });
}

// A scale of 0 is ignored. Going from 1 to 100 turns a shown 5 into 500, while the value stays 5.
void TNumericEdit::SetScaleValue(long double scale) {
    if (scale != 0 && scale != m_scaleValue)
        RewriteKeepingValue([&] { m_scaleValue = scale; });
}

// The added "=" sends the formula down the same path as typed text, so one that cannot be computed
// counts as 0. An empty formula leaves only the validation.
void TNumericEdit::SetFormula(const std::string& formula) {
    m_formula = formula;
    if (InFormulaMode())
        WriteValue(TextToValue("=" + formula));
    ValidateText();
}

void TNumericEdit::SetDeferredChange(bool deferred) {
    m_deferredChange = deferred;
    FlushChange();
}

void TNumericEdit::SetDeferredChangeTimeMs(std::uint32_t ms) {
    m_deferredChangeTimeMs = ms;
    FlushChange();
}

// Flushing first delivers a change that would be lost with the old timer. With a null timer,
// changes are reported at once even in deferred mode.
void TNumericEdit::SetChangeTimer(std::unique_ptr<ChangeTimer> timer) {
    FlushChange();
    m_timer = std::move(timer);
}

// Rewrites a text that is out of limits, empty or not in the form the box would write, such as
// "1.5" where the locale has "1,5". Warnings come last and judge the corrected value.
void TNumericEdit::ValidateText() {
    const long double v = Value();
    const std::string current = text().toStdString();
    if (ClampValue(v) != v || Trim(current).empty() || current != ValueToText(v))
        WriteValue(v);
    CheckWarnings();
}

void TNumericEdit::CheckWarnings() {
    if (!(m_minWarningValue < m_maxWarningValue))
        return;
    const long double v = Value();
    if (v > m_maxWarningValue)
        emit onValueWarning(v, true);
    else if (v < m_minWarningValue)
        emit onValueWarning(v, false);
}

void TNumericEdit::TextChanged() {
    if (m_destroying || m_silent)
        return;
    // Read before the comparison, because Value may update m_formula. A new text with the same
    // value, such as "1.0" for "1", is not reported.
    const long double v = Value();
    if (m_formula == m_lastFormula && v == m_lastValue)
        return;
    if (m_deferredChange && m_timer) {
        // Each change restarts the wait, so a burst of typing gives one notification. The last
        // reported state is left alone, and a value that returns to it in time is not reported.
        m_timer->Stop();
        m_timer->Start(std::chrono::milliseconds(m_deferredChangeTimeMs), [this] { TimerFired(); });
        return;
    }
    // Recorded before the signal, so a slot that writes to the box is compared with the value just
    // reported.
    m_lastValue = v;
    m_lastFormula = m_formula;
    emit OnChange();
}

// Runs from the timer and from FlushChange, so exceptions thrown by slots are swallowed on both
// paths.
void TNumericEdit::TimerFired() {
    if (m_destroying)
        return;
    if (m_timer)
        m_timer->Stop();
    const long double v = Value();
    if (m_formula == m_lastFormula && v == m_lastValue)
        return;
    m_lastValue = v;
    m_lastFormula = m_formula;
    try {
        emit OnChange();
    } catch (...) {
        // A late notification has no caller to report to; the next change tries again.
    }
}

void TNumericEdit::FlushChange() {
    if (m_timer && m_timer->IsActive()) {
        m_timer->Stop();
        TimerFired();
    }
}

// Applies only after focusInEvent has put the formula into the box. Typing 7 over "=2+3" drops the
// formula. It must run before ValidateText, which replaces the formula text by its result.
void TNumericEdit::TakeFormulaOnExit() {
    if (!m_formulaEdit)
        return;
    const std::string current = text().toStdString();
    if (m_valueType == TValueType::vtFloat && m_acceptFormula && current.starts_with('='))
        m_formula = current.substr(1);
    else
        m_formula.clear();
}

void TNumericEdit::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Getting the focus back with the window is no entering of the box.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        QLineEdit::focusInEvent(event);
        return;
    }
    // Saved now, because the base class may select the whole text on entering.
    const int cursor = cursorPosition();
    const int selStart = selectionStart();
    const int selLength = selectionLength();
    QLineEdit::focusInEvent(event);
    const bool formula = InFormulaMode();
    if (formula) {
        // Showing "=2+3" instead of 5 is no change of the value, so TextChanged is kept quiet.
        m_silent = true;
        setText(QString::fromStdString("=" + m_formula));
        m_silent = false;
        m_formulaEdit = true;
        end(false);
    }
    // Entering sets a new baseline against which later changes are compared.
    m_lastValue = Value();
    m_lastFormula = m_formula;
    if (m_autoSelect && reason != Qt::MouseFocusReason)
        selectAll();
    else if (formula)
        end(false);
    else if (selLength > 0)
        setSelection(selStart, selLength);
    else
        setCursorPosition(cursor);
}

// ValidateText may itself cause a change, so the flush comes after it. The base class is last
// because it emits editingFinished, whose listeners then find the final text.
void TNumericEdit::focusOutEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    TakeFormulaOnExit();
    // Losing the focus with the window keeps the text as typed until the box is really left.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        ValidateText();
    FlushChange();
    QLineEdit::focusOutEvent(event);
}

void TNumericEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FlushChange();
        // The base class passes Enter on, so the form's default button reacts.
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!m_editorEnabled && IsEditingKey(event)) {
        event->accept();
        return;
    }
    const QLocale l = locale();
    const QString separator = l.decimalPoint();
    QString typed = event->text();
    // A typed dot, as from a numeric keypad, stands for the locale's decimal separator unless the
    // dot is the grouping mark there.
    if (typed == QStringLiteral(".") && l.groupSeparator() != typed)
        typed = separator;
    if (typed == separator && m_valueType == TValueType::vtFloat && !isReadOnly()) {
        const QString current = text();
        // A formula may hold many numbers, each with its separator.
        const bool formula = m_acceptFormula && current.startsWith(QLatin1Char('='));
        const int existing = current.indexOf(separator);
        const int selStart = hasSelectedText() ? selectionStart() : -1;
        const bool replaced = existing >= 0 && selStart >= 0 && existing >= selStart &&
                              existing + separator.size() <= selStart + selectionLength();
        if (existing >= 0 && !formula && !replaced) {
            // A second separator is not inserted; the cursor jumps behind the first, in "12.5" to
            // position 3. If the selection covers the old separator, typing simply replaces it.
            setCursorPosition(existing + static_cast<int>(separator.size()));
            event->accept();
            return;
        }
    }
    if (typed != event->text()) {
        // The event's text is fixed, so a copy carries the new one. Its accepted state is handed
        // back, as Qt uses it to decide whether the parent gets the key.
        QKeyEvent translated(event->type(), event->key(), event->modifiers(), typed,
                             event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&translated);
        event->setAccepted(translated.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNumericEdit::contextMenuEvent(QContextMenuEvent* event) {
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (!m_editorEnabled) {
        for (QAction* action : menu->actions()) {
            // Actions are matched by object name because their captions are translated. Copying
            // stays possible.
            const QString name = action->objectName();
            if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo") ||
                name == QLatin1String("edit-cut") || name == QLatin1String("edit-paste") ||
                name == QLatin1String("edit-delete"))
                action->setEnabled(false);
        }
    }
    menu->exec(event->globalPos());
}

void TNumericEdit::dropEvent(QDropEvent* event) {
    if (!m_editorEnabled) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

void TNumericEdit::enterEvent(QEnterEvent* event) {
    m_mouseInside = true;
    QLineEdit::enterEvent(event);
    emit OnMouseEnter();
}

void TNumericEdit::leaveEvent(QEvent* event) {
    m_mouseInside = false;
    QLineEdit::leaveEvent(event);
    emit OnMouseLeave();
}

void TNumericEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateMinimumHeight();
}

void TNumericEdit::UpdateMinimumHeight() {
    // The text of the font with room for the frame on both sides, whatever the layout asks.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // A font height of 16 and a frame of 2 give 16 + 8 + 1 = 25 pixels.
    setMinimumHeight(fontMetrics().height() + 4 * border + 1);
}

} // namespace quillon
