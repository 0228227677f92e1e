#include "ui/pages/instance/LogControls.h"

#include "launch/LogModel.h"
#include "ui/widgets/LogView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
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

void Panel::addToggles(QWidget* page, QHBoxLayout* row)
{
    trackLogCheckbox = checkBox(page, "trackLogCheckbox");
    wrapCheckbox = checkBox(page, "wrapCheckbox");
    colorCheckbox = checkBox(page, "colorCheckbox");
    row->addWidget(trackLogCheckbox);
    row->addWidget(wrapCheckbox);
    row->addWidget(colorCheckbox);
}

void Panel::addViewAndFindRow(QWidget* page, QGridLayout* grid)
{
    text = view(page);
    grid->addWidget(text, 1, 0, 1, 5);
    searchBar = LogControls::searchBar(page);
    grid->addWidget(searchBar, 2, 0, 1, 2);
    findButton = button(page, "findButton");
    grid->addWidget(findButton, 2, 2);
    line = verticalLine(page);
    grid->addWidget(line, 2, 3);
    btnBottom = button(page, "btnBottom");
    grid->addWidget(btnBottom, 2, 4);
}

void Panel::syncControlsFromModel(const LogModel* model)
{
    if (!model)
        return;
    text->setWordWrap(model->wrapLines());
    wrapCheckbox->setChecked(model->wrapLines());
    text->setColorLines(model->colorLines());
    colorCheckbox->setChecked(model->colorLines());
    trackLogCheckbox->setChecked(!model->suspended());
}

void Panel::syncModelFromControls(LogModel* model) const
{
    if (!model)
        return;
    model->setLineWrap(wrapCheckbox->isChecked());
    model->setColorLines(colorCheckbox->isChecked());
    model->suspend(!trackLogCheckbox->isChecked());
}

void Panel::setTracking(LogModel* model, bool checked) const
{
    if (model)
        model->suspend(!checked);
}

void Panel::setWrap(LogModel* model, bool checked) const
{
    text->setWordWrap(checked);
    if (model)
        model->setLineWrap(checked);
}

void Panel::setColor(LogModel* model, bool checked) const
{
    text->setColorLines(checked);
    if (model)
        model->setColorLines(checked);
}

void Panel::findFromButton() const
{
    findNext(shiftHeld());
}

void Panel::findNext(bool backwards) const
{
    text->findNext(searchBar->text(), backwards);
}

}  // namespace LogControls
