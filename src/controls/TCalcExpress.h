#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// An arithmetic expression typed into a numeric input box: parsed once into a tree, then
// computed in extended precision, optionally with values for named variables.
class TCalcExpress {
public:
    // One node of the syntax tree: a token code, the number's digits or the variable's index, and
    // the operands it owns.
    struct Node {
        int kind = 0;
        std::string text;
        std::unique_ptr<Node> left;
        std::unique_ptr<Node> right;
    };

    // An evaluator that reads numbers with the given decimal separator.
    explicit TCalcExpress(char decimalSeparator = '.');
    ~TCalcExpress();

    TCalcExpress(const TCalcExpress&) = delete;
    TCalcExpress& operator=(const TCalcExpress&) = delete;

    // Parses the text into the tree; false, with the tree empty and ErrorText set, when it is
    // not a valid formula.
    bool SetExpression(std::string_view text);

    // Computes the parsed tree, variable n taking element n of the values; throws Error when the
    // tree is empty, a variable has no value or the arithmetic fails (division by zero, a result
    // out of range, an argument outside a function's domain).
    long double Evaluate(std::span<const long double> values = {}) const;

    // True when the last SetExpression failed.
    bool HasError() const { return m_error; }

    // "Error in formula." or "Wrong number." after a failed SetExpression, else empty.
    const std::string& ErrorText() const { return m_errorText; }

    // The names a formula may use as variables, compared without regard to letter case; to be
    // filled before SetExpression. A name that is neither a function nor listed here makes the
    // formula invalid.
    std::vector<std::string>& Variables() { return m_variables; }

    // The parsed tree, or null after a failed parse.
    const Node* Tree() const { return m_tree.get(); }

private:
    struct ParseFailure {};

    void Fail(const char* message);
    void NextToken();
    void ReadNumber(std::size_t start);
    std::unique_ptr<Node> ParseExpression();
    std::unique_ptr<Node> ParseTerm();
    std::unique_ptr<Node> ParseFactor();
    std::unique_ptr<Node> ParseExponent();
    std::unique_ptr<Node> MakeNode(int kind, std::unique_ptr<Node> left,
                                   std::unique_ptr<Node> right);
    long double EvaluateNode(const Node& node, std::span<const long double> values) const;

    char m_decimalSeparator;
    std::string m_expression;
    std::string m_errorText;
    bool m_error = false;
    std::size_t m_position = 1;
    int m_previousToken = -1;
    int m_token = -1;
    std::string m_tokenText;
    int m_depth = 0;
    int m_nodeCount = 0;
    std::unique_ptr<Node> m_tree;
    std::vector<std::string> m_variables;
};

// Computes a formula without variables; false for an empty text, an invalid formula or failed
// arithmetic (so 1/0 gives false).
bool EvaluateFormula(std::string_view text, long double& value, char decimalSeparator = '.');

} // namespace quillon
