/*
 * Plays a timed full-screen text animation and then closes itself as accepted. The constructor
 * builds the widgets and text blocks, and the first show starts the clock and the timer. tick
 * works out the progress, the current block and its typed length from the elapsed time alone, so
 * late ticks skip ahead rather than stretch the sequence; paintEvent moves the dots by the same
 * clock. Until tick sets m_finished, a close event is refused.
 */
#include "ui/dialogs/VerificationDialog.h"

#include "core/settings/SettingsStores.h"
#include "appearance/Appearance.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace Fabric12111 {

namespace {

// Gives a random number of exactly eight digits. The 32-bit draw is scaled into 0 to 89999999 and
// shifted up: a draw of 2147483648 gives 45000000, so 55000000. The draw is held in 64 bits
// because the product would overflow 32.
QString drawReference()
{
    const quint64 draw = QRandomGenerator::global()->generate();
    return QString::number(10000000 + ((draw * 90000000) >> 32));
}

}  // namespace

VerificationDialog::VerificationDialog(QWidget* parent, const QColor& accent) : QDialog(parent)
{
    setObjectName(QStringLiteral("quorvaleVerification"));
    setWindowTitle(Quorvale::Appearance::displayName() + QStringLiteral(" / Launch sequence"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::FramelessWindowHint, true);

    m_accent = accent.isValid() ? accent : QColor(QStringLiteral("#f472b6"));
    const QPalette& colours = palette();
    // The colours are copied into the sheet as names, so a later palette change does not reach it.
    // All placeholders are filled in one call, in the order of the arguments.
    setStyleSheet(QStringLiteral("QDialog#quorvaleVerification { background: %2; color: %3; }QLabel { color: %3; }QProgressBar { border: "
                                 "1px solid %5; background: %4; height: 14px; border-radius: 7px; }QProgressBar::chunk { background: %1; "
                                 "border-radius: 7px; }")
                      .arg(m_accent.name(), colours.color(QPalette::Window).name(), colours.color(QPalette::Text).name(),
                           colours.color(QPalette::Button).name(), colours.color(QPalette::Mid).name()));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(70, 70, 70, 70);
    layout->setSpacing(28);
    layout->addStretch();

    m_titleLabel = new QLabel(Quorvale::Appearance::displayName().toUpper() + QStringLiteral("  //  LAUNCH SEQUENCE"), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("font-size: 29px; font-weight: 900; color: %1;").arg(m_accent.name()));
    layout->addWidget(m_titleLabel);

    auto* subtitle = new QLabel(QStringLiteral("MINECRAFT 1.21.11  •  FABRIC  •  VISUAL EFFECT"), this);
    subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(QStringLiteral("font-size: 14px; color: #a1a1b0; letter-spacing: 2px;"));
    layout->addWidget(subtitle);

    m_lineLabel = new QLabel(this);
    m_lineLabel->setObjectName(QStringLiteral("lineLabel"));
    m_lineLabel->setAlignment(Qt::AlignCenter);
    m_lineLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_lineLabel->setStyleSheet(QStringLiteral("font-size: 20px;"));
    m_lineLabel->setMinimumHeight(180);
    m_lineLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_lineLabel);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progressBar"));
    // One unit stands for 10 ms of durationMs, which is why tick divides by 10; change the three
    // together.
    m_progress->setRange(0, 1000);
    layout->addWidget(m_progress);

    auto* notice = new QLabel(
        QStringLiteral("FICTIONAL VISUAL EFFECT • No real password, bank account, payment, or network verification data is collected."), this);
    notice->setObjectName(QStringLiteral("noticeLabel"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("font-size: 12px; color: #a1a1b0;"));
    layout->addWidget(notice);
    layout->addStretch();

    const QString account = QStringLiteral("DEMO-ACC-%1").arg(drawReference());
    const QString transaction = QStringLiteral("DEMO-TXN-%1").arg(drawReference());
    // tick shares the duration equally among these blocks, 2500 ms each for four. It also treats
    // index 1 specially and leaves the last block standing at the end, so their order matters.
    m_lines = {
        QStringLiteral("INITIALIZING CONNECTION...\nPRIMARY IP: 192.0.2.45\nSECONDARY IP: 198.51.100.27"),
        QStringLiteral("SECURITY AUTHENTICATION\nROOT PASSWORD: [DEMO PASSWORD]\nAUTHORIZATION GRANTED — SIMULATION"),
        QStringLiteral("SIMULATED BANK VERIFICATION\nBANK: DEMO BANK\nACCOUNT REFERENCE: %1\nTRANSACTION ID: %2\nPAYMENT METHOD: DEMO "
                       "TRANSFER\nAMOUNT: ₹149.00 (SIMULATION)\nSTATUS: CONFIRMED — SIMULATION")
            .arg(account, transaction),
        QStringLiteral("SECURITY CHECK COMPLETE\nVERIFIED SUCCESSFULLY ✓\nLAUNCHING MINECRAFT 1.21.11 — FABRIC"),
    };

    m_timer = new QTimer(this);
    m_timer->setInterval(30);
    connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
}

// A clock given by a test wins over the real one. Without it the time is 0 until the first show.
qint64 VerificationDialog::elapsedMs() const
{
    if (m_clock)
        return m_clock();
    return m_elapsed.isValid() ? m_elapsed.elapsed() : 0;
}

void VerificationDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    // Set before showFullScreen, so that neither a show event it may cause nor a later show
    // restarts the sequence.
    m_started = true;
    showFullScreen();
    m_elapsed.start();
    m_timer->start();
    // Draws the first state at once instead of after the first interval.
    tick();
}

