/*
 * Sets up and tears down the surroundings of a theme test, and makes the files such tests feed to
 * the loaders, including pipes, misdeclared pictures and drawings that point elsewhere. The
 * fixture changes the process's working folder and installed services, so only one should live at
 * a time, and objects using its settings have to go first.
 */
#pragma once

// A data folder for the theme tests: a temporary working folder with the
// theme settings registered, the instance services pointing at them and a
// fixed clock. Header-only.

#include "FakeClock.h"
#include "TestServices.h"

#include "core/settings/INISettingsObject.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

#include <memory>

// Member order matters, as destruction runs backwards: the services are uninstalled before they
// die, the settings they point to go after them, and the folder is removed last.
struct ThemeFixture {
    QTemporaryDir dir;
    // Read before the constructor body changes the working folder, so it holds the one to return
    // to.
    QString previousDir = QDir::currentPath();
    std::unique_ptr<INISettingsObject> settings;
    TestServices services;
    InstanceServices::Scoped installed{ &services };
    FakeClock clock{ QDateTime(QDate(2026, 6, 15), QTime(12, 0)) };

    ThemeFixture()
    {
        // Lets relative paths such as "themes" resolve inside the temporary folder.
        QDir::setCurrent(dir.path());
        settings = std::make_unique<INISettingsObject>(dir.filePath("settings.cfg"));
        settings->registerSetting("IconTheme", QStringLiteral("dx_blue"));
        settings->registerSetting("ApplicationTheme", QStringLiteral("dark"));
        settings->registerSetting("BackgroundCat", QStringLiteral("kitteh"));
        settings->registerSetting("CatOpacity", 100);
        settings->registerSetting("CatFit", QStringLiteral("fit"));
        // A plain pointer; the fixture keeps ownership.
        services.global = settings.get();
    }
    // Runs before the members are destroyed, so the process has left the folder when it is
    // deleted.
    ~ThemeFixture() { QDir::setCurrent(previousDir); }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    // Creates parent folders and replaces an existing file. False means that it could not be
    // opened or took fewer bytes than given.
    bool write(const QString& relative, const QByteArray& data) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    }

    // Nothing opens the writing end, so a plain blocking open for reading would hang. It fails if
    // the name already exists.
    bool fifo(const QString& relative) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0;
    }

    bool png(const QString& relative, QSize size, QColor color = Qt::red) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        return image.save(path(relative), "PNG");
    }
};

namespace ThemeFixtures {

// The bitwise CRC-32 that PNG chunks carry. The mask is all ones when the low bit is set and zero
// otherwise, which applies the polynomial without a branch.
inline quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (char c : data) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header declares width by height; its pixel data is a 1 px image.
inline QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_ARGB32).save(&buffer, "PNG");
    // Signature (8), chunk length (4), then "IHDR", width and height.
    qToBigEndian(width, png.data() + 16);
    qToBigEndian(height, png.data() + 20);
    // The checksum covers the chunk type and its 13 data bytes, 4 + 13 = 17 from offset 12, and is
    // stored right after them at 12 + 17 = 29. Without the new value a reader would reject the
    // header as damaged before looking at the size.
    const quint32 crc = crc32(png.mid(12, 17));
    qToBigEndian(crc, png.data() + 29);
    return png;
}

// A 1 px GIF of two frames, black then white, 10 ms each, looping.
inline QByteArray twoFrameGif()
{
    // The length is spelled out, 85 bytes in all, because the data holds zero bytes at which a
    // plain string constructor would stop.
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                      "\x00\x00\x00\xff\xff\xff"
                      "\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"
                      "\x21\xf9\x04\x00\x01\x00\x00\x00"
                      "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                      "\x02\x02\x44\x01\x00"
                      "\x21\xf9\x04\x00\x01\x00\x00\x00"
                      "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                      "\x02\x02\x4c\x01\x00"
                      "\x3b",
                      6 + 7 + 6 + 19 + 8 + 10 + 5 + 8 + 10 + 5 + 1);
}

// An SVG whose <image> names a file outside its folder.
inline QByteArray svgNaming(const QString& file)
{
    // The path goes in unescaped, so it must not contain characters special to XML.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"10\" height=\"10\"><image xlink:href=\"%1\" width=\"10\" height=\"10\"/></svg>")
        .arg(file)
        .toUtf8();
}

} // namespace ThemeFixtures
