#include "ui/pages/instance/ContentDrops.h"

#include "ui/dialogs/GuardedDialog.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace {

class DropFilter : public QObject {
public:
    DropFilter(QWidget* target, QAbstractItemModel* model) : QObject(target), m_model(model) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (m_model && m_model->canDropMimeData(drag->mimeData(), drag->proposedAction(), -1, -1, {}))
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                if (m_model && m_model->dropMimeData(drop->mimeData(), drop->proposedAction(), -1, -1, {}))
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
    QPointer<QAbstractItemModel> m_model;
};

}  // namespace

namespace ContentDrops {

void acceptDrops(QWidget* target, QAbstractItemModel* model)
{
    target->setAcceptDrops(true);
    target->installEventFilter(new DropFilter(target, model));
}

void showRefusals(QWidget* parent, const QStringList& refusals)
{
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
