/*
 * Builds the small report, confirm and prompt windows that the studio tools share, and holds a few
 * checks on instances, folders and file names. The make functions only build a window; report and
 * confirm hand theirs to openPage, so neither waits for an answer. Answers come back later through
 * callbacks, which are moved into the lambdas because the calling function has returned by then.
 */
#include "studio/StudioKit.h"

#include "core/FileSystem.h"
#include "game/MinecraftInstance.h"
#include "studio/StudioPrompts.h"
#include "studio/ToolDialog.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fts.h>
#include <sys/stat.h>

#include <memory>
#include <utility>

namespace Quorvale::Studio {

ToolDialog* makeReport(QWidget* parent, const QString& title, const QString& text)
{
    auto* dialog = new ToolDialog(parent, title);
    dialog->setObjectName(QStringLiteral("quorvaleReport"));
    auto* box = new QPlainTextEdit(dialog);
    box->setObjectName(QStringLiteral("quorvaleReportText"));
    box->setReadOnly(true);
    box->setPlainText(text);
    box->setAccessibleName(title);
    // The report is what the window is for: at its smallest it still shows
    // a screenful of lines, not the three every text box keeps.
    box->setMinimumHeight(8 * box->fontMetrics().lineSpacing() + 2 * box->frameWidth() + 8);
    dialog->layout->addWidget(box, 1);
    dialog->addButton(QStringLiteral("COPY REPORT"), [box] { QGuiApplication::clipboard()->setText(box->toPlainText(), QClipboard::Clipboard); });
    dialog->doneButton();
    return dialog;
}

void openPage(QDialog* page, QObject* context, std::function<void(int)> onFinished)
{
    // Calling an empty std::function throws, so a missing handler is replaced by one that does
    // nothing.
    if (!onFinished)
        onFinished = [](int) {};
    openGuardedDialog(page, context ? context : page, std::move(onFinished), {});
}

void report(QWidget* parent, const QString& title, const QString& text, std::function<void()> onClosed)
{
    ToolDialog* dialog = makeReport(parent, title, text);
    // Without a follow-up the page is its own context and does not depend on parent. With one,
    // parent becomes the context, so the callback is dropped once that window is gone.
    if (!onClosed) {
        openPage(dialog);
        return;
    }
    openPage(dialog, parent, [onClosed = std::move(onClosed)](int) { onClosed(); });
}

ToolDialog* makeConfirm(QWidget* parent, const QString& title, const QString& message)
{
    auto* dialog = new ToolDialog(parent, title);
    dialog->setObjectName(QStringLiteral("quorvaleConfirm"));
    dialog->resize(600, 240);
    dialog->addText(message);
    QPushButton* proceed = dialog->addButton(QStringLiteral("CONTINUE"), [dialog] { dialog->accept(); });
    proceed->setDefault(true);
    dialog->addButton(QStringLiteral("CANCEL"), [dialog] { dialog->reject(); });
    return dialog;
}

void confirm(QWidget* parent, const QString& title, const QString& message, std::function<void()> onContinue)
{
    openPage(makeConfirm(parent, title, message), parent, [onContinue = std::move(onContinue)](int result) {
        // CANCEL, Escape and closing the window all give a result other than Accepted, so
        // onContinue stays uncalled.
        if (result == QDialog::Accepted && onContinue)
            onContinue();
    });
}

void chooseItem(StudioPrompts* prompts, QWidget* parent, const QString& title, const QStringList& items,
                std::function<void(const QString&)> onChosen)
{
    if (items.isEmpty()) {
        report(parent, title, QStringLiteral("There are no items to select."));
        return;
    }
    prompts->getItem(parent, title, QStringLiteral("Select"), items, [onChosen = std::move(onChosen)](const std::optional<QString>& item) {
        if (item && onChosen)
            onChosen(*item);
    });
}

void askText(StudioPrompts* prompts, QWidget* parent, const QString& title, const QString& label, const QString& initial,
             std::function<void(const QString&)> onAnswered)
{
    prompts->getText(parent, title, label, initial, [onAnswered = std::move(onAnswered)](const std::optional<QString>& text) {
        // A field holding just spaces still counts as an answer and arrives as an empty text.
        if (text && onAnswered)
            onAnswered(text->trimmed());
    });
}

bool requireStopped(QWidget* parent, MinecraftInstance* instance)
{
    if (instance && !instance->isRunning())
        return true;
    report(parent, QStringLiteral("Stop Minecraft first"), QStringLiteral("This operation requires a stopped instance."));
    return false;
}

qint64 folderSize(const QString& path)
{
    // fts_open takes a null-terminated array of non-const paths, so the encoded name needs a
    // writable buffer of its own.
    QByteArray root = QFile::encodeName(path);
    char* roots[] = { root.data(), nullptr };
    // Physical walk: links are reported as links, never followed.
    FTS* walk = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    if (!walk)
        return 0;
    qint64 total = 0;
    while (FTSENT* entry = ::fts_read(walk)) {
        // Folders and links add nothing of their own. st_size is the file's length, not the space
        // it takes on disk: files of 100 and 50 bytes plus a link to one of them give 150.
        if (entry->fts_info == FTS_F)
            total += entry->fts_statp->st_size;
    }
    ::fts_close(walk);
    return total;
}

bool isPlainFileName(const QString& name)
{
    // fileName() gives the part after the last slash, so "a/b.jar" becomes "b.jar" and fails the
    // comparison. It returns "." and ".." unchanged, which is why they are tested separately.
    return !name.isEmpty() && QFileInfo(name).fileName() == name && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('\\'));
}

}  // namespace Quorvale::Studio
