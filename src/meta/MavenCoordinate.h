#pragma once

#include <QString>

#include <optional>

// group:artifact:version[:classifier][@extension]
class MavenCoordinate {
public:
    MavenCoordinate() = default;
    explicit MavenCoordinate(const QString& text);

    // artifact-version[-classifier].extension; null when not valid.
    QString fileName() const;
    // Relative maven storage path; null when not valid or when the override is
    // not a plain file name.
    QString toPath(const QString& filenameOverride = {}) const;
    QString serialize() const;

    // A part that could step out of its folder when used as a path element.
    static bool isPlainPathPart(const QString& part);

    void setClassifier(const QString& classifier);

    QString rawText;
    QString group;
    QString artifact;
    QString version;
    QString classifier;
    std::optional<QString> extension;
    bool valid = false;
};
