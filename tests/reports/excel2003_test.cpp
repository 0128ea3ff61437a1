#include "reports/Excel2003.h"
#include "util/Error.h"
#include "util/Files.h"
#include "util/Text.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

using namespace quillon;

namespace {

std::string Crlf(std::string_view text) {
    return ReplaceAll(text, "\n", "\r\n");
}

const char* const kHead = R"(<?xml version="1.0"?>
<?mso-application progid="Excel.Sheet"?>
<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:o="urn:schemas-microsoft-com:office:office"
 xmlns:x="urn:schemas-microsoft-com:office:excel"
 xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet"
 xmlns:html="http://www.w3.org/TR/REC-html40">
)";

class Excel2003File : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir =
            std::filesystem::temp_directory_path() /
            ("quillon-excel-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    std::filesystem::path m_dir;
};

} // namespace

TEST(Excel2003, WritesTheWholeDocumentLayout) {
    TExcel2003Export book;
    TExcel2003Worksheet* sheet = book.AddWorksheet("Data & <more>");
    sheet->AddColumn();
    sheet->AddColumn()->SetWidth(48.75);
    sheet->SetDefaultColumnWidth(100);
    TExcel2003Row* row = sheet->AddRow();
    row->AddString("Carbon", "Fontstyle:bold;HAlign:Center")->SetSpan(2);
    row->AddFloat("", 25);
    row = sheet->AddRow();
    row->SetHeight(45);
    row->AddFloat("fontstyle:BOLD", 48.75);
    row->AddEmpty();
    row->AddString("x", "borders:Dot,-1");
    book.AddWorksheet("Empty");

    // Both "bold" texts render alike, so they share s21; the weightless border renders nothing
    // and still gets its own (empty) style.
    std::string expected = std::string(kHead) + R"(<Styles>
<Style ss:ID="s21">
  <Alignment ss:Horizontal="Center"/>
  <Font ss:Bold="1"/>
</Style>
<Style ss:ID="s22">
  <Font ss:Bold="1"/>
</Style>
<Style ss:ID="s23">
</Style>
</Styles>
 <Worksheet ss:Name="Data &amp; &lt;more&gt;">
  <Table>
   <Column ss:Width="100"/>
   <Column ss:Width="48.75"/>
   <Row>
    <Cell ss:MergeAcross="1" ss:StyleID="s21"><Data ss:Type="String">Carbon</Data></Cell>
    <Cell><Data ss:Type="Number">25</Data></Cell>
   </Row>
   <Row ss:AutoFitHeight="0" ss:Height="45">
    <Cell ss:StyleID="s22"><Data ss:Type="Number">48.75</Data></Cell>
    <Cell><Data ss:Type="String"></Data></Cell>
    <Cell ss:StyleID="s23"><Data ss:Type="String">x</Data></Cell>
   </Row>
  </Table>
 </Worksheet>
 <Worksheet ss:Name="Empty">
  <Table>
  </Table>
 </Worksheet>
</Workbook>)";
    EXPECT_EQ(book.DocumentText(), Crlf(expected));
}

TEST(Excel2003, NoStylesElementWithoutStyledCells) {
    TExcel2003Export book;
    book.AddWorksheet("A")->AddRow()->AddString("plain");
    std::string text = book.DocumentText();
    EXPECT_EQ(text.find("Styles"), std::string::npos);
    EXPECT_EQ(text.find("StyleID"), std::string::npos);
    EXPECT_TRUE(book.Styles().empty());
}

TEST(Excel2003, SharesStylesThatRenderAlike) {
    TExcel2003Export book;
    TExcel2003Row* row = book.AddWorksheet("A")->AddRow();
    const char* texts[] = {
        "Fontstyle:bold;borders:Continuous;HAlign:Center",     // s21
        "FONTSTYLE:BOLD;BORDERS:CONTINUOUS;HALIGN:CENTER",     // same text in other case
        "HAlign:Center; borders:Continuous,1 ;Fontstyle:bold", // same items in other order
        "fontstyle:italic",                                    // s22
        "borders:Continuous",                                  // s23
        "borders.top:Continuous;borders.left:Continuous;borders.bottom:Continuous;"
        "borders.right:Continuous", // the four sides one by one render as the general entry
        "fontStyle:Italic",
    };
    for (const char* text : texts)
        row->AddString("x", text);
    book.RegisterStyles();
    ASSERT_EQ(book.Styles().size(), 3u);
    const char* ids[] = {"s21", "s21", "s21", "s22", "s23", "s23", "s22"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(book.StyleId(texts[i]), ids[i]);
        EXPECT_EQ(row->Cells()[i]->StyleAttribute(), std::string(" ss:StyleID=\"") + ids[i] + "\"");
    }
    EXPECT_EQ(book.StyleId("fontstyle:bold"), "");

    // Registering again starts afresh rather than adding to what is there.
    book.RegisterStyles();
    EXPECT_EQ(book.Styles().size(), 3u);
}

