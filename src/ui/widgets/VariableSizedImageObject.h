#pragma once

#include <QImage>
#include <QObject>
#include <QSet>
#include <QTextObjectInterface>
#include <QUrl>

#include <memory>

class QTextDocument;
namespace Net {
class Environment;
}

// Lays out and paints the inline images of a description document. An image
// is downloaded through the download cache when it is first painted, scaled
// to the width of the text, and written into the document when it arrives.
class VariableSizedImageObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // The downloaded image is kept in the character format under this property.
    static constexpr int ImagePixelsProperty = QTextFormat::UserProperty + 1;

    // Larger images count as failed: a description must not make the view
    // hold an arbitrarily large picture.
    static constexpr qint64 maxImageBytes = 16 * 1024 * 1024;
    static constexpr int maxImageSide = 8192;

    struct ImageMetadata {
        int position = 0;
        QUrl url;
        QImage image;
        int width = 0;
        int height = 0;
    };

    struct Services {
        // Null: no image is downloaded.
        Net::Environment* net = nullptr;
    };

    explicit VariableSizedImageObject(Services services, QObject* parent = nullptr);

    QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                    const QTextFormat& format) override;

    void setMetaEntry(const QString& base) { m_metaEntry = base; }

public slots:
    // Drops the results of the downloads still running.
    void flush();

private:
    void requestImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta);
    void applyImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta, QImage image);
    void placeImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta);

    Services m_services;
    QString m_metaEntry;
    QSet<QUrl> m_fetching;
};
