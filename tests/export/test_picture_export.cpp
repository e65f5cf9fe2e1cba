// The picture the window exports, read back by tools that are not Qt and compared
// with the window's own pixels: PNG equal to the client area, SVG drawn by librsvg
// and PDF drawn by poppler within a rendering's tolerance of it, with curves as
// paths and labels as text; the empty picture; printing to a page.

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <map>
#include <memory>

#include "export_rig.h"
#include "platform/picture/picture_documents.h"
#include "platform/picture/picture_file.h"
#include "platform/picture/picture_scene.h"

using namespace export_test;
using kurvix::PictureFormat;

namespace {

struct SvgContent {
    // Per stroke colour, the number of <path> elements and their points in all.
    std::map<QString, int> paths;
    // A path's points are its L commands and one for the start, so 300 segments count as 301.
    std::map<QString, int> points;
    QStringList texts;
    int images = 0;
};

// Strokes are often set on an enclosing group, so a stack follows the nesting: a start tag pushes
// its own stroke or a copy of its parent's, and an end tag pops it. A path is counted under the
// top entry.
SvgContent ReadSvg(const QByteArray& svg) {
    SvgContent content;
    QXmlStreamReader reader(svg);
    QString stroke;
    // The empty entry at the bottom gives the root element something to inherit, so back() is
    // valid from the first tag on.
    std::vector<QString> strokes{QString()};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QXmlStreamAttributes attributes = reader.attributes();
            strokes.push_back(attributes.hasAttribute(QStringLiteral("stroke"))
                                  ? attributes.value(QStringLiteral("stroke")).toString()
                                  : strokes.back());
            const auto name = reader.name();
            if (name == QLatin1String("path")) {
                ++content.paths[strokes.back()];
                content.points[strokes.back()] += static_cast<int>(
                    attributes.value(QStringLiteral("d")).count(QLatin1Char('L')) + 1);
            } else if (name == QLatin1String("text")) {
                content.texts << reader.readElementText().trimmed();
                // readElementText has already consumed the end tag, so the pop at the end-element
                // branch will not happen for a text. Without this one the stack would grow with
                // each text and later elements would inherit the wrong stroke.
                strokes.pop_back();
            } else if (name == QLatin1String("image")) {
                ++content.images;
            }
        } else if (reader.isEndElement()) {
            strokes.pop_back();
        }
    }
    return content;
}

}  // namespace

class TestPictureExport : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void PngIsTheClientAreaPixelForPixel_data();
    void PngIsTheClientAreaPixelForPixel();
    void PngDuringADragHasNoCrosshairAndTheDragGoesOn();
    void SvgAndPdfDrawTheWindowsPicture_data();
    void SvgAndPdfDrawTheWindowsPicture();
    void SvgHoldsCurvesAsPathsAndLabelsAsText();
    void PdfHoldsTheTextAsText();
    void PdfPageIsThePicturesExactSize_data();
    void PdfPageIsThePicturesExactSize();
    void EmptyPlotAreaGivesTheEmptyPicture_data();
    void EmptyPlotAreaGivesTheEmptyPicture();
    void GridLiesOverThePlotInTheVectorPictures();
    void GridIsDrawnOverTheCurvesInTheVectorPictures();
    void PrintFillsThePageKeepingTheAspect_data();
    void PrintFillsThePageKeepingTheAspect();

private:
    QString Path(const QString& name) const { return dir_->filePath(name); }
    QByteArray Save(PictureFormat format, const QString& name);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<Window> window_;
};

void TestPictureExport::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    // The comparisons rest on these programs. A missing one fails here by name, before any test
    // runs, instead of as a puzzling mismatch later.
    for (const char* tool : {"rsvg-convert", "pdftoppm", "pdftotext"}) {
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    }
}

void TestPictureExport::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    window_ = std::make_unique<Window>();
    QVERIFY(window_->Show());
}

// The reverse of init(): the window goes first, the directory its pictures were saved in last.
void TestPictureExport::cleanup() {
    window_.reset();
    dir_.reset();
}

