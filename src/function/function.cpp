#include "function/function.h"

#include <muParser.h>
#if defined(KURVIX_HAVE_OPENMP)
#include <omp.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

namespace kurvix {

struct Function::Engine {
    mu::Parser parser;
    // The variable muparser reads: in bulk, an array.
    std::vector<double> x;
    // Single points have a parser of their own: muparser compiles the
    // expression anew when one parser goes from bulk to single evaluation.
    mu::Parser single;
    double point = 0.0;
};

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
    origin.push_back(static_cast<int>(text.size()));
    return out;
}

std::string Lowered(std::string text) {
    if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

// muparser's message without its own "at position" part.
std::string Reason(const mu::Parser::exception_type& problem) {
    std::string message = problem.GetMsg();
    for (const char* cut : {" found at position", " at position"}) {
        if (const std::size_t at = message.find(cut); at != std::string::npos) {
            message.erase(at);
        }
    }
    return Lowered(message);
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
    if (text.size() > LongestText) {
        error = quoted + ": longer than " + std::to_string(LongestText) + " characters";
        return std::nullopt;
    }
    Function function;
    // "NAME=EXPR": a name of letters, digits, _ and blanks before a lone "=".
    std::string_view expression = text;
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
    const int offset = static_cast<int>(expression.data() - text.data());
    std::vector<int> origin;
    const std::string written = WithCarets(expression, origin);
    auto engine = std::make_shared<Engine>();
    engine->x.assign(1, 0.0);
    try {
        const auto setUp = [&written](mu::Parser& parser, double* x) {
            parser.DefineConst("pi", std::numbers::pi);
            parser.DefineConst("e", std::numbers::e);
            parser.DefineVar("x", x);
            parser.SetExpr(written);
            // Parsing happens on the first evaluation.
            (void)parser.Eval();
        };
        setUp(engine->parser, engine->x.data());
        setUp(engine->single, &engine->point);
    } catch (const mu::Parser::exception_type& problem) {
        // muparser may name the place past the end: the end it is.
        const int at = std::min(problem.GetPos(), static_cast<int>(written.size()));
        const int position = at >= 0 ? origin[static_cast<std::size_t>(at)] : at;
        error = quoted + ": " + Reason(problem);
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
    function.engine_ = std::move(engine);
    return function;
}

void Function::Evaluate(std::span<const double> xs, std::span<double> ys) const {
    const std::size_t count = std::min(xs.size(), ys.size());
    if (count == 0) {
        return;
    }
    Engine& engine = *engine_;
    try {
        if (count == 1) {
            engine.point = xs[0];
            ys[0] = engine.single.Eval();
            return;
        }
        // Defining the variable anew makes muparser compile the expression again:
        // only when the array has to grow.
        if (engine.x.size() < count) {
            engine.x.resize(std::max(count, 2 * engine.x.size()));
            engine.parser.DefineVar("x", engine.x.data());
        }
        std::copy(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(count), engine.x.begin());
#if defined(KURVIX_HAVE_OPENMP)
        // muparser shares a bulk among OpenMP threads, which then spin waiting
        // for the next: 15 threads spinning cost 30 times a redraw's own work. A
        // row of pixel columns is small work for one thread. The setting is the
        // calling thread's own, so it is made where the evaluation happens (a
        // function may be parsed on a reading thread).
        omp_set_num_threads(1);
#endif
        engine.parser.Eval(ys.data(), static_cast<int>(count));
    } catch (const mu::Parser::exception_type&) {
        std::fill(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(count), NAN);
    }
}

}  // namespace kurvix
