#pragma once

#include "meta/ProblemProvider.h"

#include <QMetaType>

// Severities in the tests' data tables, declared once for every test file.
Q_DECLARE_METATYPE(ProblemSeverity)
