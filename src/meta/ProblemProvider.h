#pragma once

#include <QList>
#include <QString>

enum class ProblemSeverity : qint32 { None = 0, Warning = 1, Error = 2 };

struct ProblemEntry {
    ProblemSeverity severity = ProblemSeverity::None;
    QString description;
};

// Anything that can report problems found while it was built.
class ProblemProvider {
public:
    virtual ~ProblemProvider() = default;
    virtual QList<ProblemEntry> getProblems() const = 0;
    virtual ProblemSeverity getProblemSeverity() const = 0;
};
