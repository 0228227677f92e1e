#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QMessageBox;
class QWidget;
class UnsavedFiles;
struct UnsavedFile;

// Holds a quit while a change is not saved yet and asks the player whether to
// wait for the save (the program then quits once every listed file is
// saved) or to quit anyway. The question never blocks: the quit goes on from
// the answer's callback.
class UnsavedChangesQuit : public QObject {
    Q_OBJECT
public:
    enum class Answer { Wait, QuitAnyway };
    // Shows the question without blocking and calls answer once on the
    // caller's thread; never once context is gone.
    using Ask = std::function<void(const QList<UnsavedFile>& files, QObject* context, std::function<void(Answer)> answer)>;

    // files may be null: no quit is held. Without ask, the box below over the active window.
    explicit UnsavedChangesQuit(UnsavedFiles* files, Ask ask = {}, QObject* parent = nullptr);

    // True when the quit is held for unsaved changes: proceed runs later, once
    // the player let it go (never when they are still to answer, or the
    // saves never land). waiting, if set, runs when the player chose to wait.
    // False when nothing holds it: the caller goes on itself.
    bool hold(std::function<void()> proceed, std::function<void()> waiting = {});

    // The question's box, not opened.
    static QMessageBox* makeQuestion(const QList<UnsavedFile>& files, QWidget* parent);
    // The question as a box over parent, answered by its buttons (Escape waits).
    static void askWithBox(const QList<UnsavedFile>& files, QWidget* parent, QObject* context,
                           std::function<void(Answer)> answer);

private:
    void answered(Answer answer, std::function<void()> proceed, const std::function<void()>& waiting);
    void release();

    UnsavedFiles* m_files = nullptr;
    Ask m_ask;
    bool m_asking = false;
    // Let go: the quit asked now is the one the player agreed to.
    bool m_released = false;
    // Set while waiting for the saves to land.
    std::function<void()> m_proceed;
};
