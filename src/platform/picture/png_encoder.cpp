#include <png.h>

#include <QImage>
#include <QtEndian>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/picture/picture_documents.h"

// The PNG writer. libpng directly, at zlib level 1 with no row filter: on the
// window's pictures (large flat areas, thin lines) that is about five times faster
// than Qt's writer at its default level, for files about 1.4 times larger; see the
// README for the measurement.

namespace kurvix {

namespace {

struct Output {
    QByteArray bytes;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    // No exception may cross libpng's C frames: a failed growth becomes libpng's
    // own error, which unwinds by longjmp to the encoder.
    bool grown = true;
    try {
        output->bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown) {
        png_error(png, "out of memory");
    }
}

void Flush(png_structp /*png*/) {}

void Quiet(png_structp /*png*/, png_const_charp /*message*/) {}

[[noreturn]] void Fail(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}

// Everything between setjmp and a longjmp is plain C data: nothing that would
// need a destructor is made in this frame.
bool Encode(int width, int height, const std::function<const QRgb*(int)>& rowAt, Output& output) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, WriteBytes, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    // Each pixel is one 32-bit word 0xffRRGGBB: in memory B, G, R, 0xff on a
    // little-endian machine, 0xff, R, G, B on a big-endian one.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int row = 0; row < height; ++row) {
        // The rows are drawn as they are asked for; what that throws is caught
        // here, before any of libpng's frames.
        const QRgb* line = nullptr;
        try {
            line = rowAt(row);
        } catch (...) {
            line = nullptr;
        }
        if (line == nullptr) {
            png_destroy_write_struct(&png, &info);
            return false;
        }
        png_write_row(png, reinterpret_cast<png_bytep>(const_cast<QRgb*>(line)));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

QByteArray PngData(const QImage& picture) {
    const QImage image = picture.format() == QImage::Format_RGB32
                             ? picture
                             : picture.convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    return PngRows(image.width(), image.height(), [&image](int row) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(row));
    });
}

QByteArray PngRows(int width, int height, const std::function<const QRgb*(int row)>& rowAt) {
    Output output;
    if (width <= 0 || height <= 0 || !Encode(width, height, rowAt, output)) {
        return {};
    }
    return output.bytes;
}

}  // namespace kurvix