TEST(Excel2003, EscapesTextData) {
    struct Case {
        const char* text;
        const char* data;
    } cases[] = {
        {"a<b>c&d", "a&lt;b&gt;c&amp;d"},
        {"one\r\ntwo\rthree\nfour", "one&#10;two&#10;three&#10;four"},
        {"\r\n\n", "&#10;&#10;"},
        {"&amp;", "&amp;amp;"},
        {"\"quoted\" 'text'\tTab", "\"quoted\" 'text'\tTab"},
        {"bell\x07 and\x1F gone", "bell and gone"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
    };
    TExcel2003Export book;
    TExcel2003Row* row = book.AddWorksheet("")->AddRow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(row->AddString(c.text)->DataXml(),
                  std::string("<Data ss:Type=\"String\">") + c.data + "</Data>");
    }
}

TEST(Excel2003, WritesNumbersInTheGeneralForm) {
    struct Case {
        long double value;
        const char* data;
    } cases[] = {
        {100, "100"},
        {48.75L, "48.75"},
        {-0.5L, "-0.5"},
        {0.1L + 0.2L, "0.3"},
        {1.0L / 3, "0.333333333333333"},
        {1e20L, "1E20"},
        {0, "0"},
    };
    TExcel2003Export book;
    TExcel2003Row* row = book.AddWorksheet("")->AddRow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(row->AddFloat("", c.value)->DataXml(),
                  std::string("<Data ss:Type=\"Number\">") + c.data + "</Data>");
    }
    // A value that no number can stand for must not make the file unreadable.
    for (long double bad : {std::numeric_limits<long double>::quiet_NaN(),
                            -std::numeric_limits<long double>::infinity()})
        EXPECT_EQ(row->AddFloat("", bad)->DataXml(), "<Data ss:Type=\"Error\">#NUM!</Data>");
}

TEST(Excel2003, NamesUnnamedWorksheetsByTheirPosition) {
    TExcel2003Export book;
    book.AddWorksheet("Table 1");
    book.AddWorksheet("");
    book.AddWorksheet("");
    ASSERT_EQ(book.Worksheets().size(), 3u);
    EXPECT_EQ(book.Worksheets()[1]->Name(), "Sheet2");
    EXPECT_EQ(book.Worksheets()[2]->Name(), "Sheet3");
    EXPECT_EQ(book.Worksheets()[0]->DefaultColumnWidth(), 48.75L);
}

TEST(Excel2003, SpanBelowOneIsIgnored) {
    TExcel2003Export book;
    TExcel2003Cell* cell = book.AddWorksheet("")->AddRow()->AddString("x");
    cell->SetSpan(3);
    cell->SetSpan(0);
    cell->SetSpan(-2);
    EXPECT_EQ(cell->Span(), 3);
    cell->SetSpan(1);
    EXPECT_EQ(cell->Span(), 1);
    EXPECT_EQ(book.DocumentText().find("MergeAcross"), std::string::npos);
}

TEST_F(Excel2003File, SavesUtf16WithByteOrderMarkAndReplacesTheFile) {
    std::string path = Path("book.xls");
    WriteFileAtomic(path, "an older and much longer file than the workbook will be ... ");
    TExcel2003Export book;
    book.AddWorksheet("Caf\xC3\xA9")->AddRow()->AddString("\xE2\x82\xAC 5\r\nnext", "wraptext");
    book.SaveToFile(path);

    std::string bytes = ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
    std::string text = Utf16ToUtf8(std::string_view(bytes).substr(2), false);
    EXPECT_EQ(text, book.DocumentText());
    EXPECT_NE(text.find("<Data ss:Type=\"String\">\xE2\x82\xAC 5&#10;next</Data>"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 13), "\r\n</Workbook>");

    // The document is well-formed XML and keeps the text intact.
    pugi::xml_document doc;
    ParseXmlBytes(bytes, doc);
    pugi::xml_node data = doc.child("Workbook")
                              .child("Worksheet")
                              .child("Table")
                              .child("Row")
                              .child("Cell")
                              .child("Data");
    EXPECT_STREQ(data.text().get(), "\xE2\x82\xAC 5\nnext");
    EXPECT_STREQ(doc.child("Workbook").child("Worksheet").attribute("ss:Name").value(),
                 "Caf\xC3\xA9");
}

TEST_F(Excel2003File, SaveFailureIsAFileErrorAndKeepsNoPartialFile) {
    std::string path = Path("missing/book.xls");
    TExcel2003Export book;
    book.AddWorksheet("A");
    EXPECT_THROW(book.SaveToFile(path), FileError);
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}
