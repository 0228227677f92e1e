#pragma once

#include <QComboBox>

// A combo box that shortens a current text too wide for it with an ellipsis
// in the middle (a folder path keeps its start and its last folder) and shows
// the whole text as its tooltip, instead of cutting it off at the arrow.
class ElidingComboBox : public QComboBox {
    Q_OBJECT
    // The text the closed box draws.
    Q_PROPERTY(QString shownText READ shownText)
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateToolTip();
};
