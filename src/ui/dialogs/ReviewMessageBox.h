#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QDialogButtonBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The modal list of what is about to be installed or updated: one checkable
// row per resource with its details beneath. The caller reads back which rows
// the user unchecked.
class ReviewMessageBox : public QDialog {
    Q_OBJECT
public:
    struct ReviewEntry {
        QString name;
        QString fileName;
        QString provider;
        QStringList requiredBy;
        QString versionType;
        bool enabled = true;
    };

    ReviewMessageBox(QWidget* parent, const QString& title, const QString& icon);
    ~ReviewMessageBox() override;

    static ReviewMessageBox* make(QWidget* parent, const QString& title, const QString& icon = QString());

    // kind is the plural name of the content, as in "mods".
    void setKindTexts(const QString& kind);
    void addResourceRow(const ReviewEntry& entry);
    QStringList uncheckedNames() const;

public slots:
    void on_toggleDepsButton_clicked();

protected:
    struct Form {
        QGridLayout* gridLayout = nullptr;
        QLabel* titleLabel = nullptr;
        QLabel* explainLabel = nullptr;
        QTreeWidget* modTreeWidget = nullptr;
        QHBoxLayout* horizontalLayout = nullptr;
        QPushButton* toggleDepsButton = nullptr;
        QLabel* onlyCheckedLabel = nullptr;
        QDialogButtonBox* buttonBox = nullptr;
        QTreeWidgetItem* root = nullptr;
    };
    // A "Required by" line under row: one name inline, more as sub-rows; marks row a dependency.
    void addRequiredBy(QTreeWidgetItem* row, const QStringList& requiredBy);
    static QTreeWidgetItem* addDetail(QTreeWidgetItem* row, const QString& text, const QString& value);

    Form* ui = nullptr;
    QList<QTreeWidgetItem*> dependencyRows;
    bool dependenciesChecked = true;

private:
    void onItemCollapsed(QTreeWidgetItem* item);
    void copyCurrent();
};
