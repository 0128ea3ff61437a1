/*
 * Turns typed arithmetic into a tree and computes it in long double. SetExpression drives a
 * recursive-descent parser with one token of look-ahead: the parse methods call one another from
 * sums down to products, factors and exponents, and each leaves m_token on the first token it did
 * not use. A fault while parsing is caught in SetExpression and kept as text, whereas Evaluate
 * throws Error. The tree is stored only after a complete parse and not changed by computing, so
 * one parse serves many sets of variable values.
 */
#include "controls/TCalcExpress.h"

#include "util/Error.h"
#include "util/Numbers.h"
#include "util/Text.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace quillon {
namespace {

// The codes from tkCos to tkHeaviside must stay one range, because ParseFactor recognises a
// function by it. A new function needs a code inside it, a name in kFunctions and a case in
// EvaluateNode.
enum Token {
    tkStart = -1,
    tkEnd = 0,
    tkOpen = 1,
    tkClose = 2,
    tkPlus = 3,
    tkMinus = 4,
    tkTimes = 5,
    tkDivide = 6,
    tkNumber = 7,
    tkVariable = 8,
    tkNegate = 9,
    tkCos = 10,
    tkSin = 11,
    tkTg = 12,
    tkCtg = 13,
    tkAbs = 14,
    tkSgn = 15,
    tkSqrt = 16,
    tkLn = 17,
    tkExp = 18,
    tkArcsin = 19,
    tkArccos = 20,
    tkArctg = 21,
    tkArcctg = 22,
    tkSh = 23,
    tkCh = 24,
    tkTh = 25,
    tkCth = 26,
    tkHeaviside = 27,
    tkPower = 31,
};

struct FunctionName {
    const char* name;
    int token;
};

// Several spellings may share a code. These names are searched before the variables, so a variable
// called "h" or "exp" is never reached.
constexpr FunctionName kFunctions[] = {
    {"cos", tkCos},     {"sin", tkSin},      {"tg", tkTg},         {"ctg", tkCtg},
    {"abs", tkAbs},     {"sgn", tkSgn},      {"sign", tkSgn},      {"sqrt", tkSqrt},
    {"ln", tkLn},       {"exp", tkExp},      {"arcsin", tkArcsin}, {"arccos", tkArccos},
    {"arctg", tkArctg}, {"arctan", tkArctg}, {"arcctg", tkArcctg}, {"sh", tkSh},
    {"sinh", tkSh},     {"ch", tkCh},        {"cosh", tkCh},       {"th", tkTh},
    {"tanh", tkTh},     {"cth", tkCth},      {"coth", tkCth},      {"heaviside", tkHeaviside},
    {"h", tkHeaviside},
};

const char* const kErrorInFormula = "Error in formula.";
const char* const kWrongNumber = "Wrong number.";
const char* const kArithmeticFault = "The formula cannot be computed.";
const char* const kNoVariableValue = "A variable of the formula has no value.";

// Bounds that keep parsing, computing and freeing the tree within the stack whatever is typed.
constexpr int kMaxDepth = 200;
// The limit on parentheses does not bound a long sum: 1+1+1 and so on nests one level deeper for
// each operator, and the tree is computed and freed recursively.
constexpr int kMaxNodes = 10000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c) {
    return IsNameStart(c) || IsDigit(c);
}

} // namespace

TCalcExpress::TCalcExpress(char decimalSeparator) : m_decimalSeparator(decimalSeparator) {}

TCalcExpress::~TCalcExpress() = default;

// Always throws, so callers need no return after it, and the nodes built so far are freed as the
// stack unwinds. The first message is kept until SetExpression clears it.
void TCalcExpress::Fail(const char* message) {
    m_error = true;
    if (m_errorText.empty())
        m_errorText = message;
    throw ParseFailure{};
}

