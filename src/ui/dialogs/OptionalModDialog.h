#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

// Lets the user keep some of a modpack's optional files; the unchecked ones
// are installed disabled.
class OptionalModDialog : public QDialog {
    Q_OBJECT
public:
    OptionalModDialog(QWidget* parent, const QStringList& mods);

    // The checked entries, in row order.
    QStringList selectedMods() const;

private:
    void setAllChecked(Qt::CheckState state);
    void toggle(QListWidgetItem* item);

    QListWidget* m_list = nullptr;
};
