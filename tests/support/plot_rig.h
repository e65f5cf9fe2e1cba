#pragma once

#include <QString>

#include <string>

#include "model/curve_table.h"
#include "model/plot_state.h"
#include "model/random_source.h"
#include "model/startup.h"
#include "render/plot_context.h"
#include "support/journal.h"
#include "support/recording_surface.h"
#include "support/recording_window.h"

namespace kurvix::testing {

// The plot state after start-up with its table of curve values, a recording plot
// area and window sharing one journal, and the context the drawing routines take.
struct PlotRig {
    Journal journal;
    PlotState state;
    CurveTable curves;
    RecordingSurface plotArea{&journal};
    RecordingWindow form{&journal};
    PlotContext context{state, curves, plotArea, form};

    // Without start-up the state keeps its zero values, as before the window's Load.
    explicit PlotRig(bool startUp = true) {
        if (startUp) {
            DefaultRandomSource random;
            StartUp(state, random);
        }
    }

    // Forgets every call so far; the fakes keep their state.
    void ClearRecords() {
        journal.entries.clear();
        plotArea.calls.clear();
        form.prints.clear();
        form.captionHistory.clear();
        form.pointerHistory.clear();
        form.clsCount = 0;
        form.unloadCount = 0;
    }
};

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace kurvix::testing
