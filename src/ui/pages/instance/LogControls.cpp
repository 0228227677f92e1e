#include "ui/pages/instance/LogControls.h"

#include "ui/widgets/LogView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace LogControls {

QCheckBox* checkBox(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

QPushButton* button(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

LogView* view(QWidget* parent)
{
    auto* view = new LogView(parent);
    view->setObjectName(QStringLiteral("text"));
    view->setUndoRedoEnabled(false);
    view->setReadOnly(true);
    view->setPlainText(QString());
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                  | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    view->setCenterOnScroll(false);
    return view;
}

QFrame* verticalLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLineEdit* searchBar(QWidget* parent)
{
    auto* bar = new QLineEdit(parent);
    bar->setObjectName(QStringLiteral("searchBar"));
    return bar;
}

void addFindShortcuts(QWidget* page, QObject* receiver, const char* find, const char* next, const char* previous)
{
    auto* findShortcut = new QShortcut(QKeySequence::Find, page);
    QObject::connect(findShortcut, SIGNAL(activated()), receiver, find);
    auto* nextShortcut = new QShortcut(QKeySequence::FindNext, page);
    QObject::connect(nextShortcut, SIGNAL(activated()), receiver, next);
    auto* previousShortcut = new QShortcut(QKeySequence::FindPrevious, page);
    QObject::connect(previousShortcut, SIGNAL(activated()), receiver, previous);
}

bool shiftHeld()
{
    return QApplication::keyboardModifiers() & Qt::ShiftModifier;
}

void focusSearch(QLineEdit* searchBar)
{
    if (searchBar->hasFocus())
        return;
    searchBar->setFocus();
    searchBar->selectAll();
}

}  // namespace LogControls
