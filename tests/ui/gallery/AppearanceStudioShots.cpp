// The appearance studio scrolled to its lower controls, and the box it shows
// when the working theme does not validate.

#include "Gallery.h"

#include "appearance/Appearance.h"
#include "appearance/AppearanceStudio.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>

namespace Gallery {

// A namespace of its own: the gallery's files compile in batches.
namespace appearancestudioshots {

QWidget* lowerControls()
{
    auto* studio = new Quorvale::Appearance::AppearanceStudio({});
    studio->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (auto* scroll = studio->findChild<QScrollArea*>())
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    return studio;
}

// The box Save shows for a display name emptied in the studio, with the
// validator's own words, as plain text like the studio's.
QWidget* invalidTheme()
{
    QJsonObject theme = Quorvale::Appearance::defaultTheme();
    theme.insert(QStringLiteral("displayName"), QString());
    QString message;
    Quorvale::Appearance::validateTheme(theme, &message);
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Invalid theme"), message, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    return box;
}

const AreaRegistrar area("appearance-studio", [] {
    return QList<Shot>{
        { "studio-lower-controls", [](ThemeManager&) -> QWidget* { return lowerControls(); } },
        { "invalid-theme", [](ThemeManager&) -> QWidget* { return invalidTheme(); } },
    };
});

}  // namespace appearancestudioshots

}  // namespace Gallery