bool TCalcExpress::SetExpression(std::string_view text) {
    m_expression = LowerCase(text);
    m_errorText.clear();
    m_error = false;
    m_position = 1;
    m_previousToken = tkStart;
    // NextToken copies m_token into m_previousToken, so m_token must be at tkStart too for a
    // leading sign to be recognised.
    m_token = tkStart;
    m_depth = 0;
    m_tree.reset();
    m_nodeCount = 0;
    try {
        NextToken();
        auto tree = ParseExpression();
        // ParseExpression stops at a closing parenthesis as well as at the end, so both tests are
        // needed: "(1" ends with depth 1, "1)" with depth -1, and "1)2" stops before the 2.
        if (m_token != tkEnd || m_depth != 0)
            Fail(kErrorInFormula);
        m_tree = std::move(tree);
    } catch (const ParseFailure&) {
        // The partial tree was freed on the way out; the error text says what failed.
    }
    return !m_error;
}

void TCalcExpress::NextToken() {
    m_previousToken = m_token;
    m_tokenText.clear();
    const std::string& s = m_expression;
    while (m_position <= s.size() && s[m_position - 1] == ' ')
        ++m_position;
    if (m_position > s.size()) {
        m_token = tkEnd;
        return;
    }
    std::size_t start = m_position;
    char c = s[m_position - 1];
    switch (c) {
    case '(':
        m_token = tkOpen;
        ++m_position;
        return;
    case ')':
        m_token = tkClose;
        ++m_position;
        return;
    case '+':
        m_token = tkPlus;
        ++m_position;
        return;
    case '*':
        m_token = tkTimes;
        ++m_position;
        return;
    case '/':
        m_token = tkDivide;
        ++m_position;
        return;
    case '^':
        m_token = tkPower;
        ++m_position;
        return;
    case '-':
        ++m_position;
        // A minus that opens the text or a parenthesis and touches a digit is the number's sign.
        if ((m_previousToken == tkStart || m_previousToken == tkOpen) && m_position <= s.size() &&
            IsDigit(s[m_position - 1])) {
            // Reading from start takes the minus into the number, so "-2^2" is (-2)^2 = 4, while
            // in "3-2" the minus stays an operator.
            ReadNumber(start);
            return;
        }
        m_token = tkMinus;
        return;
    default:
        break;
    }
    if (IsDigit(c)) {
        ReadNumber(start);
        return;
    }
    if (IsNameStart(c)) {
        while (m_position <= s.size() && IsNameChar(s[m_position - 1]))
            ++m_position;
        std::string name = s.substr(start - 1, m_position - start);
        for (const auto& f : kFunctions) {
            if (name == f.name) {
                m_token = f.token;
                return;
            }
        }
        // The node keeps the position in the list, not the name, so the values given to Evaluate
        // must follow the order of Variables(). Of two equal names the first is used.
        int index = -1;
        for (std::size_t i = 0; i < m_variables.size(); ++i) {
            if (SameText(m_variables[i], name)) {
                index = static_cast<int>(i);
                break;
            }
        }
        // A name that refers to no value cannot give a result, so the formula is refused.
        if (index < 0)
            Fail(kErrorInFormula);
        m_token = tkVariable;
        m_tokenText = std::to_string(index);
        return;
    }
    Fail(kErrorInFormula);
}

// start marks the beginning of the token, so a minus already passed stays in the text. With "." as
// the separator, "1." fails here for want of a digit, and ".5" is already refused in NextToken.
void TCalcExpress::ReadNumber(std::size_t start) {
    const std::string& s = m_expression;
    // Positions count from 1; past the end a zero character comes back, so the tests below need no
    // length check.
    auto at = [&](std::size_t pos) { return pos <= s.size() ? s[pos - 1] : '\0'; };
    while (IsDigit(at(m_position)))
        ++m_position;
    if (at(m_position) == m_decimalSeparator) {
        ++m_position;
        if (!IsDigit(at(m_position)))
            Fail(kWrongNumber);
        while (IsDigit(at(m_position)))
            ++m_position;
    }
    // An e right after a number is taken as its exponent, so "2exp(1)" is a wrong number and not a
    // product.
    if (at(m_position) == 'e') {
        ++m_position;
        if (at(m_position) == '+' || at(m_position) == '-')
            ++m_position;
        if (!IsDigit(at(m_position)))
            Fail(kWrongNumber);
        while (IsDigit(at(m_position)))
            ++m_position;
    }
    m_token = tkNumber;
    m_tokenText = s.substr(start - 1, m_position - start);
}

