/*
 * Takes dragged files on behalf of a content page and explains in words what it turned away.
 * acceptDrops puts a DropFilter on a widget, and the filter answers drag and drop events through
 * two callbacks: a test while dragging, and the real take on the drop. The model version builds
 * both from canDropMimeData and dropMimeData, and sends web addresses through webRefusal to
 * showRefusals.
 */
#include "ui/pages/instance/ContentDrops.h"

#include "ui/dialogs/GuardedDialog.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QDebug>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QWidget>

namespace {

// Addresses that are not files here: the folder takes files only.
QStringList webRefusals(const QMimeData* data)
{
    QStringList refusals;
    if (!data || !data->hasUrls())
        return refusals;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            refusals << ContentDrops::webRefusal(url);
    }
    return refusals;
}

class DropFilter : public QObject {
public:
    // The target is the filter's parent, so Qt deletes the filter with it and nobody has to remove
    // it.
    DropFilter(QWidget* target, std::function<bool(const QMimeData*)> canTake, std::function<bool(const QMimeData*)> take)
        : QObject(target), m_canTake(std::move(canTake)), m_take(std::move(take))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::DragEnter:
            // In Qt a drag enter event is also a drag move event, so one cast serves both cases.
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (m_canTake(drag->mimeData()))
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                // True even for a refused drag: the widget's own handling must not answer it a
                // second time.
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (m_take(drop->mimeData()))
                    drop->acceptProposedAction();
                else
                    drop->ignore();
                return true;
            }
            default:
                return QObject::eventFilter(watched, event);
        }
    }

private:
    std::function<bool(const QMimeData*)> m_canTake;
    std::function<bool(const QMimeData*)> m_take;
};

}  // namespace

namespace ContentDrops {

void acceptDrops(QWidget* target, std::function<bool(const QMimeData*)> canTake,
                 std::function<bool(const QMimeData*)> take)
{
    target->setAcceptDrops(true);
    target->installEventFilter(new DropFilter(target, std::move(canTake), std::move(take)));
}

void acceptDrops(QWidget* target, QAbstractItemModel* model)
{
    // The callbacks live as long as the filter, which may outlast the model; once the model is
    // gone they refuse.
    const QPointer<QAbstractItemModel> held = model;
    const QPointer<QWidget> page = target;
    acceptDrops(
        target,
        [held](const QMimeData* data) { return held && held->canDropMimeData(data, Qt::CopyAction, -1, -1, {}); },
        [held, page](const QMimeData* data) {
            const QStringList refused = webRefusals(data);
            // Three addresses with one from the web give 3 > 1, so the model gets the drop. Two
            // web addresses alone give 2 > 2: the model is left out, yet the drop counts as taken,
            // since the notice answers it.
            const bool anyFile = data && data->urls().size() > refused.size();
            const bool taken = held && (!anyFile || held->dropMimeData(data, Qt::CopyAction, -1, -1, {}));
            if (!refused.isEmpty()) {
                qWarning().noquote() << "Refused a drop of" << refused.size() << "web address(es):" << refused.join(QStringLiteral("; "));
                showRefusals(page, refused);
            }
            return taken;
        });
}

QString webRefusal(const QUrl& url)
{
    // The cut address is what both the notice and the log show.
    return QCoreApplication::translate("ContentDrops", "%1: not a file on this computer; download it first, then drop the file here.")
        .arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

void showRefusals(QWidget* parent, const QStringList& refusals)
{
    // An empty list opens no box, so a caller may pass its list unchecked.
    if (refusals.isEmpty())
        return;
    auto* box = new QMessageBox(QMessageBox::Warning,
                                QCoreApplication::translate("ContentDrops", "Files not added"),
                                QCoreApplication::translate("ContentDrops", "%n file(s) could not be added:", nullptr,
                                                            int(refusals.size())),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("quorvaleInstallRefused"));
    // File names and reasons come from outside: shown as plain text.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(refusals.join(QLatin1Char('\n')));
    openNotice(box);
}

}  // namespace ContentDrops
