// Drives the handlers with nothing but the standard library: Load, layout, a plot
// with the grid and a drag, on the recording fakes.
#include <cstdio>

#include "model/random_source.h"
#include "support/recording_surface.h"
#include "support/recording_window.h"
#include "ui/form1_handlers.h"

int main() {
    using namespace kurvix;
    PlotState state;
    DefaultRandomSource random;
    testing::RecordingSurface plotArea;
    testing::RecordingWindow form;
    Form1Handlers handlers(state, plotArea, form, random);
    plotArea.SetEventSink(&handlers);

    handlers.FormLoad();
    handlers.FormResize();
    handlers.MenuClick(MenuItem::GridOnOff);
    handlers.MenuClick(MenuItem::Plot);
    handlers.PictureMouseDown(MouseButton::Left, 0, 1.0f, 1.0f);
    handlers.PictureMouseMove(MouseButton::Left, 0, 2.0f, 2.0f);
    handlers.PictureMouseUp(MouseButton::Left, 0, 2.0f, 2.0f);

    const bool ok = plotArea.CountOf(testing::SurfaceCall::LineTo) == 451 + 450 &&
                    form.prints.size() == 25 && form.Caption() == "Kurvix" && handlers.GridIsOn();
    std::puts(ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
    return ok ? 0 : 1;
}
