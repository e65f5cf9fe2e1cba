/*
 * Turns what the user typed into a Function: Parse splits off an optional name, writes "**" as
 * "^", has the expressions module compile the rest and keeps the evaluator it returns. A failure
 * at any stage gives nothing and one line in error. Fault positions travel the opposite way, from
 * the rewritten text through the origin table to the expression, then by an offset to the whole
 * text. Evaluate only forwards to the evaluator, so it needs a Function that Parse returned.
 */
#include "function/function.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "function/expression.h"
#include "module/module.h"

namespace kurvix {

namespace {

// The text with "**" as "^", and for each of its characters where it stands in
// the text as written, to give positions as the user wrote them.
std::string WithCarets(std::string_view text, std::vector<int>& origin) {
    std::string out;
    for (std::size_t k = 0; k < text.size(); ++k) {
        origin.push_back(static_cast<int>(k));
        if (text[k] == '*' && k + 1 < text.size() && text[k + 1] == '*') {
            out += '^';
            ++k;
        } else {
            out += text[k];
        }
    }
    // One entry more than there are characters, so a fault at the very end has a place too. "x**2"
    // becomes "x^2" with origin 0, 1, 3, 4.
    origin.push_back(static_cast<int>(text.size()));
    return out;
}

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == ' ';
}

}  // namespace

std::optional<Function> Function::Parse(std::string_view text, std::string& error, int* place) {
    if (place != nullptr) {
        *place = 0;
    }
    const std::string quoted =
        "function '" + std::string(text.substr(0, 60)) + (text.size() > 60 ? "…" : "") + "'";
    // Checked before any parsing; the limit also keeps the casts of positions to int in range.
    if (text.size() > LongestText) {
        error = quoted + ": longer than " + std::to_string(LongestText) + " characters";
        return std::nullopt;
    }
    Function function;
    // "NAME=EXPR": a name of letters, digits, _ and blanks before a lone "=".
    std::string_view expression = text;
    // Only the first "=" counts, and "x==1" stays an expression because another "=" follows. "f="
    // passes as a name and is then refused as empty.
    if (const std::size_t equals = text.find('=');
        equals != std::string_view::npos && equals > 0 &&
        (equals + 1 >= text.size() || text[equals + 1] != '=') &&
        std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(equals),
                    IsNameCharacter)) {
        std::string name(text.substr(0, equals));
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        name.erase(0, name.find_first_not_of(' '));
        // A name of blanks alone is no name: the whole text, "=" included, then goes to the
        // compiler.
        if (!name.empty()) {
            function.name_ = name;
            expression = text.substr(equals + 1);
        }
    }
    const bool blank = std::all_of(expression.begin(), expression.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    });
    if (blank) {
        error = quoted + ": empty";
        return std::nullopt;
    }
    // Both views point into the same characters, so the difference is the length of "NAME=", or 0
    // without a name.
    const int offset = static_cast<int>(expression.data() - text.data());
    std::vector<int> origin;
    const std::string written = WithCarets(expression, origin);
    std::string loading;
    const auto compile = reinterpret_cast<CompileExpression>(
        ModuleSymbol(ExpressionsModule, CompileExpressionEntry, loading));
    if (compile == nullptr) {
        error = quoted + ": functions cannot be evaluated here (" + loading + ")";
        return std::nullopt;
    }
    CompiledExpression compiled;
    compile(written, compiled);
    if (compiled.evaluator == nullptr) {
        // muparser may name the place past the end: the end it is.
        const int at = std::min(compiled.position, static_cast<int>(written.size()));
        // For "f=x**2+" the compiler sees "x^2+"; a fault at its end, 4, maps to 5, and with
        // offset 2 is reported as position 8. A negative position stays as it is, and no place is
        // given.
        const int position = at >= 0 ? origin[static_cast<std::size_t>(at)] : at;
        error = quoted + ": " + compiled.reason;
        if (position >= 0) {
            error += " at position " + std::to_string(offset + position + 1);
            if (place != nullptr) {
                *place = offset + position + 1;
            }
        }
        return std::nullopt;
    }
    function.expression_ = std::string(expression);
    if (function.name_.empty()) {
        function.name_ = std::string(text);
    }
    function.evaluator_ = std::move(compiled.evaluator);
    return function;
}

void Function::Evaluate(std::span<const double> xs, std::span<double> ys) const {
    evaluator_->Evaluate(xs, ys);
}

}  // namespace kurvix
