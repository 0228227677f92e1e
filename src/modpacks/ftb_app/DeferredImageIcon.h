#pragma once

#include <QIconEngine>
#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

namespace FTBImportAPP {

// An icon whose picture is decoded the first time it is drawn or asked for a
// pixmap, from a header already checked. A list of instances shows a few logos
// at a time; decoding every logo when the list is read was most of its cost.
// Copies of the icon share the decoded picture.
class DeferredImageIcon : public QIconEngine {
public:
    // `size` is the picture's size from its header; `load` decodes it (a null
    // image when that fails).
    DeferredImageIcon(QSize size, std::function<QImage()> load);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    bool isNull() override;

private:
    struct Shared {
        QSize size;
        std::function<QImage()> load;
        bool decoded = false;
        QIcon icon{};
    };
    explicit DeferredImageIcon(std::shared_ptr<Shared> shared);
    const QIcon& decoded();

    std::shared_ptr<Shared> m_shared;
};

}  // namespace FTBImportAPP
