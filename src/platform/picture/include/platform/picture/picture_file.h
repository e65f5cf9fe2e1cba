#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <optional>

#include "platform/picture/picture_scene.h"

namespace kurvix {

enum class PictureFormat { Png, Svg, Pdf, Csv };

// Every format, in the order a save dialog offers them.
inline constexpr std::array<PictureFormat, 4> PictureFormats = {
    PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf, PictureFormat::Csv};

// The format a file name asks for by its extension (any case), if it names one.
std::optional<PictureFormat> FormatOfPath(const QString& path);
// "png", "svg", "pdf", "csv".
QString ExtensionOf(PictureFormat format);
// What a file dialog offers for the format: "PNG image (*.png)" and the like.
QString FilterOf(PictureFormat format);

// The picture, or for Csv the data, in the format, ready to be written. Empty
// with `reason` set when it could not be made.
QByteArray PictureBytes(const Picture& picture, PictureFormat format, QString& reason);

// WriteWholeFile (whole_file.h) for a name in Qt's encoding of file names.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString& reason);

// PictureBytes and WriteWholeFile in one: empty on success, otherwise the reason.
// `path` as the system's bytes, or as a QString in Qt's encoding of file names.
QString SavePicture(const Picture& picture, const QByteArray& path, PictureFormat format);
QString SavePicture(const Picture& picture, const QString& path, PictureFormat format);

}  // namespace kurvix
