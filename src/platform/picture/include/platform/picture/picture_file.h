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

// Writes the bytes to the file through a temporary file in the same folder that
// replaces it only once everything is written: on failure nothing is left behind
// and an existing file of that name is untouched. False with `reason` set (the
// system's words for it) when it could not be written.
bool WriteWhole(const QString& path, const QByteArray& bytes, QString& reason);

// PictureBytes and WriteWhole in one: empty on success, otherwise the reason.
QString SavePicture(const Picture& picture, const QString& path, PictureFormat format);

}  // namespace kurvix
