#pragma once

#include <QDialog>

#include <functional>
#include <QItemSelection>
#include <QModelIndex>
#include <QString>

#include <memory>

class FileChooser;
class IconList;
class InstanceServices;
class QPushButton;
class QSortFilterProxyModel;

// Lets the user choose an instance icon from the application's icon list, and
// add, remove or locate user icons on the way.
class IconPickerDialog : public QDialog {
    Q_OBJECT
public:
    enum IconPickerCategory { Any = 0, Modern = 1, Legacy = 2, Modpacks = 3, Custom = 4 };
    Q_ENUM(IconPickerCategory)

    struct Services {
        // The icons to choose among; null: none.
        InstanceServices* instances = nullptr;
        // Asks for icon files to add; null: nothing can be added.
        FileChooser* files = nullptr;
    };

    explicit IconPickerDialog(Services services, QWidget* parent = nullptr);
    ~IconPickerDialog() override;

    // Opens the dialog window-modal with the given key selected and returns at
    // once; the result comes with finished().
    void execWithSelection(QString selection);
    // Opens a picker over parent with the given key selected and returns at
    // once; onChosen gets the chosen key once the picker was accepted, never
    // after parent is gone.
    static void openWithSelection(Services services, QWidget* parent, const QString& selection,
                                  std::function<void(const QString& key)> onChosen);

    QString selectedIconKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void selectionChanged(QItemSelection selected, QItemSelection deselected);
    void activated(QModelIndex index);
    void delayed_scroll(QModelIndex index);
    void addNewIcon();
    void removeSelectedIcon();
    void openFolder();
    void filterIcons(const QString& text);
    void filterIconsByCategory(IconPickerDialog::IconPickerCategory category);

private:
    // Makes selection the chosen key and selects it in the view.
    void select(const QString& selection);
    void installIcons(const QStringList& files);
    IconList* iconList() const;

    Services m_services;

    struct Form;
    std::unique_ptr<Form> ui;
    QPushButton* buttonRemove = nullptr;
    QSortFilterProxyModel* proxyModel = nullptr;
};
