#include <muParser.h>
#if defined(KURVIX_HAVE_OPENMP)
#include <omp.h>
#endif

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

#include "function/expression.h"

namespace kurvix {
namespace {

class MuparserExpression final : public Evaluator {
public:
    void Evaluate(std::span<const double> xs, std::span<double> ys) override;
    void Compile(const std::string& text);

private:
    mu::Parser parser_;
    // The variable muparser reads: in bulk, an array.
    std::vector<double> x_ = std::vector<double>(1, 0.0);
    // Single points have a parser of their own: muparser compiles the
    // expression anew when one parser goes from bulk to single evaluation.
    mu::Parser single_;
    double point_ = 0.0;
};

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

void MuparserExpression::Compile(const std::string& text) {
    const auto setUp = [&text](mu::Parser& parser, double* x) {
        parser.DefineConst("pi", std::numbers::pi);
        parser.DefineConst("e", std::numbers::e);
        parser.DefineVar("x", x);
        parser.SetExpr(text);
        // Parsing happens on the first evaluation.
        (void)parser.Eval();
    };
    setUp(parser_, x_.data());
    setUp(single_, &point_);
}

void MuparserExpression::Evaluate(std::span<const double> xs, std::span<double> ys) {
    const std::size_t count = std::min(xs.size(), ys.size());
    if (count == 0) {
        return;
    }
    try {
        if (count == 1) {
            point_ = xs[0];
            ys[0] = single_.Eval();
            return;
        }
        // Defining the variable anew makes muparser compile the expression again:
        // only when the array has to grow.
        if (x_.size() < count) {
            x_.resize(std::max(count, 2 * x_.size()));
            parser_.DefineVar("x", x_.data());
        }
        std::copy(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(count), x_.begin());
#if defined(KURVIX_HAVE_OPENMP)
        // muparser shares a bulk among OpenMP threads, which then spin waiting
        // for the next: 15 threads spinning cost 30 times a redraw's own work. A
        // row of pixel columns is small work for one thread. The setting is the
        // calling thread's own, so it is made where the evaluation happens (a
        // function may be parsed on a reading thread).
        omp_set_num_threads(1);
#endif
        parser_.Eval(ys.data(), static_cast<int>(count));
    } catch (const mu::Parser::exception_type&) {
        std::fill(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(count), NAN);
    }
}

}  // namespace
}  // namespace kurvix

// The module's one entry (kurvix::CompileExpression).
extern "C" __attribute__((visibility("default"))) void kurvix_compile_expression(
    const std::string& text, kurvix::CompiledExpression& compiled);

extern "C" void kurvix_compile_expression(const std::string& text,
                                          kurvix::CompiledExpression& compiled) {
    auto expression = std::make_unique<kurvix::MuparserExpression>();
    try {
        expression->Compile(text);
    } catch (const mu::Parser::exception_type& problem) {
        compiled.reason = kurvix::Reason(problem);
        compiled.position = problem.GetPos();
        return;
    }
    compiled.evaluator = std::move(expression);
}
