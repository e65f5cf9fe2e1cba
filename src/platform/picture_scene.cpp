#include "platform/picture_scene.h"

#include <QFontInfo>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "model/curve_table.h"
#include "model/scale_to_curves.h"
#include "platform/form1.h"
#include "render/grid.h"
#include "render/plot_context.h"
#include "render/plot_curves.h"
#include "render/tick_labels.h"
#include "render/titles.h"

namespace kurvix {

namespace {

// The font the window really draws with: its first family that exists, named
// exactly, so that a file names a font its reader can find.
QFont DrawnFont(const FormCanvas& canvas) {
    QFont font = canvas.TextFont().resolve(canvas.font());
    const QFontInfo info(font);
    font.setFamilies({info.family()});
    return font;
}

}  // namespace

PictureScene SceneOf(Form1& form) {
    PictureScene scene;
    const Form1Handlers& handlers = form.Handlers();
    FormCanvas& canvas = form.Canvas();
    PictureBox& picture = form.Picture1();

    scene.state = handlers.State();
    scene.plotted = handlers.Plotted();
    scene.gridOn = handlers.GridIsOn();
    // One x step per pixel column, as "Plotta" counts them.
    scene.stepCount =
        static_cast<Count>(std::clamp(picture.width(), 0, int{std::numeric_limits<Count>::max()}));
    scene.clientPixels = canvas.size();

    scene.plotArea.left = picture.Left();
    scene.plotArea.top = picture.Top();
    scene.plotArea.width = picture.Width();
    scene.plotArea.height = picture.Height();
    scene.plotArea.pixels = QRectF(picture.geometry());
    scene.plotArea.twipsPerPixelX = canvas.TwipsPerPixelX();
    scene.plotArea.twipsPerPixelY = canvas.TwipsPerPixelY();
    scene.scaleLeft = picture.ScaleLeft();
    scene.scaleTop = picture.ScaleTop();
    scene.scaleWidth = picture.ScaleWidth();
    scene.scaleHeight = picture.ScaleHeight();

    WindowTextPlace& window = scene.window;
    window.width = form.Width();
    window.height = form.Height();
    window.scaleWidth = form.ScaleWidth();
    window.scaleHeight = form.ScaleHeight();
    window.twipsPerPixelX = canvas.TwipsPerPixelX();
    window.twipsPerPixelY = canvas.TwipsPerPixelY();
    window.dpiX = canvas.logicalDpiX();
    window.dpiY = canvas.logicalDpiY();
    window.font = DrawnFont(canvas);
    window.textColour = canvas.TextColour();
    window.background = canvas.Background();
    return scene;
}

void PaintScene(const PictureScene& scene, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRectF(QPointF(0.0, 0.0), QSizeF(scene.clientPixels)),
                     scene.window.background);

    PlotState state = scene.state;
    // The picture's own table: each curve evaluated once for the scale and the plot.
    CurveTable curves;
    {
        PainterSurface picture(painter, scene.plotArea);
        PainterText form(painter, scene.window);
        PlotContext context{state, curves, picture, form};

        // What "Plotta" draws, in its order except that the text goes first: on
        // the window it lies under the plot area, which hides whatever reaches into
        // it. The labels and titles only read the plot area's scale.
        const bool scaled = scene.plotted && scene.stepCount >= 1;
        const bool drawable = scaled && scene.plotArea.pixels.height() >= 1.0;
        if (scene.plotted) {
            picture.SetScaleModePixels();
            if (scaled) {
                ScaleToCurves(state, curves, picture, state.XMin, state.XMax, scene.stepCount);
                DrawTickLabels(context);
            }
            DrawTitles(context);
        } else {
            const auto left = static_cast<double>(scene.scaleLeft);
            const auto top = static_cast<double>(scene.scaleTop);
            picture.Scale(left, top, left + static_cast<double>(scene.scaleWidth),
                          top + static_cast<double>(scene.scaleHeight));
        }
        picture.Cls();
        if (drawable) {
            PlotCurves(context, state.XMin, state.XMax, scene.stepCount);
        }
        if (scene.gridOn) {
            DrawGrid(context);
        }
    }
    painter.restore();
}

}  // namespace kurvix