std::unique_ptr<TCalcExpress::Node> TCalcExpress::MakeNode(int kind, std::unique_ptr<Node> left,
                                                           std::unique_ptr<Node> right) {
    if (++m_nodeCount > kMaxNodes)
        Fail(kErrorInFormula);
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}

// Groups to the left, so 8-3-2 is (8-3)-2 = 3. It also consumes the closing parenthesis that ends
// it and lowers m_depth, which ParseFactor raised on opening; a caller must not skip that
// parenthesis again.
std::unique_ptr<TCalcExpress::Node> TCalcExpress::ParseExpression() {
    auto left = ParseTerm();
    for (;;) {
        if (m_token == tkPlus || m_token == tkMinus) {
            int op = m_token;
            NextToken();
            auto right = ParseTerm();
            left = MakeNode(op, std::move(left), std::move(right));
        } else if (m_token == tkEnd) {
            return left;
        } else if (m_token == tkClose) {
            --m_depth;
            NextToken();
            return left;
        } else {
            Fail(kErrorInFormula);
        }
    }
}

std::unique_ptr<TCalcExpress::Node> TCalcExpress::ParseTerm() {
    int sign = 0;
    // A sign is accepted only at the start of the text or of a parenthesis: "2*-3" and "2+-3" are
    // refused, "2*(-3)" is read.
    if ((m_previousToken == tkStart || m_previousToken == tkOpen) &&
        (m_token == tkPlus || m_token == tkMinus)) {
        sign = m_token;
        NextToken();
    }
    auto left = ParseFactor();
    while (m_token == tkTimes || m_token == tkDivide) {
        int op = m_token;
        NextToken();
        auto right = ParseFactor();
        left = MakeNode(op, std::move(left), std::move(right));
    }
    // The leading minus negates the whole product, not just its first factor.
    if (sign == tkMinus)
        left = MakeNode(tkNegate, std::move(left), nullptr);
    return left;
}

// Both the parenthesised and the function case leave the closing parenthesis to ParseExpression,
// so m_token is already behind it when the powers are read.
std::unique_ptr<TCalcExpress::Node> TCalcExpress::ParseFactor() {
    std::unique_ptr<Node> node;
    if (m_token == tkOpen) {
        if (++m_depth > kMaxDepth)
            Fail(kErrorInFormula);
        NextToken();
        node = ParseExpression();
    } else if (m_token == tkNumber || m_token == tkVariable) {
        node = MakeNode(m_token, nullptr, nullptr);
        node->text = m_tokenText;
        NextToken();
    } else if (m_token >= tkCos && m_token <= tkHeaviside) {
        int function = m_token;
        NextToken();
        if (m_token != tkOpen)
            Fail(kErrorInFormula);
        if (++m_depth > kMaxDepth)
            Fail(kErrorInFormula);
        NextToken();
        auto argument = ParseExpression();
        node = MakeNode(function, std::move(argument), nullptr);
    } else {
        Fail(kErrorInFormula);
    }
    // Powers group to the left: 2^3^2 is (2^3)^2 = 64, not 2^9.
    while (m_token == tkPower) {
        NextToken();
        auto exponent = ParseExponent();
        node = MakeNode(tkPower, std::move(node), std::move(exponent));
    }
    return node;
}

// The exponent is a single number or variable, bare or in parentheses. 2^(-1) is read, since a
// minus after a parenthesis belongs to the number, but 2^-1 and 2^(1+1) are refused. Its
// parentheses are handled entirely here, so m_depth is not touched.
std::unique_ptr<TCalcExpress::Node> TCalcExpress::ParseExponent() {
    bool enclosed = m_token == tkOpen;
    if (enclosed)
        NextToken();
    if (m_token != tkNumber && m_token != tkVariable)
        Fail(kErrorInFormula);
    auto node = MakeNode(m_token, nullptr, nullptr);
    node->text = m_tokenText;
    NextToken();
    if (enclosed) {
        if (m_token != tkClose)
            Fail(kErrorInFormula);
        NextToken();
    }
    return node;
}

