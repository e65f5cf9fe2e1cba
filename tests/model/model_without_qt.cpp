// Builds the plot model with nothing but the standard library and checks that
// start-up works there.
#include <cstdio>

#include "model/curves.h"
#include "model/startup.h"

int main() {
    kurvix::PlotState state;
    kurvix::DefaultRandomSource random;
    kurvix::StartUp(state, random);
    const bool ok = state.XMax == 4.0 && state.SampleCount[1] == 20 && kurvix::Curve3(0.0) == 10.0;
    std::puts(ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return ok ? 0 : 1;
}
