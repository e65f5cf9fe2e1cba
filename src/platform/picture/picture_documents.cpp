#include "platform/picture/picture_documents.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QString>
#include <QSvgGenerator>
#include <algorithm>

#include "platform/picture/window_look.h"

namespace kurvix {

namespace {

constexpr double PointsPerInch = 72.0;

QString Title(const Picture& picture) {
    return QString::fromStdString(picture.scene.state.GraphTitle);
}

// Scales the painter so that the picture fills as much of the area as its aspect
// allows, and centres it there.
void FitInto(QPainter& painter, const QSizeF& area, const QSize& picture) {
    const double factor =
        std::min(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF drawn = QSizeF(picture) * factor;
    painter.translate((area.width() - drawn.width()) / 2.0, (area.height() - drawn.height()) / 2.0);
    painter.scale(factor, factor);
}

// Qt gives the document's size in millimetres, rounded to six digits, which a
// reader may take for a pixel more or less than the picture has: the size in
// pixels instead, which is what it is.
void InPixels(QByteArray& svg, const QSize& size) {
    static const QRegularExpression millimetres(
        QStringLiteral("<svg width=\"[0-9.]+mm\" height=\"[0-9.]+mm\""));
    const QString head = QString::fromUtf8(svg.left(512));
    const QRegularExpressionMatch match = millimetres.match(head);
    if (!match.hasMatch()) {
        return;
    }
    const QByteArray pixels = QStringLiteral("<svg width=\"%1px\" height=\"%2px\"")
                                  .arg(size.width())
                                  .arg(size.height())
                                  .toUtf8();
    svg.replace(match.capturedStart(), match.capturedLength(), pixels);
}

// Qt makes a page a whole number of points, which may be smaller than the
// picture. Its page box is set to the picture's exact size instead: the same
// top-left corner, where Qt's drawing starts, and the exact width and height.
// The objects after the box move by the change in length, and the
// cross-reference table with them.
bool CutPageTo(QByteArray& pdf, const QSizeF& points) {
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const QRegularExpressionMatch match = box.match(QString::fromLatin1(pdf));
    if (!match.hasMatch()) {
        return false;
    }
    const double top = match.captured(2).toDouble();
    const QByteArray exact = QStringLiteral("/MediaBox [0 %1 %2 %3]")
                                 .arg(top - points.height(), 0, 'f', 6)
                                 .arg(points.width(), 0, 'f', 6)
                                 .arg(top, 0, 'f', 6)
                                 .toLatin1();
    const qsizetype at = match.capturedStart();
    const qsizetype shift = exact.size() - match.capturedLength();
    pdf.replace(at, match.capturedLength(), exact);

    const qsizetype table = pdf.lastIndexOf("\nxref\n");
    const qsizetype start = pdf.lastIndexOf("startxref\n");
    if (table < 0 || start < table) {
        return false;
    }
    // "0 N\n", then N entries of exactly 20 bytes: a 10-digit offset first.
    qsizetype line = pdf.indexOf('\n', table + 6) + 1;
    const QList<QByteArray> head = pdf.mid(table + 6, line - table - 7).split(' ');
    bool counted = false;
    const int entries = head.size() == 2 ? head[1].trimmed().toInt(&counted) : 0;
    if (!counted) {
        return false;
    }
    for (int i = 0; i < entries; ++i, line += 20) {
        bool read = false;
        const qint64 offset = pdf.mid(line, 10).toLongLong(&read);
        if (!read || pdf.mid(line + 17, 1) != "n") {
            continue;
        }
        if (offset > at) {
            pdf.replace(line, 10, QByteArray::number(offset + shift).rightJustified(10, '0'));
        }
    }
    const qsizetype numberStart = start + 10;
    const qsizetype numberEnd = pdf.indexOf('\n', numberStart);
    bool read = false;
    const qint64 xrefAt = pdf.mid(numberStart, numberEnd - numberStart).trimmed().toLongLong(&read);
    if (!read) {
        return false;
    }
    pdf.replace(numberStart, numberEnd - numberStart, QByteArray::number(xrefAt + shift) + ' ');
    return true;
}

}  // namespace

QByteArray SvgDocument(const Picture& picture) {
    if (picture.window.client.isEmpty()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        return {};
    }
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(picture.window.client);
    generator.setViewBox(QRect(QPoint(0, 0), picture.window.client));
    // One unit of the drawing is one pixel of the window, and the window's
    // resolution gives the document its size.
    generator.setResolution(picture.window.dpiY);
    generator.setTitle(Title(picture));
    generator.setDescription(QStringLiteral("Drawn by Kurvix"));
    QPainter painter;
    if (!painter.begin(&generator)) {
        return {};
    }
    PaintPicture(picture, painter);
    if (!painter.end()) {
        return {};
    }
    InPixels(bytes, picture.window.client);
    return bytes;
}

QByteArray PdfDocument(const Picture& picture) {
    if (picture.window.client.isEmpty() || picture.window.dpiX <= 0 || picture.window.dpiY <= 0) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        return {};
    }
    QPdfWriter writer(&buffer);
    writer.setResolution(picture.window.dpiY);
    writer.setTitle(Title(picture));
    writer.setCreator(QStringLiteral("Kurvix"));
    const QSizeF points(picture.window.client.width() * PointsPerInch / picture.window.dpiX,
                        picture.window.client.height() * PointsPerInch / picture.window.dpiY);
    const QPageSize size(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
    if (!writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF()))) {
        return {};
    }
    QPainter painter;
    if (!painter.begin(&writer)) {
        return {};
    }
    // At its own size from the page's top-left corner: one unit a window pixel.
    PaintPicture(picture, painter);
    if (!painter.end()) {
        return {};
    }
    if (!CutPageTo(bytes, points)) {
        return {};
    }
    return bytes;
}

bool PrintPicture(const Picture& picture, QPaintDevice& printer, QSize printable) {
    if (picture.window.client.isEmpty()) {
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The painter's origin is the printable area's corner.
    FitInto(painter, printable, picture.window.client);
    PaintPicture(picture, painter);
    return painter.end();
}

}  // namespace kurvix
