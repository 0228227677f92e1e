#include "ui/widgets/ProjectDescriptionPage.h"

#include "ui/widgets/VariableSizedImageObject.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>

ProjectDescriptionPage::ProjectDescriptionPage(Services services, QWidget* parent) : QTextBrowser(parent)
{
    m_imageObject.reset(new VariableSizedImageObject({ .net = services.net }), [](VariableSizedImageObject* object) { object->deleteLater(); });
    m_imageObject->setParent(this);
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, m_imageObject.get());

    // A click never loads anything into the view; web links go to the browser.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(url);
    });
}

void ProjectDescriptionPage::setMetaEntry(QString base)
{
    if (m_imageObject)
        m_imageObject->setMetaEntry(base);
}

QVariant ProjectDescriptionPage::loadResource(int, const QUrl&)
{
    // An empty answer rather than a null one: on a null one the document
    // would open the named file itself.
    return QVariant(QByteArray());
}

void ProjectDescriptionPage::flush()
{
    if (m_imageObject)
        m_imageObject->flush();
}