// Writes the window's current picture and reads the file back. SavePicture reports success with an
// empty reason; on failure the reason is logged and an empty array returned, so callers must check
// for emptiness before they open the file by name.
QByteArray TestPictureExport::Save(PictureFormat format, const QString& name) {
    const QString reason =
        kurvix::SavePicture(window_->Form().CurrentPicture(), Path(name), format);
    if (!reason.isEmpty()) {
        qWarning("%s", qPrintable(reason));
        return {};
    }
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestPictureExport::PngIsTheClientAreaPixelForPixel_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("plot");
    QTest::newRow("start size") << StartClient << false << true;
    QTest::newRow("start size, grid") << StartClient << true << true;
    QTest::newRow("wide, grid") << QSize(1000, 420) << true << true;
    QTest::newRow("empty") << StartClient << false << false;
    QTest::newRow("grid before any plot") << QSize(480, 300) << true << false;
    // A PNG is drawn and encoded 64 rows at a time: text and lines cross the
    // bands' edges, and the last band is cut short.
    QTest::newRow("one band") << QSize(600, 64) << true << true;
    QTest::newRow("a band and a row") << QSize(600, 65) << false << true;
    QTest::newRow("two bands and a row, grid") << QSize(700, 129) << true << true;
    // 900 rows are 14 full bands of 64 and a last one of 4.
    QTest::newRow("tall, grid") << QSize(520, 900) << true << true;
}

void TestPictureExport::PngIsTheClientAreaPixelForPixel() {
    QFETCH(QSize, client);
    QFETCH(bool, grid);
    QFETCH(bool, plot);
    // The size comes first, then the plot, then the grid: a resize lays the window out again and
    // erases what was plotted.
    if (client != StartClient) {
        QVERIFY(window_->ResizeClient(client));
    }
    if (plot) {
        window_->Plot();
    }
    if (grid) {
        window_->ToggleGrid();
    }
    // Taken before the save, so the file is held against what the user saw and not against a
    // window the save might have redrawn.
    const QImage shown = ClientAreaOnScreen(window_->Form());
    QCOMPARE(shown.size(), client);
    QVERIFY(!Save(PictureFormat::Png, QStringLiteral("p.png")).isEmpty());
    // Read back by Qt's PNG reader, which is libpng.
    const QImage saved(Path(QStringLiteral("p.png")));
    QCOMPARE(saved.size(), client);
    const QList<QPoint> differing = Differing(saved, shown);
    // The message may be put together even when the check passes, hence the guard around front(),
    // which must not be called on an empty list.
    QVERIFY2(differing.empty(),
             qPrintable(QStringLiteral("%1 pixels differ, first at %2")
                            .arg(differing.size())
                            .arg(differing.empty() ? QString() : Describe(differing.front()))));
}

void TestPictureExport::PngDuringADragHasNoCrosshairAndTheDragGoesOn() {
    window_->Plot();
    window_->ToggleGrid();
    // The picture without a crosshair, which the file saved in mid-drag must equal.
    const QImage before = ClientAreaOnScreen(window_->Form());
    const QRect plot = window_->PlotRect();
    const QPoint middle(plot.width() / 2, plot.height() / 2);
    window_->Press(middle);
    window_->Move(middle + QPoint(7, 5));
    window_->Settle();
    QVERIFY(!SamePixels(ClientAreaOnScreen(window_->Form()), before));  // a crosshair shows
    const std::string caption = window_->Caption();

    QVERIFY(!Save(PictureFormat::Png, QStringLiteral("drag.png")).isEmpty());
    QVERIFY(SamePixels(QImage(Path(QStringLiteral("drag.png"))), before));
    // Saving must leave the drag's caption as it was.
    QCOMPARE(window_->Caption(), caption);

    // The next move shows one crosshair again, the release takes it away.
    window_->Move(middle + QPoint(-9, 3));
    window_->Settle();
    const QImage during = window_->Screen();
    // The crosshair is blue on the plot's white but takes other colours where it meets a curve or
    // a grid dot, so half the plot's height is asked for rather than the whole.
    QVERIFY(Count(during, Blue) > plot.height() / 2);
    window_->Release(middle + QPoint(-9, 3));
    window_->Settle();
    QCOMPARE(window_->Caption(), std::string("Kurvix"));
    // A crosshair the save had erased or drawn once too often without the drag knowing would leave
    // blue pixels behind after the release.
    QVERIFY(Count(window_->Screen(), Blue) == 0);
}

