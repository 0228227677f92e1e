#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

class QTimer;

namespace Quorvale {

// Small plus-shaped stars in the accent colour that drift and twinkle behind a
// window's content. A child of its window, covering it, lowered below its
// siblings; clicks pass through, and no star is drawn where it would meet text,
// a control or an input field. Reads "stars", "starCount" and "reducedMotion"
// of the "Appearance" store on every paint and step.
//
// Idle costs next to nothing: a step repaints only the stars whose drawn pixels
// changed, and the timer runs only while some of the layer can be seen and
// moves (window shown, not minimised, exposed, application active, motion not
// reduced, no game of this program running).
class StarLayer : public QWidget {
    Q_OBJECT

public:
    explicit StarLayer(QWidget* window);
    ~StarLayer() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Redraws the star image in the current accent and text colours.
    void rebuildSprite();

    // One animation step: the stars move on while they can be seen.
    void advance();

    // While a game of this program runs every layer stands still.
    static void setGameRunning(bool running);

    bool isAnimatingForTests() const;
    // Where each star's centre is, as fractions of the layer's size, at the current phase.
    QList<QPointF> starPositions() const;

    // 2.5 steps a second; a step moves the stars as far as the 50 ms
    // steps of 0.015 would have in the same time.
    static constexpr int stepMs = 400;
    static constexpr double phasePerStep = 0.015 * stepMs / 50;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Drawn {
        QPoint topLeft;
        int opacityLevel = 0;
        bool operator==(const Drawn&) const = default;
    };

    QList<QPointF> starPositions(int count) const;
    QList<Drawn> layout(int count) const;
    bool meetsContent(const QRect& star) const;
    void updateTimer();
    void updateTimerFor(bool moving, int count);
    void watchWindowHandle();

    QColor accentColor;
    double phase = 0.0;
    QPixmap sprite;
    QTimer* m_timer = nullptr;
    // What the last step found, to repaint only what changed.
    QList<Drawn> m_drawn;
    enum StepShown : signed char { Unknown, Shown, Hidden };
    QList<StepShown> m_stepShown;
    QObject* m_watchedHandle = nullptr;
};

} // namespace Quorvale
