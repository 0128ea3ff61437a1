#pragma once

#include "reports/Excel2003Style.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class TExcel2003Export;
class TExcel2003Row;
class TExcel2003Worksheet;

// A cell of a worksheet row: its style definition text, the number of columns it covers and its
// datum; the plain cell holds an empty text.
class TExcel2003Cell {
public:
    // A cell of row with a style definition text (empty for an unstyled cell).
    TExcel2003Cell(TExcel2003Row* row, std::string style);
    virtual ~TExcel2003Cell() = default;
    TExcel2003Cell(const TExcel2003Cell&) = delete;
    TExcel2003Cell& operator=(const TExcel2003Cell&) = delete;

    // The ss:StyleID attribute with a leading blank, or an empty text when the cell has no
    // registered style (styles are registered when the workbook is written).
    virtual std::string StyleAttribute() const;
    // The cell's Data element.
    virtual std::string DataXml() const;

    // Sets the number of columns the cell covers; a count below 1 is ignored.
    void SetSpan(int n);
    // The number of columns the cell covers (1 unless set).
    int Span() const { return m_span; }
    // The style definition text.
    const std::string& Style() const { return m_style; }
    // The row the cell belongs to.
    TExcel2003Row* Row() const { return m_row; }

private:
    TExcel2003Row* m_row;
    std::string m_style;
    int m_span = 1;
};

// A text cell; line breaks of any kind become line breaks inside the cell.
class TExcel2003CellString : public TExcel2003Cell {
public:
    // A text cell of row (text in UTF-8).
    TExcel2003CellString(TExcel2003Row* row, std::string style, std::string text);
    // The String Data element with the text escaped.
    std::string DataXml() const override;
    // The text as given.
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// A number cell.
class TExcel2003CellFloat : public TExcel2003Cell {
public:
    // A number cell of row.
    TExcel2003CellFloat(TExcel2003Row* row, std::string style, long double value);
    // The Number Data element in the general form with "."; a value that is not finite is
    // written as the spreadsheet error "#NUM!" since no number can stand for it.
    std::string DataXml() const override;
    // The value.
    long double Value() const { return m_value; }

private:
    long double m_value;
};

// A column of a worksheet; only its width is written.
class TExcel2003Column {
public:
    // A column of worksheet with the worksheet's default width.
    explicit TExcel2003Column(TExcel2003Worksheet* worksheet) : m_worksheet(worksheet) {}
    // The width in points; negative means the worksheet's default.
    long double Width() const { return m_width; }
    // Sets the width in points (negative for the worksheet's default).
    void SetWidth(long double width) { m_width = width; }
    // The worksheet the column belongs to.
    TExcel2003Worksheet* Worksheet() const { return m_worksheet; }

private:
    TExcel2003Worksheet* m_worksheet;
    long double m_width = -1;
};

// A row of a worksheet: its cells in order and its height.
class TExcel2003Row {
public:
    // An empty row of worksheet with automatic height.
    explicit TExcel2003Row(TExcel2003Worksheet* worksheet) : m_worksheet(worksheet) {}

    // Appends a text cell and returns it (owned by the row).
    TExcel2003CellString* AddString(std::string text, std::string style = {});
    // Appends a number cell and returns it (owned by the row).
    TExcel2003CellFloat* AddFloat(std::string style, long double value);
    // Appends a cell with an empty text and returns it (owned by the row).
    TExcel2003Cell* AddEmpty(std::string style = {});