void TestPictureExport::SvgAndPdfDrawTheWindowsPicture_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("pdf");
    // Two kinds by three sizes make six rows, the kind being formatted into the row's name.
    for (const bool pdf : {false, true}) {
        const char* kind = pdf ? "PDF" : "SVG";
        QTest::addRow("%s, start size", kind) << StartClient << pdf;
        QTest::addRow("%s, 900 x 560", kind) << QSize(900, 560) << pdf;
        QTest::addRow("%s, 1920 x 1080", kind) << QSize(1920, 1080) << pdf;
    }
}

void TestPictureExport::SvgAndPdfDrawTheWindowsPicture() {
    QFETCH(QSize, client);
    QFETCH(bool, pdf);
    if (client != StartClient) {
        QVERIFY(window_->ResizeClient(client));
    }
    window_->Plot();
    const QImage shown = ClientAreaOnScreen(window_->Form());
    const QString name = pdf ? QStringLiteral("p.pdf") : QStringLiteral("p.svg");
    QVERIFY(!Save(pdf ? PictureFormat::Pdf : PictureFormat::Svg, name).isEmpty());
    const QImage drawn = pdf ? RenderPdf(Path(name), client, dir_->path())
                             : RenderSvg(Path(name), client, dir_->path());
    // The helper returns its complaint as text, and an empty string means the drawing agrees with
    // the window.
    const QString mismatch = DrawingMismatch(shown, drawn, window_->PlotRect());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestPictureExport::SvgHoldsCurvesAsPathsAndLabelsAsText() {
    window_->Plot();
    // A curve takes about one step a pixel column, so the plot's width tells how many points its
    // path should have.
    const int width = window_->PlotRect().width();
    const SvgContent svg = ReadSvg(Save(PictureFormat::Svg, QStringLiteral("p.svg")));
    // One path a curve, each through (nearly) every step.
    QCOMPARE(svg.paths.at(QStringLiteral("#ff0000")), 1);
    // at() throws if no path has this colour, so a missing curve ends the test instead of reading
    // as zero.
    QCOMPARE(svg.paths.at(QStringLiteral("#00ff00")), 1);
    QVERIFY(svg.points.at(QStringLiteral("#ff0000")) >= width - 3);
    QVERIFY(svg.points.at(QStringLiteral("#00ff00")) >= width - 3);
    // An embedded image would mean that part of the picture was rasterised, which the comparison
    // of pixels alone would not reveal.
    QCOMPARE(svg.images, 0);
    // The list is searched for whole texts, so a single letter is matched by a text of that letter
    // alone, not by one inside "X Axel Titel".
    for (const char* text : {"Graph's Rubrik", "X Axel Titel", "0.00", "1.00", "2.00", "3.00",
                             "4.00", "-0.41", "Y", "A", "x", "e", "l", "T", "i", "t"}) {
        QVERIFY2(svg.texts.contains(QString::fromLatin1(text)), text);
    }
    // Drawn at its own size, it has the client area's pixels.
    QCOMPARE(RenderSvg(Path(QStringLiteral("p.svg")), QSize(), dir_->path()).size(),
             window_->Canvas().size());
    // The y title is one text per character, spaces left out: 10 of them.
    QCOMPARE(svg.texts.size(), 5 + 6 + 10 + 2);
}

void TestPictureExport::PdfHoldsTheTextAsText() {
    window_->Plot();
    QVERIFY(!Save(PictureFormat::Pdf, QStringLiteral("p.pdf")).isEmpty());
    // Glyphs written as outlines or pixels would look right on the page but yield nothing here;
    // finding the words shows they are text.
    const QString text = PdfText(Path(QStringLiteral("p.pdf")));
    for (const char* expected :
         {"Graph's Rubrik", "X Axel Titel", "0.00", "2.00", "4.00", "-0.41"}) {
        QVERIFY2(text.contains(QString::fromLatin1(expected)), qPrintable(text));
    }
    const ToolRun info = RunTool(QStringLiteral("pdfinfo"), {Path(QStringLiteral("p.pdf"))});
    const QString details = QString::fromUtf8(info.out);
    // The newline after the 1 keeps a count such as 10 or 12 from matching.
    QVERIFY2(details.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))),
             info.out.constData());
    // 564 x 341 pixels at 96 dpi.
    QVERIFY2(details.contains(QRegularExpression(QStringLiteral("Page size: +423 x 255.75 pts"))),
             info.out.constData());
}

