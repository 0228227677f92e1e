#include "meta/Library.h"

#include "core/FileSystem.h"

#include <QDir>
#include <QFileInfo>

QString Library::storagePrefix() const
{
    return m_storagePrefix.isEmpty() ? defaultStoragePrefix() : m_storagePrefix;
}

QString Library::defaultStoragePrefix()
{
    return QStringLiteral("libraries/");
}

QString Library::compatibleNativeClassifier(const RuntimeContext& context) const
{
    auto it = nativeClassifiers.constFind(platformClassifier(context));
    if (it != nativeClassifiers.constEnd())
        return it->isNull() ? QStringLiteral("") : *it;
    if (isLegacyArchitecture(context)) {
        it = nativeClassifiers.constFind(context.system);
        if (it != nativeClassifiers.constEnd())
            return it->isNull() ? QStringLiteral("") : *it;
    }
    return {};
}

bool Library::isActive(const RuntimeContext& context) const
{
    if (!rules.isEmpty()) {
        RuleAction verdict = RuleAction::Disallow;
        for (const Rule& rule : rules) {
            const RuleAction result = rule.apply(context);
            if (result != RuleAction::Defer)
                verdict = result;
        }
        if (verdict != RuleAction::Allow)
            return false;
    }
    if (isNative())
        return !compatibleNativeClassifier(context).isNull();
    return true;
}

MavenCoordinate Library::nativeCoordinate(const RuntimeContext& context) const
{
    MavenCoordinate coordinate = name;
    const QString classifier = compatibleNativeClassifier(context);
    coordinate.setClassifier(classifier.isNull() ? QStringLiteral("INVALID") : classifier);
    return coordinate;
}

QString Library::storageSuffix(const RuntimeContext& context) const
{
    if (isNative())
        return nativeCoordinate(context).toPath(filenameOverride);
    return name.toPath(filenameOverride);
}

QString Library::filename(const RuntimeContext& context) const
{
    if (!filenameOverride.isEmpty())
        return MavenCoordinate::isPlainPathPart(filenameOverride) ? filenameOverride : QString();
    if (isNative())
        return nativeCoordinate(context).fileName();
    return name.fileName();
}

QString Library::displayName(const RuntimeContext& context) const
{
    if (!displayNameOverride.isEmpty())
        return displayNameOverride;
    if (!filenameOverride.isEmpty())
        return filenameOverride;
    if (isNative())
        return nativeCoordinate(context).fileName();
    return name.fileName();
}

QString Library::absolutePath(const QString& relative, const QString& overridePath) const
{
    if (relative.isEmpty())
        return {};
    const QString inPrefix = FS::combinePath(storagePrefix(), FS::removeInvalidPathChars(relative));
    if (isLocal() && !overridePath.isEmpty())
        return QFileInfo(FS::combinePath(overridePath, QFileInfo(inPrefix).fileName())).absoluteFilePath();
    const QString root = QDir(storagePrefix()).absolutePath();
    const QString path = QFileInfo(inPrefix).absoluteFilePath();
    if (!path.startsWith(root + u'/'))
        return {};
    return path;
}

void Library::getApplicableFiles(const RuntimeContext& context, QStringList& jar, QStringList& native,
                                 QStringList& native32, QStringList& native64, const QString& overridePath) const
{
    const QString relative = storageSuffix(context);
    auto add = [&](QStringList& list, const QString& storage) {
        const QString path = absolutePath(storage, overridePath);
        if (!path.isEmpty())
            list.append(path);
    };
    if (!isNative()) {
        add(jar, relative);
    } else if (relative.contains(u"${arch}")) {
        add(native32, QString(relative).replace(QStringLiteral("${arch}"), QStringLiteral("32")));
        add(native64, QString(relative).replace(QStringLiteral("${arch}"), QStringLiteral("64")));
    } else {
        add(native, relative);
    }
}

Library::Ptr Library::profileCopy() const
{
    auto copy = Library::Ptr::create();
    copy->name = name;
    copy->repositoryUrl = repositoryUrl;
    copy->hint = hint;
    copy->absoluteUrl = absoluteUrl;
    copy->extractExcludes = extractExcludes;
    copy->nativeClassifiers = nativeClassifiers;
    copy->rules = rules;
    copy->m_storagePrefix = m_storagePrefix;
    copy->mojangDownloads = mojangDownloads;
    copy->filenameOverride = filenameOverride;
    return copy;
}
