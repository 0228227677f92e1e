#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariant>

class QMovie;
class QPainter;
class QRect;
class SettingsObject;

// Draws the background cat into the bottom-right corner of a view, animated
// when the picture is, fitted and faded as settings say ("CatFit",
// "CatOpacity"; settings may be null).
class CatPainter : public QObject {
    Q_OBJECT
public:
    CatPainter(const QString& path, SettingsObject* settings, QObject* parent = nullptr);

    void paint(QPainter* painter, const QRect& rect);

signals:
    void updateFrame();

private:
    QVariant setting(const char* id) const;

    SettingsObject* m_settings = nullptr;
    QMovie* m_movie = nullptr;
    QPixmap m_image;
};
