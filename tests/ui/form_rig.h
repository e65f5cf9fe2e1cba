#pragma once

#include "model/random_source.h"
#include "support/plot_rig.h"
#include "ui/form1_handlers.h"

namespace kurvix::testing {

// The default random source, counting its draws.
class CountingRandom final : public RandomSource {
public:
    float NextUniform() override {
        ++draws;
        return source_.NextUniform();
    }
    int draws = 0;

private:
    DefaultRandomSource source_;
};

// The handlers on recording fakes, wired as the window wires them. By default the
// window has been loaded and laid out (plot area 6768 x 3836.25 twips, 451 x 255
// pixels) and the records are empty.
struct FormRig : PlotRig {
    CountingRandom random;
    Form1Handlers handlers{state, plotArea, form, random};

    explicit FormRig(bool loadAndShow = true) : PlotRig(false) {
        plotArea.SetEventSink(&handlers);
        if (loadAndShow) {
            handlers.FormLoad();
            handlers.FormResize();
            ClearRecords();
        }
    }
};

}  // namespace kurvix::testing
