#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class DataPack;
class Mod;
class QLabel;
class QMessageBox;
class QPixmap;
class QScrollArea;
class ResourcePack;
class ShaderPack;
class TexturePack;

// The game's formatting codes (a section sign and one character) as HTML. The
// text is outside text: "<", ">", "&" and quotes are escaped, so only the
// codes' own tags are markup. Line feeds become "<br>".
QString renderColorCodes(const QString& text);

// The details box under the content lists: name with its project link,
// description, icon, and for mods the licences and the issue tracker. It hides
// itself when it has nothing to show. Everything from the items is escaped and
// only http and https addresses become links.
class InfoFrame : public QFrame {
    Q_OBJECT
public:
    explicit InfoFrame(QWidget* parent = nullptr);
    ~InfoFrame() override;

    void setName(const QString& text);
    // Rich text; a long one is cut and ends in a link to the whole text.
    void setDescription(const QString& text);
    // Plain text; a long one is cut and ends in a link to the whole text.
    void setLicense(const QString& text);
    void setIssueTracker(const QString& text);
    void setImage(const QPixmap& image);

    void updateHiddenState();
    void resetScroll();
    void clear();

    void showMod(const Mod& mod);
    // The pack images are read through the packs' icon caches, which may load them again.
    void showResourcePack(ResourcePack& pack);
    void showTexturePack(TexturePack& pack);
    void showDataPack(DataPack& pack);
    void showShaderPack(const ShaderPack& pack);

public slots:
    void descriptionEllipsisHandler(const QString& link);
    void licenseEllipsisHandler(const QString& link);
    void boxClosed(int result);

private:
    // A run of plain text, a link when address is an http or https address.
    struct TextPiece {
        QString text;
        QString address;
    };
    void showLicense(const QList<TextPiece>& pieces);
    void showEllipsisBox(const QString& text);

    QLabel* m_iconLabel = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QLabel* m_issueTrackerLabel = nullptr;
    QLabel* m_licenseLabel = nullptr;

    QString m_fullDescription;
    QString m_fullLicense;
    QMessageBox* m_currentBox = nullptr;
};
