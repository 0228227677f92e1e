#include "studio/StudioPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace Quorvale::Studio {

StudioPrompts::~StudioPrompts() = default;

std::optional<QString> StudioPrompts::getItem(QWidget* parent, const QString& title, const QString& label, const QStringList& items)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, title, label, items, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    return chosen;
}

std::optional<QString> StudioPrompts::getText(QWidget* parent, const QString& title, const QString& label, const QString& initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString StudioPrompts::openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString StudioPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& file, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, file, filter);
}

}  // namespace Quorvale::Studio
