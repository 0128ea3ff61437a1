#pragma once

#include "controls/NumericText.h"

#include <QLineEdit>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quillon {

// How the text of a numeric input box converts to its value.
enum class TValueType { vtInteger, vtFloat, vtHex, vtIP };

// The sign rule of a numeric input box.
enum class TValueRange { vrAll, vrNegative, vrNegativeOrNull, vrPositive, vrPositiveOrNull };

// The one-shot timer that delays the change notification of a numeric input box; the box uses a
// Qt timer unless it is given another one (tests give one driven by a simulated clock).
class ChangeTimer {
public:
    virtual ~ChangeTimer() = default;
    // Starts the timer anew; the callback runs once when the interval has passed.
    virtual void Start(std::chrono::milliseconds interval, std::function<void()> callback) = 0;
    // Stops the timer without running the callback.
    virtual void Stop() = 0;
    // True while the timer runs.
    virtual bool IsActive() const = 0;
};

// The single-line input box of every numeric value in the editors: it keeps its value as the
// text it shows, converts by a value type, keeps the value in a range and sign rule, shows it
// times a display scale, reports values outside a warning band, takes formulas after "=" and
// can hold its change notification back until the user pauses typing.
class TNumericEdit : public QLineEdit {
    Q_OBJECT

public:
    // A box showing "0", with the box's locale (the user's, from Qt) for the number texts.
    explicit TNumericEdit(QWidget* parent = nullptr);
    ~TNumericEdit() override;

    // How text and value convert; changing it keeps the value and rewrites the text.
    TValueType ValueType() const { return m_valueType; }
    void SetValueType(TValueType valueType);

    // The value read from the text (which also records a formula the text holds); an unreadable
    // text gives MinValue over the scale, a failed formula 0.
    long double Value() const;
    // Writes the value into the text, clamped to the range and sign rule and times the scale; a
    // formula whose result differs from the new value is dropped.
    void SetValue(long double value);

    // The value as displayed, read back in the value's units (so rounded to the shown decimals).
    long double asFloat() const;
    // Sets the value as SetValue does.
    void SetAsFloat(long double value) { SetValue(value); }

    // Digits after the decimal separator in the float formats.
    int Decimal() const { return m_decimal; }
    void SetDecimal(int decimal);

    // Significant digits in the float formats.
    int Precision() const { return m_precision; }
    void SetPrecision(int precision);

    // The float format of vtFloat texts.
    FloatTextFormat FloatFormat() const { return m_floatFormat; }
    void SetFloatFormat(FloatTextFormat format);

    // The display factor: the text shows the value times it; 0 is ignored.
    long double ScaleValue() const { return m_scaleValue; }
    void SetScaleValue(long double scale);

    // The sign rule applied with the range.
    TValueRange ValueRange() const { return m_valueRange; }
    void SetValueRange(TValueRange range);

    // The range in displayed units, active only when MaxValue is above MinValue.
    long double MinValue() const { return m_minValue; }
    void SetMinValue(long double value) { m_minValue = value; }
    long double MaxValue() const { return m_maxValue; }
    void SetMaxValue(long double value) { m_maxValue = value; }

    // The warning band in the value's units, active only when its minimum is below its maximum.
    long double MinWarningValue() const { return m_minWarningValue; }
    void SetMinWarningValue(long double value) { m_minWarningValue = value; }
    long double MaxWarningValue() const { return m_maxWarningValue; }
    void SetMaxWarningValue(long double value) { m_maxWarningValue = value; }

    // The formula last entered, without its "=".
    const std::string& Formula() const { return m_formula; }
    // Stores the formula; in formula mode the value becomes its result; then the text is
    // validated as on leaving the box.
    void SetFormula(const std::string& formula);

    // Whether texts beginning with "=" are taken as formulas (vtFloat only).
    bool AcceptFormula() const { return m_acceptFormula; }
    void SetAcceptFormula(bool accept) { m_acceptFormula = accept; }

    // Whether change notifications wait for a pause in typing; setting it flushes a pending one.
    bool deferredChange() const { return m_deferredChange; }
    void SetDeferredChange(bool deferred);

    // The pause that a deferred notification waits for; setting it flushes a pending one.
    std::uint32_t deferredChangeTimeMs() const { return m_deferredChangeTimeMs; }
    void SetDeferredChangeTimeMs(std::uint32_t ms);

    // Whether typing, pasting, cutting and deleting are allowed.
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool enabled) { m_editorEnabled = enabled; }

    // Whether entering the box by keyboard selects the whole text.
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool autoSelect) { m_autoSelect = autoSelect; }

    // The value brought inside the range and sign rule (in the value's units).
    long double ClampValue(long double value) const;

    // Rewrites the text from the value when it is out of range, empty or not in its standard
    // form, then raises onValueWarning when the value is outside the warning band.
    virtual void ValidateText();

    // Raises a pending deferred change notification now; does nothing when none is pending.
    void FlushChange();

    // Replaces the timer of the deferred notification; the box owns it.
    void SetChangeTimer(std::unique_ptr<ChangeTimer> timer);

    // True while the mouse pointer is over the box.
    bool MouseInside() const { return m_mouseInside; }

signals:
    // The value or formula changed (at once, or after the pause when deferred).
    void OnChange();
    // The value left the warning band, above it when isGreater.
    void onValueWarning(long double TheValue, bool isGreater);
    // The mouse pointer entered the box.
    void OnMouseEnter();
    // The mouse pointer left the box.
    void OnMouseLeave();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    long double Scale() const;
    bool InFormulaMode() const;
    RegionalFormat Regional() const;
    char FormulaSeparator() const;
    long double TextToValue(const std::string& text) const;
    std::string ValueToText(long double value) const;
    void WriteValue(long double value);
    void RewriteKeepingValue(const std::function<void()>& change);
    void TakeFormulaOnExit();
    void CheckWarnings();
    void TextChanged();
    void TimerFired();
    void UpdateMinimumHeight();

    TValueType m_valueType = TValueType::vtInteger;
    int m_decimal = 2;
    int m_precision = 15;
    FloatTextFormat m_floatFormat = FloatTextFormat::Fixed;
    long double m_scaleValue = 1;
    TValueRange m_valueRange = TValueRange::vrAll;
    long double m_minValue = 0;
    long double m_maxValue = 0;
    long double m_minWarningValue = 0;
    long double m_maxWarningValue = 0;
    // Reading the value records the formula the text holds, so a const read may update it.
    mutable std::string m_formula;
    bool m_acceptFormula = false;
    bool m_deferredChange = false;
    std::uint32_t m_deferredChangeTimeMs = 450;
    bool m_editorEnabled = true;
    bool m_autoSelect = true;

    long double m_lastValue = 0;
    std::string m_lastFormula;
    std::unique_ptr<ChangeTimer> m_timer;
    bool m_formulaEdit = false;
    bool m_destroying = false;
    bool m_silent = false;
    bool m_mouseInside = false;
};

} // namespace quillon
