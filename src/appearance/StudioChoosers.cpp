#include "appearance/StudioChoosers.h"

#include <QColorDialog>
#include <QFileDialog>

namespace Quorvale::Appearance {

StudioChoosers::~StudioChoosers() = default;

QString StudioChoosers::openFile(QWidget* parent, const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString StudioChoosers::saveFile(QWidget* parent, const QString& caption, const QString& proposedName,
    const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposedName, filter);
}

QColor StudioChoosers::color(QWidget* parent, const QColor& initial, const QString& title)
{
    return QColorDialog::getColor(initial, parent, title);
}

} // namespace Quorvale::Appearance