    // The height in points; negative means automatic.
    long double Height() const { return m_height; }
    // Sets the height in points (negative for automatic).
    void SetHeight(long double height) { m_height = height; }
    // The cells in order.
    const std::vector<std::unique_ptr<TExcel2003Cell>>& Cells() const { return m_cells; }
    // The worksheet the row belongs to.
    TExcel2003Worksheet* Worksheet() const { return m_worksheet; }

private:
    TExcel2003Worksheet* m_worksheet;
    std::vector<std::unique_ptr<TExcel2003Cell>> m_cells;
    long double m_height = -1;
};

// A worksheet: its name, its columns and rows in order, and the width of columns left at default.
class TExcel2003Worksheet {
public:
    // An empty worksheet of workbook with the given name (UTF-8).
    TExcel2003Worksheet(TExcel2003Export* workbook, std::string name);
    TExcel2003Worksheet(const TExcel2003Worksheet&) = delete;
    TExcel2003Worksheet& operator=(const TExcel2003Worksheet&) = delete;

    // Appends a column and returns it (owned by the worksheet).
    TExcel2003Column* AddColumn();
    // Appends a row and returns it (owned by the worksheet).
    TExcel2003Row* AddRow();

    // The name shown on the worksheet's tab.
    const std::string& Name() const { return m_name; }
    // The width of columns left at default (48.75 points unless set).
    long double DefaultColumnWidth() const { return m_defaultColumnWidth; }
    // Sets the width of columns left at default.
    void SetDefaultColumnWidth(long double width) { m_defaultColumnWidth = width; }
    // The columns in order.
    const std::vector<std::unique_ptr<TExcel2003Column>>& Columns() const { return m_columns; }
    // The rows in order.
    const std::vector<std::unique_ptr<TExcel2003Row>>& Rows() const { return m_rows; }
    // The workbook the worksheet belongs to.
    TExcel2003Export* Workbook() const { return m_workbook; }

private:
    TExcel2003Export* m_workbook;
    std::string m_name;
    long double m_defaultColumnWidth = 48.75;
    std::vector<std::unique_ptr<TExcel2003Column>> m_columns;
    std::vector<std::unique_ptr<TExcel2003Row>> m_rows;
};

// A workbook written in the XML Spreadsheet 2003 format: worksheets in order and the cell styles
// registered from the cells' definition texts when it is written.
class TExcel2003Export {
public:
    TExcel2003Export() = default;
    TExcel2003Export(const TExcel2003Export&) = delete;
    TExcel2003Export& operator=(const TExcel2003Export&) = delete;

    // Appends a worksheet and returns it (owned by the workbook); an empty name becomes "Sheet"
    // followed by the number of worksheets including the new one.
    TExcel2003Worksheet* AddWorksheet(std::string_view name = {});

    // Registers the styles and writes the workbook to a file, replacing it, as UTF-16
    // little-endian with a byte-order mark; throws FileError when the file cannot be written
    // (an existing file is then left as it was).
    void SaveToFile(const std::string& fileName);

    // Registers the styles and returns the whole document as UTF-8 text (lines ending in CR LF,
    // the last without).
    std::string DocumentText();

    // Registers the styles of every styled cell, in worksheet, row and cell order; cells whose
    // texts match case-insensitively, or whose styles render alike, share one style.
    void RegisterStyles();

    // The identifier ("s21", "s22", ...) of the style registered for a definition text, or an
    // empty text when none is registered.
    std::string StyleId(std::string_view definition) const;

    // The worksheets in order.
    const std::vector<std::unique_ptr<TExcel2003Worksheet>>& Worksheets() const {
        return m_worksheets;
    }
    // The registered styles in order of their identifiers.
    const std::vector<std::unique_ptr<TExcel2003Style>>& Styles() const { return m_styles; }

private:
    std::vector<std::unique_ptr<TExcel2003Worksheet>> m_worksheets;
    std::vector<std::unique_ptr<TExcel2003Style>> m_styles;
    std::vector<std::string> m_renderings;           // per style, its rendered content
    std::map<std::string, std::size_t> m_styleIndex; // upper-cased definition text -> style
};

// Escapes a cell text for a Data element: every kind of line break becomes "&#10;", "&", "<" and
// ">" their entities; control characters that XML cannot carry are left out.
std::string ExcelDataEscape(std::string_view text);

} // namespace quillon
