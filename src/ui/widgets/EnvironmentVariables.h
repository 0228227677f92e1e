#pragma once

#include <QMap>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QTreeWidget;

// Edits environment variables as name and value rows, sorted by name. The
// caller stores what value() hands back.
class EnvironmentVariables : public QWidget {
    Q_OBJECT
public:
    explicit EnvironmentVariables(QWidget* parent = nullptr);

    // The override box shows only where it can be unchecked (an instance's page).
    void initialize(bool checkable, bool checked, const QMap<QString, QVariant>& variables);
    bool checked() const;
    // Names and values trimmed; a later row with the same name wins. Rows
    // without a name, or with "=" in it, cannot be set and are left out.
    QMap<QString, QVariant> value() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addRow();
    void removeSelected();

    QCheckBox* m_override = nullptr;
    QPushButton* m_remove = nullptr;
    QTreeWidget* m_list = nullptr;
};
