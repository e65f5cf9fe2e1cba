/*
 * Turns a picture into the bytes of a PNG, SVG, PDF or CSV file and writes them to a path. One
 * table ties each format to its extension and filter text, and lookups in both directions go
 * through it. Saving makes all the bytes before it touches the target, so a picture that can't be
 * made leaves an existing file as it was. Failures travel as text, and an empty result from saving
 * means success.
 */
#include "platform/picture/picture_file.h"

#include <QFile>
#include <QFileInfo>

#include <string>

#include "platform/picture/picture_documents.h"
#include "platform/picture/whole_file.h"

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
    // Only what follows the last dot counts, in any case: "a.b.PNG" gives "png". A name without a
    // dot gives an empty suffix, which matches no entry.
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

// The reason must be empty on entry, because the PNG case takes any text in it as a failure and
// drops the bytes.
QByteArray PictureBytes(const Picture& picture, PictureFormat format, QString& reason) {
    QByteArray bytes;
    switch (format) {
        case PictureFormat::Png:
            bytes = PicturePng(picture, reason);
            if (!reason.isEmpty()) {
                return {};
            }
            break;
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
    // The SVG, PDF and CSV makers report no reason, so empty bytes are their only sign of failure;
    // for Pdf the text becomes "the PDF could not be made".
    if (bytes.isEmpty()) {
        reason = QStringLiteral("the %1 could not be made").arg(ExtensionOf(format).toUpper());
    }
    return bytes;
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString& reason) {
    return WriteWholeFile(QFile::encodeName(path), bytes, reason);
}

QString SavePicture(const Picture& picture, const QString& path, PictureFormat format) {
    return SavePicture(picture, QFile::encodeName(path), format);
}

QString SavePicture(const Picture& picture, const QByteArray& path, PictureFormat format) {
    QString reason;
    const QByteArray bytes = PictureBytes(picture, format, reason);
    if (bytes.isEmpty()) {
        return reason;
    }
    if (!WriteWholeFile(path, bytes, reason)) {
        // A failed write must never return an empty string, which callers would read as saved.
        return reason.isEmpty() ? QStringLiteral("it could not be written") : reason;
    }
    return {};
}

}  // namespace kurvix
