#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace Quorvale::Studio {

// The privacy editor's picture: shown fitted and centred; a drag with the
// left button selects a rectangle in widget coordinates.
class PrivacyCanvas : public QWidget {
    Q_OBJECT
public:
    PrivacyCanvas(const QImage& image, QWidget* parent);
    ~PrivacyCanvas() override;

    // The working copy; every redaction paints into it.
    QImage image;
    // Widget coordinates; the null rectangle is no selection.
    QRect selection;
    // Where the current drag started.
    QPoint origin;

    // Redact the selected pixels; nothing happens when the selection covers
    // no pixel. Both clear the selection.
    void pixelateSelection();
    void blackOutSelection();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace Quorvale::Studio
