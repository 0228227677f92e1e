#include "WindowChecks.h"

#include "appearance/Appearance.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDockWidget>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace Gallery {

namespace windowchecks {

bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget)
        || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
}

// A line edit inside a combo box or spin box, or an editor inside a list,
// belongs to that control.
bool isPartOfAnother(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)
            || qobject_cast<const QAbstractItemView*>(parent) || qobject_cast<const QLineEdit*>(parent)
            || qobject_cast<const QDockWidget*>(parent))
            return true;
        if (parent->isWindow())
            break;
    }
    return false;
}

QString describe(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    text = text.left(40).simplified();
    return QStringLiteral("%1 \"%2\" %3").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                widget->objectName(), text);
}

// The smallest size a layout gives the widget: its own minimum where set,
// else its minimum size hint, nothing where its policy ignores the hint.
QSize layoutMinimum(const QWidget* widget)
{
    const QSize hint = widget->minimumSizeHint();
    const QSize own = widget->minimumSize();
    const QSizePolicy policy = widget->sizePolicy();
    int width = own.width() > 0 ? own.width() : hint.width();
    int height = own.height() > 0 ? own.height() : hint.height();
    if (policy.horizontalPolicy() == QSizePolicy::Ignored)
        width = own.width();
    if (policy.verticalPolicy() == QSizePolicy::Ignored)
        height = own.height();
    if (widget->hasHeightForWidth())
        height = std::max(own.height(), widget->heightForWidth(widget->width()));
    return { width, height };
}

QString shownText(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->pixmap().isNull() ? label->text() : QString();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    return {};
}

// The colour that covers most of rect in the picture.
QColor dominantColour(const QImage& picture, const QRect& rect)
{
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            ++counts[picture.pixel(x, y) | 0xff000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

} // namespace windowchecks

using namespace windowchecks;

QSize minimumWindowSize(const QWidget* window)
{
    const QSize own = window->minimumSize();
    const QSize hint = window->minimumSizeHint();
    return { own.width() > 0 ? own.width() : qMax(hint.width(), 1), own.height() > 0 ? own.height() : qMax(hint.height(), 1) };
}

QStringList layoutProblems(QWidget* window)
{
    QStringList problems;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !isControl(widget) || isPartOfAnother(widget))
            continue;
        const QSize minimum = layoutMinimum(widget);
        // One pixel of rounding at fractional scales.
        if (widget->width() + 1 < minimum.width() || widget->height() + 1 < minimum.height())
            problems << QStringLiteral("%1 is %2x%3, needs %4x%5")
                            .arg(describe(widget))
                            .arg(widget->width())
                            .arg(widget->height())
                            .arg(minimum.width())
                            .arg(minimum.height());
    }
    return problems;
}

QStringList contrastProblems(QWidget* window, double ratio)
{
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = window->devicePixelRatioF();
    QStringList problems;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || !isControl(widget) || isPartOfAnother(widget)
            || qobject_cast<QAbstractItemView*>(widget) || shownText(widget).trimmed().isEmpty())
            continue;
        // Only the part that shows: a control scrolled out of its view is
        // not drawn where it would map to.
        const QRect shown = widget->visibleRegion().boundingRect();
        if (shown.isEmpty())
            continue;
        const QRect rect(widget->mapTo(window, shown.topLeft()) * scale, shown.size() * scale);
        const QColor text = widget->palette().color(widget->foregroundRole());
        const QColor background = dominantColour(picture, rect);
        const double measured = Quorvale::Appearance::contrastRatio(text, background);
        if (measured + 0.005 < ratio)
            problems << QStringLiteral("%1: %2 on %3 is %4:1")
                            .arg(describe(widget), text.name(), background.name())
                            .arg(measured, 0, 'f', 2);
    }
    return problems;
}

} // namespace Gallery
