#pragma once

// Reading an exported picture back with tools that are not Qt (rsvg-convert,
// pdftoppm, pdftotext) and comparing it with the window's own pixels: the window's
// background and plot area, the curves where the curve functions put them, and the
// text in the margins.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/curves.h"
#include "window/window_driver.h"

namespace export_test {

using namespace window_test;

struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The SVG drawn by librsvg at exactly the size, or at its own size if none.
inline QImage RenderSvg(const QString& svg, QSize size, const QString& folder) {
    const QString png = QDir(folder).filePath(QStringLiteral("rsvg-rendered.png"));
    QFile::remove(png);
    QStringList arguments;
    if (size.isValid()) {
        arguments << QStringLiteral("-w") << QString::number(size.width()) << QStringLiteral("-h")
                  << QString::number(size.height());
    }
    arguments << QStringLiteral("-b") << QStringLiteral("white") << QStringLiteral("-o") << png
              << svg;
    const ToolRun run = RunTool(QStringLiteral("rsvg-convert"), arguments);
    return run.status == 0 ? QImage(png).convertToFormat(QImage::Format_RGB32) : QImage();
}

// The PDF's first page drawn by poppler at exactly the size.
inline QImage RenderPdf(const QString& pdf, QSize size, const QString& folder) {
    const QString base = QDir(folder).filePath(QStringLiteral("poppler-rendered"));
    QFile::remove(base + QStringLiteral(".png"));
    const ToolRun run =
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                 QStringLiteral("-scale-to-x"), QString::number(size.width()),
                 QStringLiteral("-scale-to-y"), QString::number(size.height()), pdf, base});
    return run.status == 0
               ? QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32)
               : QImage();
}

inline QString PdfText(const QString& pdf) {
    const ToolRun run =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    return run.status == 0 ? QString::fromUtf8(run.out) : QString();
}

inline bool Reddish(QRgb c) {
    return qRed(c) - std::max(qGreen(c), qBlue(c)) > 40;
}
inline bool Greenish(QRgb c) {
    return qGreen(c) - std::max(qRed(c), qBlue(c)) > 40 && qRed(c) < 200;
}
// Yellow text on teal, blended at its edges.
inline bool Texty(QRgb c) {
    return qRed(c) > 90 && qGreen(c) > 150 && qBlue(c) < 110;
}
inline bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Where the window's pixels are teal or white with only their own colour for two
// pixels around, the drawing has that colour too (within a rendering's blending).
// Returns the share of such pixels that agree.
inline double SurfaceAgreement(const QImage& window, const QImage& drawn) {
    if (window.size() != drawn.size()) {
        return 0.0;
    }
    long long checked = 0;
    long long agreed = 0;
    for (int y = 2; y < window.height() - 2; ++y) {
        for (int x = 2; x < window.width() - 2; ++x) {
            const QRgb c = At(window, x, y);
            if (c != Teal && c != White) {
                continue;
            }
            bool plain = true;
            for (int dy = -2; dy <= 2 && plain; ++dy) {
                for (int dx = -2; dx <= 2 && plain; ++dx) {
                    plain = At(window, x + dx, y + dy) == c;
                }
            }
            if (!plain) {
                continue;
            }
            ++checked;
            agreed += Near(At(drawn, x, y), c, 24) ? 1 : 0;
        }
    }
    return checked == 0 ? 0.0 : static_cast<double>(agreed) / static_cast<double>(checked);
}

