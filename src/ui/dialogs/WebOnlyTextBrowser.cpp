/*
 * Keeps a rich-text view from loading resources and lets links out through a single check. The
 * browser and its document both answer resource requests with nothing, and a clicked link runs
 * through openWebAddress.
 */
#include "ui/dialogs/WebOnlyTextBrowser.h"

#include <QDesktopServices>
#include <QTextDocument>
#include <QUrl>

namespace {

// Asked for a resource its widget does not give, a plain QTextDocument reads
// local files itself; this one reads nothing.
class WebOnlyTextBrowserNoResourceDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

WebOnlyTextBrowser::WebOnlyTextBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setDocument(new WebOnlyTextBrowserNoResourceDocument(this));
    // With this off the view does not navigate by itself but still emits anchorClicked, which the
    // connection below relies on.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { openWebAddress(url); });
}

QVariant WebOnlyTextBrowser::loadResource(int, const QUrl&)
{
    return {};
}

bool WebOnlyTextBrowser::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// False means either that the address was refused or that the desktop could not open it.
bool WebOnlyTextBrowser::openWebAddress(const QUrl& url)
{
    if (!isWebAddress(url))
        return false;
    return QDesktopServices::openUrl(url);
}
