/*
 * Builds three preference dialogs over two settings stores and hands them to the caller unshown.
 * The accessibility and notification pages write a setting as soon as its control changes, mostly
 * through storedSwitch. The sidebar page keeps its edits in the list widget until the save button
 * writes order and hidden names together. Controls get their stored value before their change
 * signal is connected, so building a page writes nothing.
 */
#include "studio/PreferencePages.h"

#include "appearance/Appearance.h"
#include "studio/PreferenceRows.h"
#include "studio/ToolDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace Quorvale::Studio {

namespace {

// Opens the settings afresh for each use. A temporary object hands its changes over for writing
// when it is destroyed at the end of the statement.
QSettings store(const QString& application)
{
    return QSettings(QStringLiteral("Quorvale"), application);
}

const QString kAppearance = QStringLiteral("Appearance");

// A check box showing a bool key of the store, writing every toggle at once.
QCheckBox* storedSwitch(ToolDialog* page, const QString& application, const QString& key, const QString& label, bool fallback,
                        std::function<void()> afterWrite = {})
{
    auto* box = new QCheckBox(label, page);
    box->setObjectName(key);
    // Set before the connection below exists; otherwise showing a stored true would count as a
    // toggle, write the key and run afterWrite.
    box->setChecked(store(application).value(key, fallback).toBool());
    // The lambda outlives this call, so it holds its own copies of the names and the callback. The
    // callback runs after the write and may be empty.
    QObject::connect(box, &QCheckBox::toggled, page, [application, key, afterWrite = std::move(afterWrite)](bool on) {
        store(application).setValue(key, on);
        if (afterWrite)
            afterWrite();
    });
    page->layout->addWidget(box);
    return box;
}

}  // namespace

std::unique_ptr<ToolDialog> makeSidebarPage(QWidget* parent)
{
    auto page = std::make_unique<ToolDialog>(parent, QStringLiteral("Customize navigation menu"));
    page->setObjectName(QStringLiteral("quorvaleSidebarPage"));
    page->addText(QStringLiteral("Drag to reorder. Uncheck an item to hide it. Changes apply after restarting the launcher."));
    auto* list = new QListWidget(page.get());
    list->setObjectName(QStringLiteral("navigationList"));
    list->setAccessibleName(QStringLiteral("Navigation entries"));
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    {
        QSettings appearance = store(kAppearance);
        const QStringList order = appearance.value(QStringLiteral("sidebarOrder")).toStringList();
        const QStringList hidden = appearance.value(QStringLiteral("sidebarHidden")).toStringList();
        // navigationRows repairs the stored order, so the list holds every rail name once even
        // when nothing was stored yet.
        for (const NavigationRow& row : navigationRows(order, hidden)) {
            auto* item = new QListWidgetItem(row.name, list);
            // Without the drop flag a row cannot be dropped onto another row, only between rows,
            // so a drag reorders the list and does not overwrite an entry.
            item->setFlags((item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
            item->setCheckState(row.shown ? Qt::Checked : Qt::Unchecked);
        }
    }
    page->layout->addWidget(list, 1);
    // The button's lambda needs a plain pointer, because ownership moves to the caller when the
    // page is returned.
    ToolDialog* dialog = page.get();
    page->addButton(QStringLiteral("SAVE NAVIGATION"), [dialog, list] {
        QStringList order;
        QStringList hidden;
        // Walks the rows from top to bottom, so the saved order is the one on screen. A hidden
        // name is stored in both lists and so keeps its place for when it is shown again.
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            order.append(item->text());
            if (item->checkState() != Qt::Checked)
                hidden.append(item->text());
        }
        QSettings appearance = store(kAppearance);
        appearance.setValue(QStringLiteral("sidebarOrder"), order);
        appearance.setValue(QStringLiteral("sidebarHidden"), hidden);
        dialog->accept();
    });
    page->doneButton();
    list->setFocus();
    return page;
}

std::unique_ptr<ToolDialog> makeAccessibilityPage(QWidget* parent)
{
    auto page = std::make_unique<ToolDialog>(parent, QStringLiteral("Accessibility"));
    page->setObjectName(QStringLiteral("quorvaleAccessibilityPage"));
    auto* scale = new QComboBox(page.get());
    scale->setObjectName(QStringLiteral("textScale"));
    scale->setAccessibleName(QStringLiteral("Text size"));
    scale->addItems({ QStringLiteral("100% text"), QStringLiteral("125% text"), QStringLiteral("150% text") });
    // Shown before it is connected, so that opening the page changes nothing.
    scale->setCurrentIndex(std::clamp(store(kAppearance).value(QStringLiteral("textScale"), 0).toInt(), 0, 2));
    // The index is -1 when the box has no current entry; that is neither stored nor turned into a
    // font size.
    QObject::connect(scale, &QComboBox::currentIndexChanged, page.get(), [](int index) {
        if (index < 0)
            return;
        store(kAppearance).setValue(QStringLiteral("textScale"), index);
        // Starts from the current application font, so family and weight stay and only the size
        // changes, at once for the running application.
        QFont font = QApplication::font();
        font.setPointSizeF(textScalePointSize(index));
        QApplication::setFont(font);
    });
    page->layout->addWidget(scale);
    storedSwitch(page.get(), kAppearance, QStringLiteral("reducedMotion"), QStringLiteral("Reduce motion"), false);
    // The callback repaints the application's look after the new value has been written, not
    // before.
    storedSwitch(page.get(), kAppearance, QStringLiteral("highContrast"), QStringLiteral("High contrast"), false,
                 [] { Appearance::applyToApplication(); });
    page->addText(QStringLiteral("Keyboard: Ctrl+K command palette, Ctrl+B instance studio, Ctrl+J downloads, Alt+M instance menu."));
    page->layout->addStretch(1);
    page->doneButton();
    scale->setFocus();
    return page;
}

std::unique_ptr<ToolDialog> makeNotificationsPage(QWidget* parent)
{
    auto page = std::make_unique<ToolDialog>(parent, QStringLiteral("Notifications"));
    page->setObjectName(QStringLiteral("quorvaleNotificationsPage"));
    // The fallback is true, so a category that was never touched shows as switched on.
    for (const NoticeSwitch& notice : noticeSwitches())
        storedSwitch(page.get(), QStringLiteral("Notifications"), notice.key, notice.label, true);
    page->addText(QStringLiteral("Availability monitoring and clipboard detection are enabled separately in their tools."));
    page->layout->addStretch(1);
    page->doneButton();
    return page;
}

}  // namespace Quorvale::Studio
