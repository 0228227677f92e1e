#include "ui/GuiUtil.h"

#include "core/settings/SettingsObject.h"
#include "net/Environment.h"
#include "net/NetJob.h"
#include "net/PasteUpload.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMap>
#include <QScreen>
#include <QScrollArea>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace GuiUtil {

namespace {
QMap<QString, QString>& lastUsedFolders()
{
    static QMap<QString, QString> folders;
    return folders;
}

// The log service cuts what it receives after this many lines.
constexpr int kLineLimit = 25000;
constexpr int kKeptHead = 10000;
constexpr int kKeptTail = 14900;

class HeightForWidthFloor : public QObject {
public:
    using QObject::QObject;

    static void update(QWidget* window)
    {
        QLayout* layout = window->layout();
        if (!layout || !layout->hasHeightForWidth())
            return;
        const int needed = layout->totalMinimumHeightForWidth(window->width());
        if (needed > 0 && needed != window->minimumHeight())
            window->setMinimumHeight(needed);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Resize:
            case QEvent::LayoutRequest:
                update(static_cast<QWidget*>(watched));
                break;
            default:
                break;
        }
        return false;
    }
};

QString truncationSeparator(const QString& serviceName)
{
    const QString dashes(60, QLatin1Char('-'));
    QString omitted = QStringLiteral("----- Middle portion omitted to fit ") + serviceName + QStringLiteral(" size limits ");
    if (omitted.size() < 60)
        omitted += QString(60 - omitted.size(), QLatin1Char('-'));
    const QString gap(10, QLatin1Char('\n'));
    return gap + dashes + '\n' + QStringLiteral("----------------------- Log truncated ----------------------") + '\n'
           + dashes + '\n' + omitted + '\n' + dashes + '\n' + gap;
}

QString keepHeadAndTail(const QString& text, const QString& serviceName)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() <= kLineLimit)
        return text;
    return lines.first(kKeptHead).join(QLatin1Char('\n')) + truncationSeparator(serviceName)
           + lines.last(kKeptTail + 1).join(QLatin1Char('\n'));
}

