#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

class QMovie;
class QPainter;
class QRect;

// Draws the background cat into the bottom-right corner of a view, animated
// when the picture is.
class CatPainter : public QObject {
    Q_OBJECT
public:
    CatPainter(const QString& path, QObject* parent = nullptr);

    void paint(QPainter* painter, const QRect& rect);

signals:
    void updateFrame();

private:
    QMovie* m_movie = nullptr;
    QPixmap m_image;
};
