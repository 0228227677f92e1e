#pragma once

#include <QObject>

class QEvent;

// Watches the key presses it is given for Up Up Down Down Left Right Left
// Right B A and signals each time the whole sequence was typed.
class KonamiCode : public QObject {
    Q_OBJECT
public:
    explicit KonamiCode(QObject* parent = nullptr);

    void input(QEvent* event);

signals:
    void triggered();

private:
    int m_progress = 0;
};