// The reply is shown as a link: only a well-formed web address is one.
bool isWebLink(const QString& link)
{
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// A box that stays open beside the caller and goes when closed.
void showLater(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox* box = makeSelectableMessageBox(parent, title, text, QMessageBox::Critical, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

int ask(QWidget* parent, const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton defaultButton, QMessageBox::Icon icon, Qt::TextFormat format = Qt::PlainText)
{
    QMessageBox* box = makeSelectableMessageBox(parent, title, text, icon, buttons, defaultButton);
    box->setTextFormat(format);
    const int answer = box->exec();
    delete box;
    return answer;
}
}  // namespace

void addSidebarPlaceIfExists(QSet<QString>& places, QStandardPaths::StandardLocation location)
{
    const QString path = QStandardPaths::writableLocation(location);
    if (QFileInfo::exists(path))
        places.insert(path);
}

QStringList runOpenFileDialog(QString key, QString caption, QString filter, QString defaultDir, QWidget* parent,
                              bool single)
{
    QFileDialog dialog(parent, caption);

    QSet<QString> places;
    addSidebarPlaceIfExists(places, QStandardPaths::DesktopLocation);
    addSidebarPlaceIfExists(places, QStandardPaths::DocumentsLocation);
    addSidebarPlaceIfExists(places, QStandardPaths::DownloadLocation);
    addSidebarPlaceIfExists(places, QStandardPaths::HomeLocation);
    QList<QUrl> sidebar;
    for (const QString& place : places)
        sidebar << QUrl::fromLocalFile(place);
    sidebar << QUrl::fromLocalFile(defaultDir);

    dialog.setFileMode(single ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(filter);

    auto& folders = lastUsedFolders();
    const QString start = folders.contains(key) ? folders.value(key) : defaultDir;
    if (!start.isEmpty() && QFileInfo(start).isDir())
        dialog.setDirectory(QFileInfo(start).absoluteFilePath());

    dialog.setSidebarUrls(sidebar);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    folders.insert(key, dialog.directory().absolutePath());
    return accepted ? dialog.selectedFiles() : QStringList();
}

QStringList openFiles(QString key, QString caption, QString filter, QString defaultDir, QWidget* parent)
{
    return runOpenFileDialog(key, caption, filter, defaultDir, parent, false);
}

QString openFile(QString key, QString caption, QString filter, QString defaultDir, QWidget* parent)
{
    const QStringList files = runOpenFileDialog(key, caption, filter, defaultDir, parent, true);
    return files.isEmpty() ? QString() : files.first();
}

void setClipboardText(QString text)
{
    anonymizeLog(text);
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

std::expected<std::optional<QString>, QString> uploadPaste(const QString& name, const QString& text, QWidget* parent,
                                                           const PasteServices& services)
{
    if (!services.net)
        return std::unexpected(QStringLiteral("No network to upload through"));
    ProgressDialog dialog(parent);
    dialog.setDownloadCenter(services.downloadCenter);

    int kind = PasteUpload::Mclogs;
    QString base;
    if (SettingsObject* settings = services.settings) {
        kind = settings->get(QStringLiteral("PastebinType")).toInt();
        base = settings->get(QStringLiteral("PastebinCustomAPIBase")).toString();
    }
    const PasteUpload::Type type(kind);
    if (base.isEmpty())
        base = type.defaultBase();

    const QUrl baseUrl(base, QUrl::TolerantMode);
    if (!baseUrl.isValid())
        return std::unexpected(QStringLiteral("baseURL is not valid"));

    const int confirmed = ask(parent, QObject::tr("Confirm Upload"),
                              QObject::tr("You are about to upload \"%1\" to %2.\n"
                                          "You should double-check for personal information.\n\n"
                                          "Are you sure?")
                                  .arg(name, baseUrl.host()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning);
    if (confirmed != QMessageBox::Yes)
        return std::optional<QString>();

    QString upload = text;
    if (type.kind() == PasteUpload::Mclogs) {
        const qsizetype lineBreaks = text.count(QLatin1Char('\n'));
        if (lineBreaks > kLineLimit) {
            const QString service = PasteUpload::typeInfos()[PasteUpload::Mclogs].name;
            const QString question =
                (QObject::tr("The log has %1 lines, exceeding ") + service
                 + QObject::tr("' limit of %2.\nThe launcher can keep the first %3 and last %4 lines, trimming the middle.\n\nIf you choose 'No', ")
                 + service
                 + QObject::tr(" will only keep the first %2 lines, cutting off potentially useful info like crashes at the end.\n\nProceed with truncation?"))
                    .arg(lineBreaks)
                    .arg(kLineLimit)
                    .arg(kKeptHead)
                    .arg(kKeptTail);
            const int answer = ask(parent, QObject::tr("Confirm Truncation"), question,
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
                                   QMessageBox::Warning);
            if (answer == QMessageBox::Cancel)
                return std::optional<QString>();
            if (answer == QMessageBox::Yes)
                upload = keepHeadAndTail(text, service);
        }
    }

    NetJob::Ptr job(new NetJob(QStringLiteral("Log Upload"), services.net->network()));
    // The request masks the text itself before it builds the body.
    auto [request, link] = type.make(upload, base);
    job->addNetAction(request);

    QObject* context = parent ? static_cast<QObject*>(parent) : job.get();
    QObject::connect(job.get(), &Task::failed, context, [parent](const QString& reason) {
        showLater(parent, QObject::tr("Failed to upload logs!"), reason);
    });

    if (dialog.runTask(job.get()) != QDialog::Accepted)
        return std::optional<QString>();

    const QString reply = *link;
    if (!isWebLink(reply)) {
        showLater(parent, QObject::tr("Failed to upload logs!"), QStringLiteral("The upload link is empty"));
        return std::unexpected(QStringLiteral("The upload link is empty"));
    }
    setClipboardText(reply);
    ask(parent, QObject::tr("Upload finished"),
        QObject::tr("The <a href=\"%1\">link to the uploaded log</a> has been placed in your clipboard.")
            .arg(reply.toHtmlEscaped()),
        QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Information, Qt::RichText);
    return std::optional<QString>(reply);
}

QSize sizeOnScreen(QSize wanted, QSize minimum, QSize frameExtra, QSize available)
{
    return wanted.boundedTo(available - frameExtra).expandedTo(minimum);
}

void keepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame's extra size around the contents, known once the window is shown.
    const QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    const QSize wanted = sizeOnScreen(window->size(), window->minimumSize(), frameExtra, area.size());
    if (wanted != window->size())
        window->resize(wanted);
    QRect frame = window->frameGeometry();
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    if (frame.topLeft() != window->frameGeometry().topLeft())
        window->move(frame.topLeft());
}

void pinToCurrentPlace(QWidget* window)
{
    if (window && window->isWindow() && window->isVisible() && !window->testAttribute(Qt::WA_Moved))
        window->move(window->pos());
}

void followHeightForWidth(QWidget* window)
{
    static const QString name = QStringLiteral("heightForWidthFloor");
    if (!window || window->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* floor = new HeightForWidthFloor(window);
    floor->setObjectName(name);
    window->installEventFilter(floor);
}

QScrollArea* scrollingArea(QWidget* content, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace GuiUtil
