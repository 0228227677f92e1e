#pragma once

#include <QObject>

namespace Quorvale {

// Gives every main window, dialog and menu a star layer on its first show,
// and puts the product name in front of message-box titles.
class AmbientFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Quorvale
