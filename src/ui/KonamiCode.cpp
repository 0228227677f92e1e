/*
 * Matches key presses one at a time against a fixed ten-key table, with m_progress counting the
 * keys matched so far.
 */
#include "ui/KonamiCode.h"

#include <QKeyEvent>

#include <array>

namespace {
constexpr std::array<int, 10> kSequence = { Qt::Key_Up,   Qt::Key_Up,    Qt::Key_Down, Qt::Key_Down, Qt::Key_Left,
                                            Qt::Key_Right, Qt::Key_Left, Qt::Key_Right, Qt::Key_B,    Qt::Key_A };
}

KonamiCode::KonamiCode(QObject* parent) : QObject(parent) {}

void KonamiCode::input(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != kSequence[m_progress]) {
        // The key that broke the sequence does not start a new attempt.
        m_progress = 0;
        return;
    }
    // The tenth match resets m_progress instead of counting on, so it stays within 0 to 9 and is a
    // valid index.
    if (m_progress == int(kSequence.size()) - 1) {
        m_progress = 0;
        emit triggered();
        return;
    }
    ++m_progress;
}
