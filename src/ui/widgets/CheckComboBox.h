#pragma once

#include <QComboBox>
#include <QStringList>

class QAbstractItemModel;

// A combo box for choosing several rows at once: its popup shows a check box
// on every row and stays open while rows are clicked; the closed box shows
// the checked texts joined by the separator, or the default text.
class CheckComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CheckComboBox(QWidget* parent = nullptr);

    // Puts a check model between the box and the given rows.
    void setSourceModel(QAbstractItemModel* model);

    QString defaultText() const { return m_defaultText; }
    void setDefaultText(const QString& text) { m_defaultText = text; }
    QString separator() const { return m_separator; }
    void setSeparator(const QString& separator) { m_separator = separator; }

    QStringList checkedItems() const;
    int itemCheckState(int index) const;
    void setItemCheckState(int index, Qt::CheckState state);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void hidePopup() override;

public slots:
    void setCheckedItems(const QStringList& items);

signals:
    void checkedItemsChanged(const QStringList& items);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggleCheckState(int index);
    void emitCheckedItemsChanged();

    QString m_defaultText;
    QString m_separator = QStringLiteral(", ");
    bool m_containerMousePress = false;
};
