#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QTimer;

namespace Quorvale {

// Small plus-shaped stars in the accent colour that drift and twinkle over a
// window's content. A child of its window, covering it; clicks pass through.
// Reads "stars", "starCount" and "reducedMotion" of the "Appearance" store on
// every paint and step.
class StarLayer : public QWidget {
    Q_OBJECT

public:
    explicit StarLayer(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Redraws the star image in the current accent and text colours.
    void rebuildSprite();

    // One animation step: the stars move on while they can be seen.
    void advance();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accentColor;
    double phase = 0.0;
    QPixmap sprite;
    QTimer* m_timer = nullptr;
};

} // namespace Quorvale
