#pragma once

#include <QIcon>
#include <QString>

#include <array>

// Where an icon image came from. Higher sources win over lower ones.
enum class IconSource : int { BuiltIn = 0, Other = 1, File = 2, None = 4 };

// One icon key with up to three images, one per source. The shown image is the
// one of the highest filled source.
struct InstanceIcon {
    struct Image {
        QIcon icon;
        QString themeKey;
        QString filePath;

        bool present() const { return !icon.isNull() || !themeKey.isEmpty(); }
    };

    QString key;
    QString displayName;
    std::array<Image, 3> images;
    IconSource current = IconSource::None;

    QString name() const;
    IconSource type() const { return current; }
    bool isBuiltIn() const { return current == IconSource::BuiltIn; }
    QString getFilePath() const;
    bool has(IconSource source) const;
    QIcon icon() const;

    void replace(IconSource source, const QIcon& image, const QString& path);
    void replace(IconSource source, const QString& themeKey);
    void remove(IconSource source);
};

// Image file suffixes that can be installed as icons; case matters.
bool isAcceptedIconSuffix(const QString& suffix);
// A file dialog filter for those suffixes, "(*.svg *.png ...)".
QString iconFileFilter();
