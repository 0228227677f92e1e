#include "Gallery.h"

#include "ui/AccessibleButton.h"
#include "ui/instanceview/AccessibleInstanceView.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QToolButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

namespace {

// A control a keyboard user works with, as opposed to a label or a frame.
bool isControl(QWidget* widget)
{
    if (qobject_cast<QScrollBar*>(widget))
        return false;
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
           || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractSlider*>(widget)
           || qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QTextEdit*>(widget)
           || qobject_cast<QPlainTextEdit*>(widget);
}

// Parts of another control that the keyboard and assistive tools reach
// through it: the fields of combo and spin boxes, a view's headers and
// editors, a line edit's clear button, a dock's title buttons.
bool isInnerPart(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QComboBox*>(up) || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QAbstractItemView*>(up)
            || qobject_cast<QLineEdit*>(up))
            return true;
    }
    const QByteArray name = widget->metaObject()->className();
    return name == "QDockWidgetTitleButton" || name == "QTableCornerButton";
}

// Reached without Tab of its own: a button of an exclusive set that Tab
// reaches through another of its buttons (the arrows move within the set), a button whose action
// carries a key, or a picture that only shows what a setting does.
bool reachedOtherwise(QWidget* widget)
{
    if (widget->property("quorvalePreview").toBool())
        return true;
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button)
        return false;
    if (button->isCheckable() && (button->autoExclusive() || button->group())) {
        const QList<QAbstractButton*> set = button->group() ? button->group()->buttons()
                                                             : button->parentWidget()->findChildren<QAbstractButton*>(
                                                                   QString(), Qt::FindDirectChildrenOnly);
        for (QAbstractButton* other : set) {
            if (other->isVisible() && other->isEnabled() && (other->focusPolicy() & Qt::TabFocus))
                return true;
        }
    }
    if (auto* tool = qobject_cast<QToolButton*>(button); tool && tool->defaultAction())
        return !tool->defaultAction()->shortcut().isEmpty();
    return false;
}

QString describe(QWidget* widget)
{
    QString name = widget->objectName();
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name.isEmpty())
        name = button->text().isEmpty() ? button->accessibleName() : button->text();
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()), name);
}

// What a screen reader or a keyboard user would miss in one shown window.
QStringList problemsOf(QWidget* window)
{
    QStringList problems;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->isVisible() || !widget->isEnabled() || !isControl(widget) || isInnerPart(widget))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (!face) {
            problems << describe(widget) + " is not on the accessibility tree";
            continue;
        }
        if (!(widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && !reachedOtherwise(widget)) {
            problems << describe(widget) + " cannot be reached by Tab";
            continue;
        }
        if (face->text(QAccessible::Name).trimmed().isEmpty())
            problems << describe(widget) + " has no accessible name";
        const QAccessible::Role role = face->role();
        if (role == QAccessible::Client || role == QAccessible::NoRole || role == QAccessible::Pane)
            problems << describe(widget) + " has no role of its own";
        if (qobject_cast<QAbstractButton*>(widget) && face->actionInterface()
            && face->actionInterface()->actionNames().isEmpty())
            problems << describe(widget) + " offers no action";
        // Rows that show a name say it.
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            QAbstractItemModel* model = view->model();
            for (int row = 0; row < qMin(model->rowCount(view->rootIndex()), 5); ++row) {
                const QModelIndex index = model->index(row, 0, view->rootIndex());
                const QString name = index.data(Qt::AccessibleTextRole).toString().isEmpty()
                                         ? index.data(Qt::DisplayRole).toString()
                                         : index.data(Qt::AccessibleTextRole).toString();
                if (name.trimmed().isEmpty()) {
                    problems << describe(widget) + QStringLiteral(" row %1 has no name").arg(row);
                    break;
                }
            }
        }
    }
    return problems;
}

} // namespace

class GalleryAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program does at start-up.
        QAccessible::installFactory(accessibleInstanceViewFactory);
        QAccessible::installFactory(accessibleButtonFactory);
    }

    // Every focusable control of every window is named, has a role and an
    // action where it is a button, and lists say what their rows are.
    void everyWindowReads_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < Gallery::areas().size(); ++i)
            QTest::newRow(qPrintable(Gallery::areas().at(i).name)) << i;
    }
    void everyWindowReads()
    {
        QFETCH(int, index);
        const Gallery::Area& area = Gallery::areas().at(index);
        QStringList problems;
        Gallery::visitArea(area, [&problems](QWidget* window, const QString& name) {
            for (const QString& problem : problemsOf(window))
                problems << name + ": " + problem;
        });
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(GalleryAccessibilityTest)
#include "GalleryAccessibilityTest.moc"
