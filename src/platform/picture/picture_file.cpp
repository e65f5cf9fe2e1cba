#include "platform/picture/picture_file.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/picture/picture_documents.h"

namespace kurvix {

namespace {

struct FormatName {
    PictureFormat format;
    const char* extension;
    const char* filter;
};

// In the order of PictureFormats.
constexpr std::array<FormatName, PictureFormats.size()> FormatNames = {{
    {PictureFormat::Png, "png", "PNG image (*.png)"},
    {PictureFormat::Svg, "svg", "SVG drawing (*.svg)"},
    {PictureFormat::Pdf, "pdf", "PDF document (*.pdf)"},
    {PictureFormat::Csv, "csv", "CSV data (*.csv)"},
}};

constexpr bool InEnumOrder() {
    for (std::size_t i = 0; i < FormatNames.size(); ++i) {
        if (static_cast<std::size_t>(FormatNames[i].format) != i) {
            return false;
        }
    }
    return true;
}
static_assert(InEnumOrder(), "FormatNames is looked up by the format's value");

const FormatName& NameOf(PictureFormat format) {
    return FormatNames[static_cast<std::size_t>(format)];
}

}  // namespace

std::optional<PictureFormat> FormatOfPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const FormatName& name : FormatNames) {
        if (suffix == QLatin1String(name.extension)) {
            return name.format;
        }
    }
    return std::nullopt;
}

QString ExtensionOf(PictureFormat format) {
    return QString::fromLatin1(NameOf(format).extension);
}

QString FilterOf(PictureFormat format) {
    return QString::fromLatin1(NameOf(format).filter);
}

QByteArray PictureBytes(const Picture& picture, PictureFormat format, QString& reason) {
    QByteArray bytes;
    switch (format) {
        case PictureFormat::Png: {
            const QImage image = PictureImage(picture, reason);
            if (image.isNull()) {
                return {};
            }
            bytes = PngData(image);
            break;
        }
        case PictureFormat::Svg:
            bytes = SvgDocument(picture);
            break;
        case PictureFormat::Pdf:
            bytes = PdfDocument(picture);
            break;
        case PictureFormat::Csv: {
            const std::string table = PictureData(picture, ',');
            bytes = QByteArray(table.data(), static_cast<qsizetype>(table.size()));
            break;
        }
    }
    if (bytes.isEmpty()) {
        reason = QStringLiteral("the %1 could not be made").arg(ExtensionOf(format).toUpper());
    }
    return bytes;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString& reason) {
    QSaveFile file(path);
    // Unbuffered, so that a failed write reports the system's reason at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
        // Qt only says that an existing file is not writable; the system says why.
        const QByteArray local = QFile::encodeName(path);
        const QFileInfo info(path);
        if (info.isFile() && ::access(local.constData(), W_OK) != 0) {
            reason = QString::fromLocal8Bit(std::strerror(errno));
        }
        // A link is replaced by writing next to its target: that folder is where
        // the new file could not be made.
        if (info.isSymLink()) {
            const QString target = info.symLinkTarget();
            reason = QStringLiteral("it is a link to %1, and no file can be made in %2 (%3)")
                         .arg(QDir::toNativeSeparators(target),
                              QDir::toNativeSeparators(QFileInfo(target).absolutePath()), reason);
        }
        return false;
    }
    // A full disk takes what fits and fails only on the write after: that one
    // gives the reason.
    const char* data = bytes.constData();
    qint64 left = bytes.size();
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

QString SavePicture(const Picture& picture, const QString& path, PictureFormat format) {
    QString reason;
    const QByteArray bytes = PictureBytes(picture, format, reason);
    if (bytes.isEmpty()) {
        return reason;
    }
    if (!WriteWhole(path, bytes, reason)) {
        return reason.isEmpty() ? QStringLiteral("it could not be written") : reason;
    }
    return {};
}

}  // namespace kurvix
