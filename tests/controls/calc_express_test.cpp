#include "controls/TCalcExpress.h"
#include "util/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace quillon;

namespace {

struct FormulaCase {
    const char* text;
    bool ok;
    long double value;
};

void CheckFormulas(const std::vector<FormulaCase>& cases, char separator = '.') {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long double v = -12345;
        ASSERT_EQ(EvaluateFormula(c.text, v, separator), c.ok);
        if (c.ok) {
            EXPECT_NEAR(static_cast<double>(v), static_cast<double>(c.value), 1e-12);
        }
    }
}

} // namespace

TEST(CalcExpress, PrecedenceAndSigns) {
    CheckFormulas({
        {"2+3*4", true, 14},
        {"(2+3)*4", true, 20},
        {"10-4-3", true, 3},
        {"12/3/2", true, 2},
        {"-2^2", true, 4},    // the -2 is one number
        {"-(2)^2", true, -4}, // a power binds tighter than the leading minus
        {"-2*3", true, -6},
        {"-(1)*3+1", true, -2}, // the leading minus negates the whole product
        {"+5-1", true, 4},
        {"(-2)^2", true, 4},
        {"2*(-3)", true, -6},
        {"2^3^2", true, 64}, // powers chain to the left
        {"2^(3)", true, 8},
        {"2^(-1)", true, 0.5L},
        {"2^0.5*2^0.5", true, 2},
        {" 2 +\t3", false, 0}, // only blanks are skipped
        {" 2  + 3 * ( 1 + 1 ) ", true, 8},
        {"1.5e1+2.5E-1", true, 15.25L},
        {"- 2*3", true, -6}, // a minus apart from its digit is a sign, not part of the number
    });
}

TEST(CalcExpress, InvalidFormulas) {
    CheckFormulas({
        {"", false, 0},     {"2^(1+1)", false, 0}, // an exponent is one number or name
        {"2^-1", false, 0}, {"(1+2", false, 0},    {"1+2)", false, 0},    {"()", false, 0},
        {"1+-2", false, 0}, // a sign only opens the text or a parenthesis
        {"2*-3", false, 0}, {"3 4", false, 0},     {"sin 1", false, 0},   {"sin()", false, 0},
        {"x+1", false, 0}, // a name that is neither a function nor a variable
        {"1.", false, 0},   {"1e", false, 0},      {"1e+", false, 0},     {".5", false, 0},
        {"1,5", false, 0},  {"2#3", false, 0},     {"1e99999", false, 0},
    });
}

TEST(CalcExpress, ArithmeticFaultsFail) {
    CheckFormulas({
        {"1/0", false, 0},
        {"0/0", false, 0},
        {"sqrt(-1)", false, 0},
        {"ln(0)", false, 0},
        {"ln(-1)", false, 0},
        {"arcsin(2)", false, 0},
        {"exp(100000)", false, 0},
        {"(-8)^(0.5)", false, 0},
        {"0^(-1)", false, 0},
        {"ctg(0)", false, 0},
        {"cth(0)", false, 0},
        {"10^4000*10^4000*10^4000", false, 0},
    });
}

TEST(CalcExpress, Functions) {
    const long double pi = 3.14159265358979323846264338327950288L;
    const long double e1 = std::exp(1.0L);
    CheckFormulas({
        {"sqrt(16)+abs(-3)", true, 7},
        {"sgn(-5)", true, -1},
        {"sign(0)", true, 0},
        {"SGN(2.5)", true, 1},
        {"heaviside(0)", true, 1},
        {"h(-0.001)", true, 0},
        {"cos(0)", true, 1},
        {"sin(0)", true, 0},
        {"tg(1)", true, std::tan(1.0L)},
        {"ctg(1)", true, 1 / std::tan(1.0L)},
        {"ln(exp(2))", true, 2},
        {"arcsin(1)*2", true, pi},
        {"arccos(-1)", true, pi},
        {"arctg(1)*4", true, pi},
        {"arctan(1)*4", true, pi},
        {"arcctg(0)*2", true, pi},
        {"arcctg(1)", true, pi / 4},
        {"sh(1)", true, (e1 - 1 / e1) / 2},
        {"sinh(1)", true, (e1 - 1 / e1) / 2},
        {"ch(1)", true, (e1 + 1 / e1) / 2},
        {"cosh(1)", true, (e1 + 1 / e1) / 2},
        {"th(1)", true, (e1 - 1 / e1) / (e1 + 1 / e1)},
        {"tanh(1)", true, (e1 - 1 / e1) / (e1 + 1 / e1)},
        {"cth(1)", true, (e1 + 1 / e1) / (e1 - 1 / e1)},
        {"coth(1)", true, (e1 + 1 / e1) / (e1 - 1 / e1)},
        {"abs(sin(0)-2)^2", true, 4},
    });
}

