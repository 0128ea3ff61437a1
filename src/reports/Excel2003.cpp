#include "reports/Excel2003.h"

#include "util/Files.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <cmath>
#include <utility>

namespace quillon {

namespace {

constexpr std::string_view kEol = "\r\n";

std::string Number(long double value) {
    return FormatGeneral(value);
}

} // namespace

std::string ExcelDataEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "&#10;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\t':
            out += c;
            break;
        default:
            // A spreadsheet program refuses the whole file over one such character.
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
    return out;
}

TExcel2003Cell::TExcel2003Cell(TExcel2003Row* row, std::string style)
    : m_row(row), m_style(std::move(style)) {}

std::string TExcel2003Cell::StyleAttribute() const {
    if (m_style.empty())
        return {};
    std::string id = m_row->Worksheet()->Workbook()->StyleId(m_style);
    if (id.empty())
        return {};
    return " ss:StyleID=\"" + id + "\"";
}

std::string TExcel2003Cell::DataXml() const {
    return "<Data ss:Type=\"String\"></Data>";
}

void TExcel2003Cell::SetSpan(int n) {
    if (n > 0)
        m_span = n;
}

TExcel2003CellString::TExcel2003CellString(TExcel2003Row* row, std::string style, std::string text)
    : TExcel2003Cell(row, std::move(style)), m_text(std::move(text)) {}

std::string TExcel2003CellString::DataXml() const {
    return "<Data ss:Type=\"String\">" + ExcelDataEscape(m_text) + "</Data>";
}

TExcel2003CellFloat::TExcel2003CellFloat(TExcel2003Row* row, std::string style, long double value)
    : TExcel2003Cell(row, std::move(style)), m_value(value) {}

std::string TExcel2003CellFloat::DataXml() const {
    if (!std::isfinite(m_value))
        return "<Data ss:Type=\"Error\">#NUM!</Data>";
    return "<Data ss:Type=\"Number\">" + Number(m_value) + "</Data>";
}

TExcel2003CellString* TExcel2003Row::AddString(std::string text, std::string style) {
    auto cell = std::make_unique<TExcel2003CellString>(this, std::move(style), std::move(text));
    auto* raw = cell.get();
    m_cells.push_back(std::move(cell));
    return raw;
}

TExcel2003CellFloat* TExcel2003Row::AddFloat(std::string style, long double value) {
    auto cell = std::make_unique<TExcel2003CellFloat>(this, std::move(style), value);
    auto* raw = cell.get();
    m_cells.push_back(std::move(cell));
    return raw;
}

TExcel2003Cell* TExcel2003Row::AddEmpty(std::string style) {
    m_cells.push_back(std::make_unique<TExcel2003Cell>(this, std::move(style)));
    return m_cells.back().get();
}

TExcel2003Worksheet::TExcel2003Worksheet(TExcel2003Export* workbook, std::string name)
    : m_workbook(workbook), m_name(std::move(name)) {}

TExcel2003Column* TExcel2003Worksheet::AddColumn() {
    m_columns.push_back(std::make_unique<TExcel2003Column>(this));
    return m_columns.back().get();
}

TExcel2003Row* TExcel2003Worksheet::AddRow() {
    m_rows.push_back(std::make_unique<TExcel2003Row>(this));
    return m_rows.back().get();
}

TExcel2003Worksheet* TExcel2003Export::AddWorksheet(std::string_view name) {
    std::string sheetName(name);
    if (sheetName.empty())
        sheetName = "Sheet" + std::to_string(m_worksheets.size() + 1);
    m_worksheets.push_back(std::make_unique<TExcel2003Worksheet>(this, std::move(sheetName)));
    return m_worksheets.back().get();
}

void TExcel2003Export::RegisterStyles() {
    m_styles.clear();
    m_renderings.clear();
    m_styleIndex.clear();
    for (const auto& sheet : m_worksheets) {
        for (const auto& row : sheet->Rows()) {
            for (const auto& cell : row->Cells()) {
                const std::string& text = cell->Style();
                if (text.empty())
                    continue;
                std::string key = UpperCase(text);
                if (m_styleIndex.count(key))
                    continue;
                auto style = std::make_unique<TExcel2003Style>(text);
                std::string rendering = style->Render();
                std::size_t k = 0;
                while (k < m_renderings.size() && m_renderings[k] != rendering)
                    ++k;
                if (k == m_renderings.size()) {
                    m_styles.push_back(std::move(style));
                    m_renderings.push_back(std::move(rendering));
                }
                m_styleIndex.emplace(std::move(key), k);
            }
        }
    }
}

std::string TExcel2003Export::StyleId(std::string_view definition) const {
    auto it = m_styleIndex.find(UpperCase(definition));
    if (it == m_styleIndex.end())
        return {};
    return "s" + std::to_string(it->second + 21);
}

std::string TExcel2003Export::DocumentText() {
    RegisterStyles();
    std::string out;
    auto line = [&out](std::string_view indent, std::string_view text) {
        out += indent;
        out += text;
        out += kEol;
    };
    line("", "<?xml version=\"1.0\"?>");
    line("", "<?mso-application progid=\"Excel.Sheet\"?>");
    line("", "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"");
    line(" ", "xmlns:o=\"urn:schemas-microsoft-com:office:office\"");
    line(" ", "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"");
    line(" ", "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"");
    line(" ", "xmlns:html=\"http://www.w3.org/TR/REC-html40\">");

    if (!m_styles.empty()) {
        line("", "<Styles>");
        for (std::size_t k = 0; k < m_styles.size(); ++k) {
            line("", "<Style ss:ID=\"s" + std::to_string(k + 21) + "\">");
            if (!m_renderings[k].empty())
                line("", m_renderings[k]);
            line("", "</Style>");
        }
        line("", "</Styles>");
    }

    for (const auto& sheet : m_worksheets) {
        line(" ", "<Worksheet ss:Name=\"" + XmlAttributeEscape(sheet->Name()) + "\">");
        line("  ", "<Table>");
        for (const auto& column : sheet->Columns()) {
            long double width = column->Width() < 0 ? sheet->DefaultColumnWidth() : column->Width();
            line("   ", "<Column ss:Width=\"" + Number(width) + "\"/>");
        }
        for (const auto& row : sheet->Rows()) {
            if (row->Height() < 0)
                line("   ", "<Row>");
            else
                line("   ",
                     "<Row ss:AutoFitHeight=\"0\" ss:Height=\"" + Number(row->Height()) + "\">");
            for (const auto& cell : row->Cells()) {
                std::string text = "<Cell";
                if (cell->Span() >= 2)
                    text += " ss:MergeAcross=\"" + std::to_string(cell->Span() - 1) + "\"";
                text += cell->StyleAttribute();
                text += ">" + cell->DataXml() + "</Cell>";
                line("    ", text);
            }
            line("   ", "</Row>");
        }
        line("  ", "</Table>");
        line(" ", "</Worksheet>");
    }
    out += "</Workbook>";
    return out;
}

void TExcel2003Export::SaveToFile(const std::string& fileName) {
    std::string bytes = "\xFF\xFE";
    bytes += Utf8ToUtf16LE(DocumentText());
    WriteFileAtomic(fileName, bytes);
}

} // namespace quillon
