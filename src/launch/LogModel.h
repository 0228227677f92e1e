#pragma once

#include "launch/LogLineStore.h"
#include "launch/MessageLevel.h"

#include <QAbstractListModel>
#include <QString>
#include <QVector>

// The lines of one log with their levels, in a ring of fixed capacity, as a
// one-column list model. When full it drops its oldest line for each new one,
// or (stop on overflow) ends with one overflow line and ignores the rest. The
// texts live in a LogLineStore; data() makes each row's string when asked.
class LogModel : public QAbstractListModel {
public:
    static constexpr int LevelRole = Qt::UserRole;

    explicit LogModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // A list view lays out by asking for the index of every row.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    struct Line {
        MessageLevel level = MessageLevel::Unknown;
        QString text;
    };

    void append(MessageLevel level, QString line);
    // The same as appending each line in turn, with one removal and one
    // insertion for the views instead of one of each per line.
    void append(QList<Line> lines);
    void clear();
    QString toPlainText() const;
    MessageLevel lastLevel() const;

    int getMaxLines() const;
    // A capacity below 1 is taken as 1.
    void setMaxLines(int maxLines);

    void setStopOnOverflow(bool stop);
    void setOverflowMessage(const QString& message);
    bool isOverFlow() const;

    void suspend(bool suspend);
    bool suspended() const;

    void setLineWrap(bool wrap);
    bool wrapLines() const;
    void setColorLines(bool color);
    bool colorLines() const;

private:
    // A slot of the ring: the line's text lives in m_text.
    struct Entry {
        LogLineStore::Ref text;
        MessageLevel level = MessageLevel::Unknown;
    };

    const Entry& entryAt(int row) const;
    // Puts a line after the last one, which must have room; no signals.
    void store(MessageLevel level, QStringView line);
    // Frees the text no kept line uses any more, after lines were dropped.
    void releaseDroppedText();

    QVector<Entry> m_content;
    LogLineStore m_text;
    int m_maxLines = 1000;
    int m_firstLine = 0;
    int m_numLines = 0;
    bool m_stopOnOverflow = false;
    QString m_overflowMessage = QStringLiteral("OVERFLOW");
    bool m_suspended = false;
    bool m_lineWrap = true;
    bool m_colorLines = true;
};
