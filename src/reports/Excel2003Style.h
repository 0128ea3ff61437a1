#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillon {

// A cell style of the spreadsheet writer, read from a definition text such as
// "Fontstyle:bold;borders:Continuous;HAlign:Center" and rendered as the content of a Style element.
class TExcel2003Style {
public:
    // The switches a definition text can set; alignments are kept as flags, the first set wins.
    enum Flag {
        HAlignLeft,
        HAlignCenter,
        HAlignRight,
        VAlignTop,
        VAlignCenter,
        VAlignBottom,
        VAlignJustify,
        VAlignDistributed,
        WrapText,
        Bold,
        Italic,
        StrikeThrough,
        UnderlineAccounting,
        UnderlineSingle,
        UnderlineDouble,
        Superscript,
        Subscript,
        FlagCount
    };

    // The border entries: the general one and one per side, in the order they are rendered.
    enum Side { General, Top, Left, Bottom, Right, DiagonalLeft, DiagonalRight, SideCount };

    // The line styles of a border.
    enum class LineStyle { Continuous, Dot, DashDot, DashDotDot, SlantDashDot };

    // One border entry; a weight of 0 means "not set", a negative weight "no border".
    struct Border {
        LineStyle Style = LineStyle::Continuous;
        int Weight = 0;
    };

    // An empty style: no flag, no font family, no number format, no border set.
    TExcel2003Style() = default;

    // Parses a definition text: items separated by ";", each "key:value"; unknown keys and
    // values are ignored, so parsing never fails.
    explicit TExcel2003Style(std::string_view definition);

    // Applies the items of a definition text on top of what is set already.
    void Parse(std::string_view definition);

    // The lines of the Style element's content joined by CR LF (empty when nothing is set).
    std::string Render() const;

    // True when the flag is set.
    bool Has(Flag flag) const { return m_flags[flag]; }
    // Sets or clears a flag.
    void Set(Flag flag, bool on = true) { m_flags[flag] = on; }

    // The font family (UTF-8, empty when not set).
    const std::string& FontFamily() const { return m_fontFamily; }
    // The number format (UTF-8, empty when not set).
    const std::string& NumberFormat() const { return m_numberFormat; }
    // The border entry of a side (or the general one).
    const Border& BorderOf(Side side) const { return m_borders[side]; }

private:
    void ParseItem(std::string_view item);
    void ParseBorder(std::string_view key, std::string_view value);

    std::array<bool, FlagCount> m_flags{};
    std::string m_fontFamily;
    std::string m_numberFormat;
    std::array<Border, SideCount> m_borders{};
};

// Escapes a text for an XML attribute value in double quotes ("&", "<", ">", '"').
std::string XmlAttributeEscape(std::string_view text);

} // namespace quillon
