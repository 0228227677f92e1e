#pragma once

#include <QColor>
#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

namespace Fabric12111 {

// The ten-second launch sequence shown before the game may start: full
// screen, frameless, application-modal, with no input and no way out but its
// own end. Everything on it is a fixed display text.
class VerificationDialog : public QDialog {
public:
    static constexpr int durationMs = 10000;

    VerificationDialog(QWidget* parent, const QColor& accent);

    // Milliseconds since the first show; tests give their own clock.
    void setClockForTests(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // One step of the sequence (every 30 ms while it runs).
    void tick();

    QStringList lines() const { return m_lines; }
    QColor accent() const { return m_accent; }
    bool isSequenceFinishedForTests() const { return m_finished; }
    // The dots drawn: "starCount" of the appearance store, kept within 25 to 30.
    static int dotCount();

    // Ignored: neither Escape, a window-manager close nor a caller ends it.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    qint64 elapsedMs() const;

    QStringList m_lines;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_lineLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_timer = nullptr;
    QElapsedTimer m_elapsed;
    bool m_started = false;
    bool m_finished = false;
    QColor m_accent;
    std::function<qint64()> m_clock;
};

}  // namespace Fabric12111
