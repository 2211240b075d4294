#pragma once
#include <QImage>
#include <QSize>
#include <QString>

// Reading the therapist's pictures: JPEG, PNG, WebP, BMP or SVG of any size,
// turned upright as their EXIF orientation says. A big JPEG is decoded at a
// reduced size by libjpeg-turbo, a drawing (SVG) drawn at the size needed:
// the picture comes back no smaller than `atLeast` where the file allows.
namespace OwnPictureFile {

// Files larger than this are refused before they are read.
constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;
// Pictures of more pixels are refused as too large, and so are pictures of
// a side longer than the JPEG decoder takes. (A JPEG is decoded at a
// reduced size and may have more.)
constexpr qint64 MaxPixels = 100LL * 1000 * 1000;

// The file filter of the open-file window.
QString FileFilter();
// False with *error (a message for the therapist) when the file cannot be
// read as a picture.
bool Load(const QString& path, QSize atLeast, QImage* out, QString* error);
bool LoadData(const QByteArray& data, QSize atLeast, QImage* out, QString* error);

} // namespace OwnPictureFile
