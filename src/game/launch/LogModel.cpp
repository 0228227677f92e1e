/*
 * Keeps the latest log lines in a ring buffer and shows them to views as a list. Row 0 is the
 * oldest line, stored at m_firstLine, and later rows follow it, wrapping at m_maxLines. A full
 * buffer either drops its oldest line for each new one or, with stop on overflow, takes no more.
 */
#include "game/launch/LogModel.h"

#include <utility>

LogModel::LogModel(QObject* parent) : QAbstractListModel(parent)
{
    m_content.resize(m_maxLines);
}

int LogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_numLines;
}

const LogModel::Entry& LogModel::entryAt(int row) const
{
    return m_content[(m_firstLine + row) % m_maxLines];
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1 and is turned away here too.
    const int row = index.row();
    if (row < 0 || row >= m_numLines)
        return {};
    const Entry& entry = entryAt(row);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return entry.line;
    if (role == LevelRole)
        return int(entry.level);
    return {};
}

void LogModel::append(MessageLevel level, QString line)
{
    if (m_suspended)
        return;
    // With 3 slots full and m_firstLine 0, dropping row 0 moves m_firstLine to 1 and leaves 2
    // lines, so the new line goes to slot (1 + 2) % 3 = 0.
    if (m_numLines == m_maxLines) {
        if (m_stopOnOverflow)
            return;
        beginRemoveRows(QModelIndex(), 0, 0);
        m_numLines -= 1;
        m_firstLine = (m_firstLine + 1) % m_maxLines;
        endRemoveRows();
    } else if (m_numLines + 1 == m_maxLines && m_stopOnOverflow) {
        // The last free slot goes to the overflow message in place of the line: with a limit of 3,
        // two lines are kept and the third row is the message.
        level = MessageLevel::Fatal;
        line = m_overflowMessage;
    }
    beginInsertRows(QModelIndex(), m_numLines, m_numLines);
    Entry& slot = m_content[(m_firstLine + m_numLines) % m_maxLines];
    slot.level = level;
    slot.line = std::move(line);
    m_numLines += 1;
    endInsertRows();
}

void LogModel::clear()
{
    beginResetModel();
    m_firstLine = 0;
    m_numLines = 0;
    endResetModel();
}

QString LogModel::toPlainText() const
{
    QString out;
    out.reserve(qsizetype(m_numLines) * 80);
    for (int row = 0; row < m_numLines; ++row) {
        out += entryAt(row).line;
        out += QLatin1Char('\n');
    }
    return out;
}

MessageLevel LogModel::lastLevel() const
{
    if (m_numLines == 0)
        return MessageLevel::Unknown;
    return entryAt(m_numLines - 1).level;
}

int LogModel::getMaxLines() const
{
    return m_maxLines;
}

void LogModel::setMaxLines(int maxLines)
{
    maxLines = qMax(1, maxLines);
    if (maxLines == m_maxLines)
        return;
    // The lines do not wrap and end within the new size, so each keeps its slot.
    if (m_firstLine + m_numLines < m_maxLines && m_firstLine + m_numLines <= maxLines) {
        m_content.resize(maxLines);
        m_maxLines = maxLines;
        return;
    }
    // The copy runs before the members change, as entryAt still needs the old start and limit.
    QVector<Entry> rebuilt(maxLines);
    if (m_numLines <= maxLines) {
        for (int row = 0; row < m_numLines; ++row)
            rebuilt[row] = entryAt(row);
        m_content = std::move(rebuilt);
    } else {
        // Only the newest lines stay: going from 5 lines to a limit of 3 gives a lead of 2, so
        // rows 0 and 1 go and rows 2 to 4 become 0 to 2.
        const int lead = m_numLines - maxLines;
        beginRemoveRows(QModelIndex(), 0, lead - 1);
        for (int row = lead; row < m_numLines; ++row)
            rebuilt[row - lead] = entryAt(row);
        m_numLines = maxLines;
        m_content = std::move(rebuilt);
        // Start and limit must match the new buffer before endRemoveRows, because views may read
        // rows while it runs.
        m_firstLine = 0;
        m_maxLines = maxLines;
        endRemoveRows();
    }
    m_firstLine = 0;
    m_maxLines = maxLines;
}

void LogModel::setStopOnOverflow(bool stop)
{
    m_stopOnOverflow = stop;
}

void LogModel::setOverflowMessage(const QString& message)
{
    m_overflowMessage = message;
}

bool LogModel::isOverFlow() const
{
    return m_numLines >= m_maxLines && m_stopOnOverflow;
}

void LogModel::suspend(bool suspend)
{
    m_suspended = suspend;
}

bool LogModel::suspended() const
{
    return m_suspended;
}

void LogModel::setLineWrap(bool wrap)
{
    m_lineWrap = wrap;
}

bool LogModel::wrapLines() const
{
    return m_lineWrap;
}

void LogModel::setColorLines(bool color)
{
    m_colorLines = color;
}

bool LogModel::colorLines() const
{
    return m_colorLines;
}