long double TCalcExpress::Evaluate(std::span<const long double> values) const {
    // Without a tree either the last parse failed or nothing was parsed yet; the second case has
    // no text of its own.
    if (!m_tree)
        throw Error(m_errorText.empty() ? kErrorInFormula : m_errorText);
    return EvaluateNode(*m_tree, values);
}

// Each node checks its own result, so a fault cannot vanish further up: 1/(1/0) throws instead of
// giving 0. Variable values pass the same check, so an infinite one is refused.
long double TCalcExpress::EvaluateNode(const Node& node,
                                       std::span<const long double> values) const {
    auto arg = [&](const std::unique_ptr<Node>& n) { return EvaluateNode(*n, values); };
    long double r = 0;
    switch (node.kind) {
    case tkNumber: {
        std::string text = node.text;
        // Parsing checked only the form of the number. It is converted here, and TryParseFloat is
        // given "." as the decimal point.
        for (char& c : text)
            if (c == m_decimalSeparator)
                c = '.';
        if (!TryParseFloat(text, r))
            throw Error(kWrongNumber);
        break;
    }
    case tkVariable: {
        long long index = ParseIntOr(node.text, -1);
        if (index < 0 || static_cast<std::size_t>(index) >= values.size())
            throw Error(kNoVariableValue);
        r = values[static_cast<std::size_t>(index)];
        break;
    }
    case tkPlus:
        r = arg(node.left) + arg(node.right);
        break;
    case tkMinus:
        r = arg(node.left) - arg(node.right);
        break;
    case tkTimes:
        r = arg(node.left) * arg(node.right);
        break;
    case tkDivide:
        r = arg(node.left) / arg(node.right);
        break;
    case tkPower:
        r = std::pow(arg(node.left), arg(node.right));
        break;
    case tkNegate:
        r = -arg(node.left);
        break;
    default: {
        long double x = arg(node.left);
        switch (node.kind) {
        case tkCos:
            r = std::cos(x);
            break;
        case tkSin:
            r = std::sin(x);
            break;
        case tkTg:
            r = std::tan(x);
            break;
        case tkCtg:
            r = 1 / std::tan(x);
            break;
        case tkAbs:
            r = std::fabs(x);
            break;
        case tkSgn:
            r = x > 0 ? 1 : (x < 0 ? -1 : 0);
            break;
        case tkSqrt:
            r = std::sqrt(x);
            break;
        case tkLn:
            r = std::log(x);
            break;
        case tkExp:
            r = std::exp(x);
            break;
        case tkArcsin:
            r = std::asin(x);
            break;
        case tkArccos:
            r = std::acos(x);
            break;
        case tkArctg:
            r = std::atan(x);
            break;
        case tkArcctg:
            // Written this way the result lies between 0 and pi without a jump at x = 0, unlike
            // atan(1/x).
            r = std::numbers::pi_v<long double> / 2 - std::atan(x);
            break;
        case tkSh:
            r = std::sinh(x);
            break;
        case tkCh:
            r = std::cosh(x);
            break;
        case tkTh:
            r = std::tanh(x);
            break;
        case tkCth:
            r = 1 / std::tanh(x);
            break;
        case tkHeaviside:
            r = x >= 0 ? 1 : 0;
            break;
        default:
            throw Error(kErrorInFormula);
        }
    }
    }
    // Operands are always finite, so a result that is not comes from a division by zero, an
    // overflow or an argument outside the function's domain.
    if (!std::isfinite(r))
        throw Error(kArithmeticFault);
    return r;
}

// No variables are listed, so a name that is not a function makes SetExpression fail. The caller's
// value is assigned only on success and keeps its number otherwise.
bool EvaluateFormula(std::string_view text, long double& value, char decimalSeparator) {
    if (text.empty())
        return false;
    TCalcExpress calc(decimalSeparator);
    if (!calc.SetExpression(text))
        return false;
    try {
        value = calc.Evaluate();
    } catch (const Error&) {
        return false;
    }
    return true;
}

} // namespace quillon
