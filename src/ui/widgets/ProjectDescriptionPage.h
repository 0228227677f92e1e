#pragma once

#include <QTextBrowser>

#include <memory>

class VariableSizedImageObject;
namespace Net {
class Environment;
}

// A read-only view of a project's HTML description. It reads no local file
// and navigates nowhere: web links go to the desktop's browser, and only web
// images are shown, downloaded through the download cache.
class ProjectDescriptionPage : public QTextBrowser {
    Q_OBJECT
public:
    struct Services {
        // Null: the description's images are not downloaded.
        Net::Environment* net = nullptr;
    };

    explicit ProjectDescriptionPage(Services services, QWidget* parent = nullptr);

    // The download-cache base the images are kept under.
    void setMetaEntry(QString base);

    // Descriptions name style sheets and images; none is read.
    QVariant loadResource(int type, const QUrl& name) override;

public slots:
    // Call when the description is replaced, so late images of the old one
    // are not written into the new one.
    void flush();

private:
    std::shared_ptr<VariableSizedImageObject> m_imageObject;
};
