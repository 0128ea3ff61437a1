#include "reports/Excel2003Style.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillon;

namespace {

// Style renderings are CR LF separated; the expectations below are written with "|" for it.
std::string Lines(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

} // namespace

TEST(Excel2003Style, RendersDefinitionTexts) {
    struct Case {
        const char* definition;
        const char* rendering;
    } cases[] = {
        {"", ""},
        {"unknown:1;fontstyle:Heavy;HAlign:Middle;VAlign:Up", ""},
        {"Fontstyle:bold;borders:Continuous;HAlign:Center",
         "  <Alignment ss:Horizontal=\"Center\"/>|"
         "  <Borders>|"
         "    <Border ss:Position=\"Top\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>|"
         "    <Border ss:Position=\"Left\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>|"
         "    <Border ss:Position=\"Bottom\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>|"
         "    <Border ss:Position=\"Right\" ss:LineStyle=\"Continuous\" ss:Weight=\"1\"/>|"
         "  </Borders>|"
         "  <Font ss:Bold=\"1\"/>"},
        // A side's own entry wins over the general one; a negative weight removes the side.
        {"borders:Dot,2;borders.bottom:Continuous,-1;Borders.Top:dashdot",
         "  <Borders>|"
         "    <Border ss:Position=\"Top\" ss:LineStyle=\"DashDot\" ss:Weight=\"1\"/>|"
         "    <Border ss:Position=\"Left\" ss:LineStyle=\"Dot\" ss:Weight=\"2\"/>|"
         "    <Border ss:Position=\"Right\" ss:LineStyle=\"Dot\" ss:Weight=\"2\"/>|"
         "  </Borders>"},
        // A weight of 0 on a side means "not set": the general entry applies.
        {"borders:SlantDashDot,3;borders.left:Continuous,0",
         "  <Borders>|"
         "    <Border ss:Position=\"Top\" ss:LineStyle=\"SlantDashDot\" ss:Weight=\"3\"/>|"
         "    <Border ss:Position=\"Left\" ss:LineStyle=\"SlantDashDot\" ss:Weight=\"3\"/>|"
         "    <Border ss:Position=\"Bottom\" ss:LineStyle=\"SlantDashDot\" ss:Weight=\"3\"/>|"
         "    <Border ss:Position=\"Right\" ss:LineStyle=\"SlantDashDot\" ss:Weight=\"3\"/>|"
         "  </Borders>"},
        // Diagonals take only their own entry, never the general one.
        {"borders.DiagonalRight:DashDotDot,2;borders.diagonalleft:dot",
         "  <Borders>|"
         "    <Border ss:Position=\"DiagonalLeft\" ss:LineStyle=\"Dot\" ss:Weight=\"1\"/>|"
         "    <Border ss:Position=\"DiagonalRight\" ss:LineStyle=\"DashDotDot\" ss:Weight=\"2\"/>|"
         "  </Borders>"},
        // Items that cannot be read leave the entry as it was.
        {"borders.top:Continuous,2;borders.top:Continuous,x;borders.top:Wavy,3;"
         "borders.middle:Dot;borders:Continuous,;bordersX:Dot",
         "  <Borders>|"
         "    <Border ss:Position=\"Top\" ss:LineStyle=\"Continuous\" ss:Weight=\"2\"/>|"
         "  </Borders>"},
        {"VAlign:justify;HAlign:RIGHT;HAlign:Left;wraptext",
         "  <Alignment ss:Horizontal=\"Left\" ss:Vertical=\"Justify\" ss:WrapText=\"1\"/>"},
        {"WrapText:no", "  <Alignment ss:WrapText=\"1\"/>"},
        {"fontstyle: italic , StrikeThrough,bold,Superscript,Subscript",
         "  <Font ss:Bold=\"1\" ss:Italic=\"1\" ss:StrikeThrough=\"1\" "
         "ss:VerticalAlign=\"Superscript\"/>"},
        {"fontstyle:UnderlineDouble,Subscript",
         "  <Font ss:Underline=\"Double\" ss:VerticalAlign=\"Subscript\"/>"},
        {"fontstyle:UnderlineDouble,UnderlineSingle,UnderlineAccounting",
         "  <Font ss:Underline=\"SingleAccounting\"/>"},
        {"fontstyle:UnderlineDouble,UnderlineAccounting",
         "  <Font ss:Underline=\"DoubleAccounting\"/>"},
        {"fontstyle:UnderlineAccounting", "  <Font ss:Underline=\"SingleAccounting\"/>"},
        // Quoted values: the quotes go, a doubled quote stands for one, blanks inside are
        // stripped again.
        {"fontFamilly: ' Swiss ' ;NumberFormat:\"0.0\"\"%\"\"\"",
         "  <Font x:Family=\"Swiss\"/>|"
         "  <NumberFormat ss:Format=\"0.0&quot;%&quot;\"/>"},
        {"NumberFormat:'#,##0 <&>", "  <NumberFormat ss:Format=\"#,##0 &lt;&amp;&gt;\"/>"},
        {"\tHALIGN\t:\tcenter\t;FONTSTYLE:BOLD;fontfamilly:Arial;numberformat:Fixed",
         "  <Alignment ss:Horizontal=\"Center\"/>|"
         "  <Font x:Family=\"Arial\" ss:Bold=\"1\"/>|"
         "  <NumberFormat ss:Format=\"Fixed\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        EXPECT_EQ(TExcel2003Style(c.definition).Render(), Lines(c.rendering));
    }
}

TEST(Excel2003Style, ParsesIntoFlagsAndEntries) {
    TExcel2003Style style("fontstyle:bold;borders.right:Dot,-1;fontFamilly:Courier");
    EXPECT_TRUE(style.Has(TExcel2003Style::Bold));
    EXPECT_FALSE(style.Has(TExcel2003Style::Italic));
    EXPECT_EQ(style.FontFamily(), "Courier");
    EXPECT_EQ(style.BorderOf(TExcel2003Style::Right).Weight, -1);
    EXPECT_EQ(style.BorderOf(TExcel2003Style::Right).Style, TExcel2003Style::LineStyle::Dot);
    EXPECT_EQ(style.BorderOf(TExcel2003Style::General).Weight, 0);
}