// The bounding box of text-coloured pixels within the region.
inline QRect TextInk(const QImage& image, const QRect& region) {
    QRect box;
    const QRect inside = region & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (Texty(At(image, x, y))) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// The margins around the plot area, where the labels and titles are.
inline std::vector<QRect> Margins(const QRect& plot, QSize client) {
    return {QRect(0, 0, client.width(), plot.top()),
            QRect(0, plot.bottom() + 1, client.width(), client.height() - plot.bottom() - 1),
            QRect(0, plot.top(), plot.left(), plot.height())};
}

inline bool BoxesNear(const QRect& a, const QRect& b, int tolerance) {
    return !a.isEmpty() && !b.isEmpty() && std::abs(a.left() - b.left()) <= tolerance &&
           std::abs(a.right() - b.right()) <= tolerance &&
           std::abs(a.top() - b.top()) <= tolerance &&
           std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// Columns of the plot area where the curve's colour shows within two pixels of the
// rows an independent evaluation of the curve gives there, out of the columns
// checked. The y range is found as the plot finds it, at one step per column.
struct CurveHits {
    int checked = 0;
    int hit = 0;
};

inline CurveHits CurveFound(const QImage& drawn, const QRect& plot, int curve) {
    const int w = plot.width();
    const int h = plot.height();
    const YRange range = DefaultCurveRange(w);
    const double dx = 4.0 / w;
    const auto row = [&](int i) {
        return (range.hi - kurvix::CurveValue(curve, dx * i)) / (range.hi - range.lo) * h;
    };
    CurveHits hits;
    // Curve 2 ends one step short of the right edge.
    for (int c = 1; c < w - 2; ++c) {
        const double a = row(c);
        const double b = row(c + 1);
        const int top = static_cast<int>(std::floor(std::min(a, b))) - 2;
        const int bottom = static_cast<int>(std::floor(std::max(a, b))) + 2;
        ++hits.checked;
        for (int y = std::max(top, 0); y <= std::min(bottom, h - 1); ++y) {
            const QRgb p = At(drawn, plot.left() + c, plot.top() + y);
            if (curve == 1 ? Reddish(p) : Greenish(p)) {
                ++hits.hit;
                break;
            }
        }
    }
    return hits;
}

// Everything that must hold between the window's pixels and a rendering of a file
// made from them: the background and plot area, both curves, the text in each
// margin, and no crosshair. Empty when it all holds, otherwise what did not.
inline QString DrawingMismatch(const QImage& shown, const QImage& drawn, const QRect& plot) {
    if (drawn.size() != shown.size()) {
        return QStringLiteral("the drawing is %1 x %2, the window %3 x %4")
            .arg(drawn.width())
            .arg(drawn.height())
            .arg(shown.width())
            .arg(shown.height());
    }
    const double agreement = SurfaceAgreement(shown, drawn);
    if (agreement < 0.995) {
        return QStringLiteral("background and plot area agree in %1 only").arg(agreement);
    }
    for (int curve = 1; curve <= 2; ++curve) {
        const CurveHits inWindow = CurveFound(shown, plot, curve);
        const CurveHits inFile = CurveFound(drawn, plot, curve);
        // Where the other curve or a dot covers this one, neither shows it.
        if (inWindow.hit < inWindow.checked * 9 / 10 ||
            inFile.hit < inWindow.hit - 2 - inWindow.checked / 100) {
            return QStringLiteral("curve %1 found in %2 of %3 columns, in the window in %4")
                .arg(curve)
                .arg(inFile.hit)
                .arg(inFile.checked)
                .arg(inWindow.hit);
        }
    }
    for (const QRect& margin : Margins(plot, shown.size())) {
        const QRect expected = TextInk(shown, margin);
        const QRect found = TextInk(drawn, margin);
        if (!BoxesNear(expected, found, 2)) {
            return QStringLiteral(
                       "text in the margin at (%1, %2): the window's at %3,%4 %5x%6, "
                       "the drawing's at %7,%8 %9x%10")
                .arg(margin.x())
                .arg(margin.y())
                .arg(expected.x())
                .arg(expected.y())
                .arg(expected.width())
                .arg(expected.height())
                .arg(found.x())
                .arg(found.y())
                .arg(found.width())
                .arg(found.height());
        }
    }
    // No crosshair: nothing blue anywhere.
    if (!Where(drawn, [](QRgb c) {
             return qBlue(c) - std::max(qRed(c), qGreen(c)) > 60;
         }).empty()) {
        return QStringLiteral("blue pixels in the drawing");
    }
    return {};
}

}  // namespace export_test
