// The window's handlers with the user's data: "Plotta" draws the data with its
// titles, in the data's x range; the readout of a time axis reads as a date and
// time; the data as Copy data takes it follows the view.

#include <QtTest>
#include <cmath>
#include <memory>

#include "data/data_plot.h"
#include "form_rig.h"
#include "model/calendar.h"

using namespace kurvix;
using namespace kurvix::testing;

namespace {

constexpr double Day = 86400.0;
// 2024-01-01 00:00 UTC.
constexpr double NewYear = 1704067200.0;

// Eleven days of 2024 and a level from 0 to 10, one a day.
std::shared_ptr<const DataPlot> Days() {
    auto table = std::make_shared<Table>();
    table->source = "days.csv";
    table->rows = 11;
    Column when{"when", ColumnKind::Time, {}};
    Column level{"level", ColumnKind::Number, {}};
    for (int i = 0; i <= 10; ++i) {
        when.values.push_back(NewYear + i * Day);
        level.values.push_back(i);
    }
    table->columns = {when, level};
    std::string error;
    std::optional<DataPlot> plot = MakeDataPlot({table}, PlotRequest{}, error);
    return plot ? std::make_shared<const DataPlot>(std::move(*plot)) : nullptr;
}

}  // namespace

class TestDataPlot : public QObject {
    Q_OBJECT

private slots:
    void plottaDrawsTheData() {
        FormRig rig;
        rig.handlers.SetData(Days());
        rig.handlers.PlotCommand();
        QCOMPARE(Q(rig.state.GraphTitle), QString("days.csv"));
        QCOMPARE(Q(rig.state.XTitle), QString("when"));
        QCOMPARE(Q(rig.state.YTitle), QString("level"));
        const PlotView view = rig.handlers.CurrentView();
        QCOMPARE(view.x0, NewYear);
        QCOMPARE(view.x1, NewYear + 10 * Day);
        QCOMPARE(view.y0, 0.0);
        QCOMPARE(view.y1, 10.0);
        // The time axis' labels, and the legend's name.
        QStringList printed;
        for (const PrintRecord& print : rig.form.prints) {
            printed << Q(print.text);
        }
        QVERIFY2(printed.contains(QStringLiteral("2024-01-04")), qPrintable(printed.join('|')));
        bool legend = false;
        for (const SurfaceRecord& call : rig.plotArea.calls) {
            legend = legend || (call.kind == SurfaceCall::PrintText && call.text == "level");
        }
        QVERIFY(legend);
    }

    void theReadoutReadsADateAndTime() {
        FormRig rig;
        rig.handlers.SetData(Days());
        rig.handlers.PlotCommand();
        const ViewFrame& frame = rig.handlers.Frame();
        // Noon on 3 January, level 2.5.
        const auto x = static_cast<float>(frame.SurfaceX(NewYear + 2.5 * Day));
        const auto y = static_cast<float>(frame.SurfaceY(2.5));
        rig.handlers.PictureMouseDown(MouseButton::Left, 0, x, y);
        const QString caption = Q(rig.form.Caption());
        QVERIFY2(caption.startsWith(QStringLiteral("X: 2024-01-03 1")), qPrintable(caption));
        QVERIFY2(caption.contains(QStringLiteral("  Y: 2.5")), qPrintable(caption));
        rig.handlers.PictureMouseUp(MouseButton::Left, 0, x, y);
    }

    void copyDataFollowsTheView() {
        FormRig rig;
        rig.handlers.SetData(Days());
        rig.handlers.PlotCommand();
        const PictureScene home = rig.handlers.Scene();
        QVERIFY(home.data);
        const std::string all = DataCsv(*home.data, home.state.XMin, home.state.XMax);
        QVERIFY(all.starts_with("when,level\n2024-01-01 00:00:00,0\n"));
        QCOMPARE(std::count(all.begin(), all.end(), '\n'), 12);
        // Zoomed in about the centre to half the width: x from day 2.5 to day 7.5.
        rig.handlers.ZoomAroundCentre(0.5);
        const PictureScene zoomed = rig.handlers.Scene();
        QVERIFY(zoomed.view);
        const std::string part = DataCsv(*zoomed.data, zoomed.view->x0, zoomed.view->x1);
        QCOMPARE(QString::fromStdString(part),
                 QStringLiteral("when,level\n2024-01-04 00:00:00,3\n2024-01-05 00:00:00,4\n"
                                "2024-01-06 00:00:00,5\n2024-01-07 00:00:00,6\n"
                                "2024-01-08 00:00:00,7\n"));
    }
};

QTEST_APPLESS_MAIN(TestDataPlot)
#include "test_data_plot.moc"