void TestPictureExport::PdfPageIsThePicturesExactSize_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QString>("points");
    // A pixel at 96 dpi is 0.75 points, so 3 by 2000 pixels are 2.25 by 1500 points.
    QTest::newRow("three pixels wide") << QSize(3, 2000) << "2.25 x 1500";
    QTest::newRow("one pixel") << QSize(1, 1) << "0.75 x 0.75";
    QTest::newRow("odd") << QSize(777, 451) << "582.75 x 338.25";
    // Rounded to whole points, 99.75 and 999.75 become 100 and 1000. A PDF locates its objects by
    // byte offset, so a page size whose text changes length is where a file could lose its
    // structure.
    QTest::newRow("past a power of ten when rounded") << QSize(133, 1333) << "99.75 x 999.75";
}

// A page of whole points would be up to half a point smaller than the picture.
// The file stays whole: poppler reads it without a complaint and draws the
// picture's pixels.
void TestPictureExport::PdfPageIsThePicturesExactSize() {
    QFETCH(QSize, client);
    QFETCH(QString, points);
    kurvix::Picture picture = window_->Form().CurrentPicture();
    // The picture's copy of the sizes is changed, not the window, which could hardly be made one
    // pixel large. Outer and client are equal, as for a window with no frame.
    picture.window.client = client;
    picture.window.outer = client;
    picture.scene.plotted = true;
    QString reason;
    const QByteArray bytes = PictureBytes(picture, PictureFormat::Pdf, reason);
    QVERIFY2(!bytes.isEmpty(), qPrintable(reason));
    QFile file(Path(QStringLiteral("exact.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed before the tool reads it, so that buffered bytes have reached the disk.
    file.close();
    const ToolRun info = RunTool(QStringLiteral("pdfinfo"), {file.fileName()});
    QCOMPARE(info.status, 0);
    // Poppler can repair a damaged file and still exit with 0, reporting the damage on its error
    // output, so that has to be empty too.
    QVERIFY2(info.err.isEmpty(), info.err.constData());
    QVERIFY2(QString::fromUtf8(info.out).contains(
                 QRegularExpression(QStringLiteral("Page size: +%1 pts").arg(points))),
             info.out.constData());
    // Two of the rows are wide enough, 777 and 133 pixels; the tiny ones are checked by their page
    // size alone.
    if (client.width() > 100) {
        const QImage drawn = RenderPdf(file.fileName(), client, dir_->path());
        const QImage expected = kurvix::PictureImage(picture, reason);
        // Poppler smooths the text; the background's corners are exact.
        for (const QPoint corner : {QPoint(0, 0), QPoint(client.width() - 1, client.height() - 1),
                                    QPoint(client.width() - 1, 0)}) {
            // The right and bottom corners are the telling ones: a page short by a fraction of a
            // pixel would show something other than the background there.
            QCOMPARE(At(drawn, corner.x(), corner.y()), At(expected, corner.x(), corner.y()));
        }
    }
}

void TestPictureExport::EmptyPlotAreaGivesTheEmptyPicture_data() {
    QTest::addColumn<bool>("pdf");
    QTest::newRow("SVG") << false;
    QTest::newRow("PDF") << true;
}

void TestPictureExport::EmptyPlotAreaGivesTheEmptyPicture() {
    QFETCH(bool, pdf);
    // After a plot, a resize lays the window out again and erases it.
    window_->Plot();
    QVERIFY(window_->ResizeClient(QSize(600, 380)));
    const QImage shown = ClientAreaOnScreen(window_->Form());
    const QRect plot = window_->PlotRect();
    // With the next check this accounts for the window's 228000 pixels: the plot area is white,
    // the rest teal, and nothing else is left on it.
    QCOMPARE(Count(shown, White), plot.width() * plot.height());
    QCOMPARE(Count(shown, Teal), 600 * 380 - plot.width() * plot.height());

    const QString name = pdf ? QStringLiteral("e.pdf") : QStringLiteral("e.svg");
    QVERIFY(!Save(pdf ? PictureFormat::Pdf : PictureFormat::Svg, name).isEmpty());
    const QImage drawn = pdf ? RenderPdf(Path(name), shown.size(), dir_->path())
                             : RenderSvg(Path(name), shown.size(), dir_->path());
    QVERIFY(SurfaceAgreement(shown, drawn) > 0.999);
    // The agreement above tolerates one pixel in a thousand, enough to hide a stray mark, so text
    // and curve colours are also looked for directly.
    QVERIFY(Where(drawn, [](QRgb c) { return Texty(c) || Reddish(c) || Greenish(c); }).empty());
}

void TestPictureExport::GridLiesOverThePlotInTheVectorPictures() {
    window_->Plot();
    window_->ToggleGrid();
    const QImage shown = ClientAreaOnScreen(window_->Form());
    const QRect plot = window_->PlotRect();
    for (const bool pdf : {false, true}) {
        const QString name = pdf ? QStringLiteral("g.pdf") : QStringLiteral("g.svg");
        QVERIFY(!Save(pdf ? PictureFormat::Pdf : PictureFormat::Svg, name).isEmpty());
        const QImage drawn = pdf ? RenderPdf(Path(name), shown.size(), dir_->path())
                                 : RenderSvg(Path(name), shown.size(), dir_->path());
        // The three inner vertical grid lines: a column of grey dots each, in the
        // columns the window has them.
        for (int k = 1; k <= 3; ++k) {
            // Multiplied before it is divided, to lose less in whole numbers: for a width of 450
            // the third line is at 337, where three times 450 / 4 would give 336.
            const int column = plot.left() + plot.width() * k / 4;
            int windowGrey = 0;
            int fileGrey = 0;
            for (int y = plot.top(); y <= plot.bottom(); ++y) {
                windowGrey += At(shown, column, y) == GridGrey ? 1 : 0;
                // A renderer may put or smooth a dot into the neighbouring column, so three are
                // searched. The break counts a row once however many of them are grey.
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb c = At(drawn, column + dx, y);
                    // Grey here means channels within 16 of one another; the limit of 200 keeps
                    // out the white ground, which is just as neutral.
                    if (std::abs(qRed(c) - qGreen(c)) < 16 && std::abs(qGreen(c) - qBlue(c)) < 16 &&
                        qRed(c) < 200) {
                        ++fileGrey;
                        break;
                    }
                }
            }
            // The line is dotted, so part of its rows are white. A quarter is asked for, so that
            // the file is not compared with a line the window hardly shows.
            QVERIFY2(windowGrey > plot.height() / 4, qPrintable(QString::number(windowGrey)));
            // For 100 grey rows in the window the file must have more than 75.
            QVERIFY2(fileGrey > windowGrey * 3 / 4,
                     qPrintable(QStringLiteral("%1: line %2, %3 grey rows, the window %4")
                                    .arg(name)
                                    .arg(k)
                                    .arg(fileGrey)
                                    .arg(windowGrey)));
        }
    }
}

// Where a grid dot falls on a curve the window shows the dot: the grid is drawn
// after the curves. The files must keep that order, or their crossings show the
// curve's colour.
void TestPictureExport::GridIsDrawnOverTheCurvesInTheVectorPictures() {
    // Large enough for a few dozen crossings.
    QVERIFY(window_->ResizeClient(QSize(1200, 700)));
    window_->Plot();
    window_->ToggleGrid();
    kurvix::Picture picture = window_->Form().CurrentPicture();
    QString reason;
    // One picture is drawn twice with nothing but the grid flag changed, so a difference between
    // the two images is the grid's doing.
    const QImage withGrid = kurvix::PictureImage(picture, reason);
    picture.scene.gridOn = false;
    const QImage withoutGrid = kurvix::PictureImage(picture, reason);
    QVERIFY(!withGrid.isNull() && !withoutGrid.isNull());
    std::vector<QPoint> crossings;
    for (int y = 0; y < withGrid.height(); ++y) {
        for (int x = 0; x < withGrid.width(); ++x) {
            const QRgb under = At(withoutGrid, x, y);
            // A crossing is a pixel with a curve's exact colour without the grid and the grid's
            // grey with it.
            if ((under == Red || under == Green) && At(withGrid, x, y) == GridGrey) {
                crossings.emplace_back(x, y);
            }
        }
    }
    // With no crossings the majority test below would pass for 0 of 0, so a few must have been
    // found.
    QVERIFY2(crossings.size() >= 4, qPrintable(QString::number(crossings.size())));
    for (const bool pdf : {false, true}) {
        const QString name = pdf ? QStringLiteral("o.pdf") : QStringLiteral("o.svg");
        QVERIFY(!Save(pdf ? PictureFormat::Pdf : PictureFormat::Svg, name).isEmpty());
        const QImage drawn = pdf ? RenderPdf(Path(name), withGrid.size(), dir_->path())
                                 : RenderSvg(Path(name), withGrid.size(), dir_->path());
        QCOMPARE(drawn.size(), withGrid.size());
        std::size_t grey = 0;
        for (const QPoint& at : crossings) {
            const QRgb c = At(drawn, at.x(), at.y());
            // The tolerance is 40, wider than the 16 used for the grid lines on white, because a
            // smoothed dot on a curve takes up some of the curve's red or green.
            if (std::abs(qRed(c) - qGreen(c)) < 40 && std::abs(qGreen(c) - qBlue(c)) < 40 &&
                qRed(c) < 200) {
                ++grey;
            }
        }
        // The files' dots need not fall on the window's pixels exactly; a curve over
        // the grid would leave next to none of them grey.
        QVERIFY2(grey * 2 >= crossings.size(),
                 qPrintable(QStringLiteral("%1: %2 of %3 crossings grey")
                                .arg(name)
                                .arg(grey)
                                .arg(crossings.size())));
    }
}

void TestPictureExport::PrintFillsThePageKeepingTheAspect_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("orientation");
    // The two rows take the two branches below: 564 by 341 is wider in shape than a portrait page
    // and fills its width, while 300 by 600 is narrower than a landscape page and fills its
    // height.
    QTest::newRow("wide picture, portrait page") << StartClient << int(QPageLayout::Portrait);
    QTest::newRow("tall picture, landscape page") << QSize(300, 600) << int(QPageLayout::Landscape);
}

void TestPictureExport::PrintFillsThePageKeepingTheAspect() {
    QFETCH(QSize, client);
    QFETCH(int, orientation);
    if (client != StartClient) {
        QVERIFY(window_->ResizeClient(client));
    }
    window_->Plot();
    QPrinter printer(QPrinter::HighResolution);
    // Output goes to a PDF file, so no printer is needed and the page can be rendered and
    // measured.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path(QStringLiteral("printed.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Size and orientation have to be set before pageLayout() is read for the paint rectangle, or
    // the picture would be fitted to another page.
    printer.setPageOrientation(static_cast<QPageLayout::Orientation>(orientation));
    QVERIFY(
        kurvix::PrintPicture(window_->Form().CurrentPicture(), printer,
                             printer.pageLayout().paintRectPixels(printer.resolution()).size()));

    // The full rectangle is the sheet with its margins, which is what poppler renders; the paint
    // rectangle is the part the picture may fill.
    const QSizeF page = printer.pageLayout().fullRectPoints().size();
    const QRectF paint = printer.pageLayout().paintRectPoints();
    // At one pixel a point.
    const QImage sheet =
        RenderPdf(Path(QStringLiteral("printed.pdf")), page.toSize(), dir_->path());
    QCOMPARE(sheet.size(), page.toSize());
    // The window's background is teal and the paper is not, so the box around the teal pixels is
    // the extent of the printed picture. Near() allows for small shifts of colour in the
    // rendering.
    QRect teal;
    for (const QPoint& p : Where(sheet, [](QRgb c) { return Near(c, Teal, 8); })) {
        teal |= QRect(p, QSize(1, 1));
    }
    const double aspect = static_cast<double>(client.width()) / client.height();
    // As wide or as high as the printable area, whichever the aspect allows.
    const bool fillsWidth = paint.width() / paint.height() < aspect;
    if (fillsWidth) {
        QVERIFY(std::abs(teal.width() - paint.width()) <= 2);
    } else {
        QVERIFY(std::abs(teal.height() - paint.height()) <= 2);
    }
    // Leaves room for whole pixels: at a height near 300 one pixel shifts a ratio of 1.65 by about
    // 0.006, while a picture stretched to the page would be far off.
    QVERIFY2(std::abs(static_cast<double>(teal.width()) / teal.height() - aspect) < 0.02,
             qPrintable(QStringLiteral("%1 x %2").arg(teal.width()).arg(teal.height())));
    // Printing must keep the labels as text too, as the saved PDF does.
    QVERIFY(
        PdfText(Path(QStringLiteral("printed.pdf"))).contains(QStringLiteral("Graph's Rubrik")));
}

QTEST_MAIN(TestPictureExport)
#include "test_picture_export.moc"
