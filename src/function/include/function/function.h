#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kurvix {

class Evaluator;

// A function of x as the user writes it: "sin(x)*exp(-x/4)", or "NAME=EXPR" to
// give it a name. Parsed and evaluated by muparser, with pi and e defined and **
// a power as ^ is.
class Function {
public:
    // Expressions longer than this are refused.
    static constexpr std::size_t LongestText = 10000;

    // The function, or nothing with `error` set to one line:
    // "function 'sin(x': missing parenthesis at position 6".
    // `place`, when given, gets the 1-based place of the fault in the text, or 0.
    static std::optional<Function> Parse(std::string_view text, std::string& error,
                                         int* place = nullptr);

    // The name in the legend: the one given, or the expression.
    const std::string& Name() const { return name_; }
    const std::string& Expression() const { return expression_; }

    // y at every x, in one pass over the expression's bytecode.
    void Evaluate(std::span<const double> xs, std::span<double> ys) const;

private:
    // Shared by copies, as the expression is.
    std::shared_ptr<Evaluator> evaluator_;
    std::string name_;
    std::string expression_;
};

}  // namespace kurvix
