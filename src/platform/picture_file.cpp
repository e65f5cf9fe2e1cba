/*
 * Turns the window's current picture into PNG, SVG, PDF or CSV bytes and writes them to a path.
 * SavePicture first has PictureBytes build the whole content in memory, then hands it to
 * WriteWhole, so content that cannot be made leaves the target untouched. PNG is a grab of the
 * canvas, while the other formats start from the scene that SceneOf reads off the form. Failures
 * travel back as text in a reason argument.
 */
#include "platform/picture_file.h"

#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <string>

#include "model/data_table.h"
#include "platform/form1.h"
#include "platform/picture_documents.h"
#include "platform/picture_scene.h"

namespace kurvix {

// Only the part after the last dot counts, in any case: "a.b.SVG" gives Svg, while "plot" gives
// nullopt.
std::optional<PictureFormat> FormatOfPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return PictureFormat::Png;
    }
    if (suffix == QLatin1String("svg")) {
        return PictureFormat::Svg;
    }
    if (suffix == QLatin1String("pdf")) {
        return PictureFormat::Pdf;
    }
    if (suffix == QLatin1String("csv")) {
        return PictureFormat::Csv;
    }
    return std::nullopt;
}

QString ExtensionOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return QStringLiteral("png");
        case PictureFormat::Svg:
            return QStringLiteral("svg");
        case PictureFormat::Pdf:
            return QStringLiteral("pdf");
        case PictureFormat::Csv:
            return QStringLiteral("csv");
    }
    return {};
}

QImage ClientAreaImage(Form1& form) {
    if (form.Handlers().Dragging()) {
        // The repaint leaves the persistent image and, while the grid is on, the
        // grid the Paint handler lays again.
        form.Picture1().Refresh();
    }
    // The grab has device resolution, so it can hold more pixels than the widget's logical size;
    // RGB32 drops the alpha channel.
    return form.Canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QByteArray PictureBytes(Form1& form, PictureFormat format, QString& reason) {
    QByteArray bytes;
    switch (format) {
        case PictureFormat::Png:
            bytes = PngData(ClientAreaImage(form));
            break;
        case PictureFormat::Svg:
            bytes = SvgDocument(SceneOf(form));
            break;
        case PictureFormat::Pdf:
            bytes = PdfDocument(SceneOf(form));
            break;
        case PictureFormat::Csv: {
            const PictureScene scene = SceneOf(form);
            // Without a plot the table gets a step count of 0, whatever the width of the plot
            // area.
            const std::string table =
                DataTable(scene.state, scene.plotted ? scene.stepCount : Count{0}, ',');
            bytes = QByteArray(table.data(), static_cast<qsizetype>(table.size()));
            break;
        }
    }
    // Empty bytes are the one sign of failure for every format; reason is left alone otherwise.
    if (bytes.isEmpty()) {
        reason = QStringLiteral("the %1 could not be made").arg(ExtensionOf(format).toUpper());
    }
    return bytes;
}

// QSaveFile collects the bytes in a temporary file and replaces the target only in commit(), so an
// earlier return keeps an existing file as it was.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString& reason) {
    QSaveFile file(path);
    // Unbuffered, so that a failed write reports the system's reason at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        // Qt only says that an existing file is not writable; the system says why.
        const QByteArray local = QFile::encodeName(path);
        if (QFileInfo(path).isFile() && ::access(local.constData(), W_OK) != 0) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
        }
        return false;
    }
    // A full disk takes what fits and fails only on the write after: that one
    // gives the reason.
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    // A write may take only part: of 1000 bytes, 600 accepted leaves 400 for the next pass.
    // Stopping at 0 as well as -1 prevents an endless loop.
    while (left > 0) {
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            reason = file.errorString();
            file.cancelWriting();
            return false;
        }
        data += written;
        left -= written;
    }
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

QString SavePicture(Form1& form, const QString& path, PictureFormat format) {
    QString reason;
    const QByteArray bytes = PictureBytes(form, format, reason);
    if (bytes.isEmpty()) {
        return reason;
    }
    if (!WriteWhole(path, bytes, reason)) {
        // An empty string means success to the caller, so a failure without a reason needs a text
        // of its own.
        return reason.isEmpty() ? QStringLiteral("it could not be written") : reason;
    }
    return {};
}

}  // namespace kurvix
