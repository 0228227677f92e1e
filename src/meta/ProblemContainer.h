#pragma once

#include "meta/ProblemProvider.h"

// Collects problems in the order added; the highest severity only rises.
class ProblemContainer : public ProblemProvider {
public:
    QList<ProblemEntry> getProblems() const override;
    ProblemSeverity getProblemSeverity() const override;
    virtual void addProblem(ProblemSeverity severity, const QString& description);

private:
    QList<ProblemEntry> m_problems;
    ProblemSeverity m_highestSeverity = ProblemSeverity::None;
};