TEST(CalcExpress, RegionalDecimalSeparator) {
    CheckFormulas(
        {
            {"1,5*2", true, 3},
            {"-1,5^2", true, 2.25L},
            {"1.5*2", false, 0},
            {"1,", false, 0},
        },
        ',');
}

TEST(CalcExpress, ErrorTextsAndEmptyTree) {
    TCalcExpress calc;
    EXPECT_FALSE(calc.SetExpression("1..2"));
    EXPECT_EQ(calc.ErrorText(), "Wrong number.");
    EXPECT_EQ(calc.Tree(), nullptr);
    try {
        calc.Evaluate();
        FAIL() << "an empty tree was computed";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Wrong number.");
    }

    EXPECT_FALSE(calc.SetExpression("(1"));
    EXPECT_TRUE(calc.HasError());
    EXPECT_EQ(calc.ErrorText(), "Error in formula.");

    // A later valid formula clears the previous failure.
    EXPECT_TRUE(calc.SetExpression("1+1"));
    EXPECT_FALSE(calc.HasError());
    EXPECT_EQ(calc.ErrorText(), "");
    EXPECT_EQ(calc.Evaluate(), 2);
}

TEST(CalcExpress, DeclaredVariables) {
    TCalcExpress calc;
    calc.Variables() = {"Yield", "area"};
    ASSERT_TRUE(calc.SetExpression("yield*AREA^2-area"));
    const long double values[] = {3, 2};
    EXPECT_EQ(calc.Evaluate(values), 10);
    ASSERT_TRUE(calc.SetExpression("2^area"));
    EXPECT_EQ(calc.Evaluate(values), 4);
    EXPECT_THROW(calc.Evaluate({}), Error); // the variable has no value
    EXPECT_FALSE(calc.SetExpression("yield+loss"));
}

TEST(CalcExpress, TreeShape) {
    TCalcExpress calc;
    ASSERT_TRUE(calc.SetExpression("-(2)^2"));
    const auto* root = calc.Tree();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, 9); // unary minus above the power
    ASSERT_NE(root->left, nullptr);
    EXPECT_EQ(root->left->kind, 31);
    EXPECT_EQ(root->left->right->text, "2");

    ASSERT_TRUE(calc.SetExpression("-2^2"));
    EXPECT_EQ(calc.Tree()->kind, 31);
    EXPECT_EQ(calc.Tree()->left->text, "-2");
}

TEST(CalcExpress, HostileInputIsRefusedNotFatal) {
    // Deep nesting and very long chains must give an invalid formula, not exhaust the stack.
    std::string deep(100000, '(');
    deep += "1";
    deep += std::string(100000, ')');
    long double v = 0;
    EXPECT_FALSE(EvaluateFormula(deep, v));

    std::string chain = "1";
    for (int i = 0; i < 50000; ++i)
        chain += "+1";
    EXPECT_FALSE(EvaluateFormula(chain, v));

    std::string moderate = "1";
    for (int i = 0; i < 999; ++i)
        moderate += "+1";
    ASSERT_TRUE(EvaluateFormula(moderate, v));
    EXPECT_EQ(v, 1000);
}