void VerificationDialog::tick()
{
    if (m_finished)
        return;
    const qint64 t = elapsedMs();
    // Capped at the duration, so a late tick cannot push the bar past its range.
    const qint64 c = qMin<qint64>(t, durationMs);
    m_progress->setValue(int(c / 10));
    update();

    const qint64 n = m_lines.size();
    // At 6000 ms with four blocks the index is 6000 * 4 / 10000 = 2, whose slot runs from 5000 to
    // 7500. At the full 10000 ms the division gives 4, which the cap brings back to the last
    // block.
    const qint64 idx = qMin<qint64>(n - 1, c * n / durationMs);
    const qint64 slotStart = idx * durationMs / n;
    const qint64 slotEnd = (idx * durationMs + durationMs) / n;
    const qint64 inSlot = c - slotStart;
    const QString& block = m_lines.at(int(idx));
    // The factor 2 types a block in the first half of its slot and leaves the second half for
    // reading. For 100 characters, 1000 ms into a slot of 2500, it shows 1000 * 100 * 2 / 2500 =
    // 80; from 1250 ms on the bound holds it at 100.
    const qint64 shown = qBound<qint64>(0, inSlot * block.size() * 2 / qMax<qint64>(1, slotEnd - slotStart), block.size());
    QString text = block.left(shown);
    // With slots of 2500 ms typing ends at 1250, so the placeholder is complete by now and can be
    // found. It has 15 characters and so has its replacement, which keeps the line's width in the
    // fixed font.
    if (inSlot > 1850 && idx == 1)
        text.replace(QStringLiteral("[DEMO PASSWORD]"), QString(15, QChar(0x2022)));

    if (t > durationMs - 1) {
        m_timer->stop();
        m_lineLabel->setText(m_lines.last());
        // Set before accept, because closeEvent refuses any close while it is false.
        m_finished = true;
        accept();
        return;
    }
    // The cursor is added after the cut, so it does not count towards the typed length.
    text += QStringLiteral(" ") + QChar(0x258C);
    m_lineLabel->setText(text);
}

// The stored value is clamped, not rejected: 100 gives 30, and a text that is no number converts
// to 0 and gives 25.
int VerificationDialog::dotCount()
{
    return qBound(25, SettingsStores::value(QStringLiteral("Appearance"), QStringLiteral("starCount"), 28).toInt(), 30);
}

void VerificationDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    const double s = m_started ? double(elapsedMs()) / 1000.0 : 0.0;
    const int count = dotCount();
    const double w = width();
    const double h = height();
    for (int i = 0; i < count; ++i) {
        // The remainders scatter the dots without random numbers, so each keeps its column from
        // one paint to the next: dot 10 sits at 1370 % 997 = 373, about 37 percent of the width.
        const double x = w * ((i * 137) % 997) / 997.0;
        // The phase counts window heights climbed, at 0.006 to 0.020 per second depending on the
        // dot. Only its fraction is used below, so a dot that leaves at the top comes in again at
        // the bottom.
        const double phase = (0.006 + 0.0014 * (i % 11)) * s + ((i * 271) % 991) / 991.0;
        const double y = h * (1.0 - std::fmod(phase, 1.0));
        QColor colour = m_accent;
        colour.setAlpha(40 + 14 * (i % 5));
        painter.setBrush(colour);
        const double d = (i % 9 == 0) ? 6.0 : 4.0;
        painter.drawEllipse(QRectF(x - d / 2, y - d / 2, d, d));
    }
}

void VerificationDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape stops here, as QDialog would answer it by calling reject.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void VerificationDialog::closeEvent(QCloseEvent* event)
{
    if (!m_finished) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void VerificationDialog::reject() {}

}  // namespace Fabric12111
