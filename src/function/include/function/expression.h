#pragma once

#include <memory>
#include <span>
#include <string>

namespace kurvix {

// An expression of x as muparser compiled it, in the expressions module
// (libkurvix_expressions.so), which Function loads the first time it parses.
class Evaluator {
public:
    virtual ~Evaluator() = default;
    // y at every x, NaN where the expression cannot be evaluated.
    virtual void Evaluate(std::span<const double> xs, std::span<double> ys) = 0;
};

struct CompiledExpression {
    std::unique_ptr<Evaluator> evaluator;
    // Without an evaluator: why, as one lower-case phrase, and where in the
    // text (0-based, perhaps at its end), or -1.
    std::string reason;
    int position = -1;
};

// The module's entry: "x" the variable, pi and e defined, ^ a power.
using CompileExpression = void (*)(const std::string& text, CompiledExpression& compiled);
inline constexpr const char* ExpressionsModule = "libkurvix_expressions.so";
inline constexpr const char* CompileExpressionEntry = "kurvix_compile_expression";

}  // namespace kurvix
