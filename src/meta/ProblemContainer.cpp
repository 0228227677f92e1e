/*
 * Gathers problem entries and tracks their highest severity while adding, so asking for it needs
 * no scan.
 */
#include "meta/ProblemContainer.h"

QList<ProblemEntry> ProblemContainer::getProblems() const
{
    return m_problems;
}

ProblemSeverity ProblemContainer::getProblemSeverity() const
{
    return m_highestSeverity;
}

void ProblemContainer::addProblem(ProblemSeverity severity, const QString& description)
{
    m_problems.append(ProblemEntry{severity, description});
    // Compares enum values: a Warning (1) after an Error (2) changes nothing.
    if (static_cast<qint32>(severity) > static_cast<qint32>(m_highestSeverity))
        m_highestSeverity = severity;
}
