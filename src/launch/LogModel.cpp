#include "launch/LogModel.h"

#include <utility>

// The ring grows with the log up to its limit: a launch's model allows a
// hundred thousand lines, and most logs never need a tenth of them.
LogModel::LogModel(QObject* parent) : QAbstractListModel(parent) {}

int LogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_numLines;
}

QModelIndex LogModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= m_numLines)
        return {};
    return createIndex(row, column);
}

const LogModel::Entry& LogModel::entryAt(int row) const
{
    return m_content[(m_firstLine + row) % m_content.size()];
}

QVariant LogModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (row < 0 || row >= m_numLines)
        return {};
    const Entry& entry = entryAt(row);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_text.text(entry.text);
    if (role == LevelRole)
        return int(entry.level);
    return {};
}

void LogModel::append(MessageLevel level, QString line)
{
    if (m_suspended)
        return;
    if (m_numLines == m_maxLines) {
        if (m_stopOnOverflow)
            return;
        beginRemoveRows(QModelIndex(), 0, 0);
        m_numLines -= 1;
        m_firstLine = (m_firstLine + 1) % m_content.size();
        endRemoveRows();
    } else if (m_numLines + 1 == m_maxLines && m_stopOnOverflow) {
        level = MessageLevel::Fatal;
        line = m_overflowMessage;
    }
    beginInsertRows(QModelIndex(), m_numLines, m_numLines);
    store(level, line);
    endInsertRows();
    releaseDroppedText();
}

void LogModel::store(MessageLevel level, QStringView line)
{
    const Entry entry{ m_text.add(line), level };
    // Still growing (nothing dropped yet): the new line goes at the end.
    if (m_content.size() < m_maxLines) {
        // Left to double on its own, the ring could take twice its limit.
        if (m_content.size() == m_content.capacity())
            m_content.reserve(qMin<qsizetype>(m_maxLines, qMax<qsizetype>(64, m_content.size() * 2)));
        m_content.append(entry);
    } else {
        m_content[(m_firstLine + m_numLines) % m_content.size()] = entry;
    }
    m_numLines += 1;
}

void LogModel::releaseDroppedText()
{
    if (m_numLines == 0)
        m_text.clear();
    else
        m_text.releaseBefore(entryAt(0).text);
}

void LogModel::append(QList<Line> lines)
{
    if (m_suspended || lines.isEmpty())
        return;
    if (m_stopOnOverflow) {
        // The line that takes the last place becomes the overflow line; the
        // rest are ignored.
        const int count = int(qMin<qsizetype>(lines.size(), m_maxLines - m_numLines));
        if (count <= 0)
            return;
        beginInsertRows(QModelIndex(), m_numLines, m_numLines + count - 1);
        for (int i = 0; i < count; ++i) {
            if (m_numLines + 1 == m_maxLines)
                store(MessageLevel::Fatal, m_overflowMessage);
            else
                store(lines[i].level, lines[i].text);
        }
        endInsertRows();
        return;
    }
    // Lines that later lines of the same batch would push out are never shown.
    const int count = int(qMin<qsizetype>(lines.size(), m_maxLines));
    const qsizetype skip = lines.size() - count;
    const int drop = qMax(0, m_numLines + count - m_maxLines);
    if (drop > 0) {
        // The ring takes its full size before it wraps; until then it holds
        // the lines in order from its start.
        if (m_content.size() < m_maxLines)
            m_content.resize(m_maxLines);
        beginRemoveRows(QModelIndex(), 0, drop - 1);
        m_firstLine = (m_firstLine + drop) % m_content.size();
        m_numLines -= drop;
        endRemoveRows();
    }
    beginInsertRows(QModelIndex(), m_numLines, m_numLines + count - 1);
    for (qsizetype i = skip; i < lines.size(); ++i)
        store(lines[i].level, lines[i].text);
    endInsertRows();
    releaseDroppedText();
}

void LogModel::clear()
{
    beginResetModel();
    m_content.clear();
    m_text.clear();
    m_firstLine = 0;
    m_numLines = 0;
    endResetModel();
}

QString LogModel::toPlainText() const
{
    QString out;
    out.reserve(qsizetype(m_numLines) * 80);
    for (int row = 0; row < m_numLines; ++row) {
        m_text.appendTo(out, entryAt(row).text);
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
    // The newest lines are kept, in order, from the start of a fresh ring.
    const int lead = qMax(0, m_numLines - maxLines);
    if (lead > 0)
        beginRemoveRows(QModelIndex(), 0, lead - 1);
    QVector<Entry> kept;
    kept.reserve(m_numLines - lead);
    for (int row = lead; row < m_numLines; ++row)
        kept.append(entryAt(row));
    m_content = std::move(kept);
    m_firstLine = 0;
    m_numLines -= lead;
    m_maxLines = maxLines;
    releaseDroppedText();
    if (lead > 0)
        endRemoveRows();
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
