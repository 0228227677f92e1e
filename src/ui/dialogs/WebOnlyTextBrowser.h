#pragma once

#include <QTextBrowser>

class QUrl;

// A read-only rich-text view for outside HTML: its document reads no local
// file or resource, links are never followed inside it, and only http and
// https links are handed to the desktop's browser.
class WebOnlyTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit WebOnlyTextBrowser(QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

    static bool isWebAddress(const QUrl& url);
    // Opens url in the desktop's browser when it is a web address.
    static bool openWebAddress(const QUrl& url);
};
