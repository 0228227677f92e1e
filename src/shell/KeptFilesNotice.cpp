#include "shell/KeptFilesNotice.h"

#include "core/KeptFiles.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

KeptFilesNotice::KeptFilesNotice(KeptFiles* files, QWidget* parent) : QFrame(parent), m_files(files)
{
    setObjectName(QStringLiteral("keptFilesNotice"));
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(tr("Files that could not be read"));
    auto* layout = new QHBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("keptFilesNoticeText"));
    // Paths are the player's own names: never rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_text, 1);
    m_dismiss = new QPushButton(tr("Dismiss"), this);
    m_dismiss->setObjectName(QStringLiteral("keptFilesNoticeDismiss"));
    m_dismiss->setAccessibleName(tr("Dismiss the notice about files that could not be read"));
    layout->addWidget(m_dismiss, 0, Qt::AlignTop);
    connect(m_dismiss, &QPushButton::clicked, this, [this] {
        m_dismissedCount = m_files ? m_files->all().size() : 0;
        hide();
    });
    if (m_files)
        connect(m_files, &KeptFiles::added, this, &KeptFilesNotice::refresh, Qt::QueuedConnection);
    refresh();
}

QString KeptFilesNotice::describe(const QList<KeptFile>& files)
{
    QStringList lines{ tr("Some of your files could not be read whole. Nothing was written over them:") };
    for (const KeptFile& file : files) {
        QString line = QStringLiteral("• ") + QDir::toNativeSeparators(file.path) + QStringLiteral(": ") + file.what;
        if (!file.keptAs.isEmpty())
            line += QLatin1Char(' ') + tr("Kept as %1.").arg(QDir::toNativeSeparators(file.keptAs));
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

void KeptFilesNotice::refresh()
{
    const QList<KeptFile> files = m_files ? m_files->all() : QList<KeptFile>();
    const QList<KeptFile> fresh = files.mid(m_dismissedCount);
    m_text->setText(describe(fresh));
    setVisible(!fresh.isEmpty());
}
