#include "reports/Excel2003Style.h"

#include "util/Text.h"

#include <climits>

#include <utility>
#include <vector>

namespace quillon {

namespace {

// Definition texts are written by hand, so only blanks and tabs around keys and values count.
std::string_view StripBlanks(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Takes a quoted value up to its matching quote; a doubled quote stands for one, and a value
// whose closing quote is missing runs to the end.
std::string Unquote(std::string_view value) {
    char quote = value.front();
    std::string out;
    for (std::size_t i = 1; i < value.size(); ++i) {
        if (value[i] == quote) {
            if (i + 1 < value.size() && value[i + 1] == quote) {
                out += quote;
                ++i;
                continue;
            }
            break;
        }
        out += value[i];
    }
    return out;
}

template <typename T>
bool Lookup(std::string_view word, const std::vector<std::pair<const char*, T>>& names, T& out) {
    for (const auto& [name, value] : names) {
        if (SameText(word, name)) {
            out = value;
            return true;
        }
    }
    return false;
}

using Style = TExcel2003Style;

const std::vector<std::pair<const char*, Style::Flag>> kFontFlags = {
    {"Bold", Style::Bold},
    {"Italic", Style::Italic},
    {"StrikeThrough", Style::StrikeThrough},
    {"UnderlineAccounting", Style::UnderlineAccounting},
    {"UnderlineSingle", Style::UnderlineSingle},
    {"UnderlineDouble", Style::UnderlineDouble},
    {"Superscript", Style::Superscript},
    {"Subscript", Style::Subscript},
};

const std::vector<std::pair<const char*, Style::Flag>> kHorizontal = {
    {"Left", Style::HAlignLeft},
    {"Center", Style::HAlignCenter},
    {"Right", Style::HAlignRight},
};

const std::vector<std::pair<const char*, Style::Flag>> kVertical = {
    {"Top", Style::VAlignTop},
    {"Center", Style::VAlignCenter},
    {"Bottom", Style::VAlignBottom},
    {"Justify", Style::VAlignJustify},
    {"Distributed", Style::VAlignDistributed},
};

const std::vector<std::pair<const char*, Style::Side>> kSides = {
    {"Top", Style::Top},
    {"Left", Style::Left},
    {"Bottom", Style::Bottom},
    {"Right", Style::Right},
    {"DiagonalLeft", Style::DiagonalLeft},
    {"DiagonalRight", Style::DiagonalRight},
};

const std::vector<std::pair<const char*, Style::LineStyle>> kLineStyles = {
    {"Continuous", Style::LineStyle::Continuous},     {"Dot", Style::LineStyle::Dot},
    {"DashDot", Style::LineStyle::DashDot},           {"DashDotDot", Style::LineStyle::DashDotDot},
    {"SlantDashDot", Style::LineStyle::SlantDashDot},
};

const char* LineStyleWord(Style::LineStyle style) {
    for (const auto& [name, value] : kLineStyles) {
        if (value == style)
            return name;
    }
    return "Continuous";
}

// The first flag of a group that is set, or nullptr.
template <typename T>
const char* FirstSet(const Style& style, const std::vector<std::pair<const char*, T>>& group) {
    for (const auto& [name, flag] : group) {
        if (style.Has(flag))
            return name;
    }
    return nullptr;
}

// Collects the attributes of one element and renders it as an empty element.
class Element {
public:
    void Add(std::string_view name, std::string_view value) {
        m_attributes += ' ';
        m_attributes += name;
        m_attributes += "=\"";
        m_attributes += XmlAttributeEscape(value);
        m_attributes += '"';
    }
    bool Empty() const { return m_attributes.empty(); }
    std::string Render(std::string_view name, std::string_view indent) const {
        return std::string(indent) + "<" + std::string(name) + m_attributes + "/>";
    }

private:
    std::string m_attributes;
};

} // namespace

std::string XmlAttributeEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

TExcel2003Style::TExcel2003Style(std::string_view definition) {
    Parse(definition);
}

void TExcel2003Style::Parse(std::string_view definition) {
    for (const std::string& item : Split(definition, ';'))
        ParseItem(item);
}

void TExcel2003Style::ParseItem(std::string_view item) {
    std::size_t colon = item.find(':');
    std::string_view key = StripBlanks(item.substr(0, colon));
    std::string_view rawValue =
        colon == std::string_view::npos ? std::string_view{} : StripBlanks(item.substr(colon + 1));
    std::string value(rawValue);
    if (!value.empty() && (value.front() == '"' || value.front() == '\''))
        value = std::string(StripBlanks(Unquote(value)));

    Flag flag;
    if (SameText(key, "fontstyle")) {
        for (const std::string& entry : Split(value, ',')) {
            if (Lookup(StripBlanks(entry), kFontFlags, flag))
                Set(flag);
        }
    } else if (SameText(key, "HAlign")) {
        if (Lookup<Flag>(value, kHorizontal, flag))
            Set(flag);
    } else if (SameText(key, "VAlign")) {
        if (Lookup<Flag>(value, kVertical, flag))
            Set(flag);
    } else if (SameText(key, "WrapText")) {
        Set(WrapText);
    } else if (SameText(key, "fontFamilly")) {
        m_fontFamily = value;
    } else if (SameText(key, "NumberFormat")) {
        m_numberFormat = value;
    } else if (StartsWithText(key, "Borders")) {
        ParseBorder(key, value);
    }
}

void TExcel2003Style::ParseBorder(std::string_view key, std::string_view value) {
    Side side = General;
    if (key.size() > 7) {
        if (key[7] != '.' || !Lookup(StripBlanks(key.substr(8)), kSides, side))
            return;
    }
    std::size_t comma = value.find(',');
    LineStyle style;
    if (!Lookup(StripBlanks(value.substr(0, comma)), kLineStyles, style))
        return;
    long long weight = 1;
    if (comma != std::string_view::npos) {
        if (!TryParseInt(StripBlanks(value.substr(comma + 1)), weight) || weight < INT_MIN ||
            weight > INT_MAX)
            return;
    }
    m_borders[side] = Border{style, static_cast<int>(weight)};
}

std::string TExcel2003Style::Render() const {
    std::vector<std::string> lines;

    Element alignment;
    if (const char* h = FirstSet(*this, kHorizontal))
        alignment.Add("ss:Horizontal", h);
    if (const char* v = FirstSet(*this, kVertical))
        alignment.Add("ss:Vertical", v);
    if (Has(WrapText))
        alignment.Add("ss:WrapText", "1");
    if (!alignment.Empty())
        lines.push_back(alignment.Render("Alignment", "  "));

    std::vector<std::string> borders;
    for (const auto& [name, side] : kSides) {
        Border entry = m_borders[side];
        bool straight = side != DiagonalLeft && side != DiagonalRight;
        if (straight && entry.Weight == 0)
            entry = m_borders[General];
        if (entry.Weight <= 0)
            continue;
        Element border;
        border.Add("ss:Position", name);
        border.Add("ss:LineStyle", LineStyleWord(entry.Style));
        border.Add("ss:Weight", std::to_string(entry.Weight));
        borders.push_back(border.Render("Border", "    "));
    }
    if (!borders.empty()) {
        lines.push_back("  <Borders>");
        lines.insert(lines.end(), borders.begin(), borders.end());
        lines.push_back("  </Borders>");
    }

    Element font;
    if (!m_fontFamily.empty())
        font.Add("x:Family", m_fontFamily);
    if (Has(Bold))
        font.Add("ss:Bold", "1");
    if (Has(Italic))
        font.Add("ss:Italic", "1");
    if (Has(StrikeThrough))
        font.Add("ss:StrikeThrough", "1");
    // Accounting underline on its own is a single accounting underline: the spreadsheet format
    // knows no bare "Accounting" value.
    if (Has(UnderlineSingle) || Has(UnderlineDouble) || Has(UnderlineAccounting)) {
        std::string underline = Has(UnderlineDouble) && !Has(UnderlineSingle) ? "Double" : "Single";
        if (Has(UnderlineAccounting))
            underline += "Accounting";
        font.Add("ss:Underline", underline);
    }
    if (Has(Superscript))
        font.Add("ss:VerticalAlign", "Superscript");
    else if (Has(Subscript))
        font.Add("ss:VerticalAlign", "Subscript");
    if (!font.Empty())
        lines.push_back(font.Render("Font", "  "));

    if (!m_numberFormat.empty()) {
        Element format;
        format.Add("ss:Format", m_numberFormat);
        lines.push_back(format.Render("NumberFormat", "  "));
    }
    return Join(lines, "\r\n");
}

} // namespace quillon
