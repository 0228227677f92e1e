#pragma once

#include <QString>

#include <variant>

// What the component update task still has to do with a component.
struct UpdateActionNone {};

struct UpdateActionChangeVersion {
    QString targetVersion;
};

struct UpdateActionLatestRecommendedCompatible {
    QString parentUid;
    QString parentName;
    QString version;
};

struct UpdateActionRemove {};

struct UpdateImportantChanged {
    QString oldVersion;
};

using UpdateAction = std::variant<UpdateActionNone, UpdateActionChangeVersion, UpdateActionLatestRecommendedCompatible,
                                  UpdateActionRemove, UpdateImportantChanged>;
