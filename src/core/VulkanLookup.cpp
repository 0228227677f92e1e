/*
 * Finds the MangoHud library by reading layer manifests and, for a bare library name, by imitating
 * the dynamic loader's search. findMangoHudLibrary walks the manifest folders in order and passes
 * a relative library path to findLibraryPath. That asks the loader about libraries already in the
 * process first, and only then goes through the search folders on disk, checking ELF headers
 * instead of loading anything. A folder that yields nothing usable is passed over, so an empty
 * result comes only after the last one.
 */
#include "core/VulkanLookup.h"

#include "core/FileSystem.h"
#include "core/Json.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

#include <array>
#include <optional>

#include <dlfcn.h>

namespace {

// --- Manifest folders

// An XDG folder list; unset or empty takes the default. Empty and relative
// entries are dropped, so nothing is looked up against the working folder.
QStringList xdgFolderList(const char* variable, const QString& fallback)
{
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = fallback;
    QStringList folders;
    for (const QString& entry : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry))
            folders.append(entry);
    }
    return folders;
}

QString xdgHomeFolder(const char* variable, const QString& fallback)
{
    // An unset variable reads as an empty string, which is not absolute, so this one test covers
    // unset, empty and relative values.
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : fallback;
}

QStringList layerManifestFolders()
{
    const QString vulkan = QStringLiteral("vulkan");
    const QString implicit = QStringLiteral("implicit_layer.d");
    // The order matters: findMangoHudLibrary stops at the first manifest that leads to a library,
    // so data folders win over configuration folders, and the system's win over the user's within
    // each kind.
    QStringList folders;

    const QString layerPath = qEnvironmentVariable("VK_LAYER_PATH");
    if (!layerPath.isEmpty())
        folders.append(layerPath);
    for (const QString& dir : xdgFolderList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share/:/usr/share/")))
        folders.append(FS::combinePath(dir, vulkan, implicit));
    folders.append(FS::combinePath(
        xdgHomeFolder("XDG_DATA_HOME", FS::combinePath(QDir::homePath(), QStringLiteral(".local"), QStringLiteral("share"))),
        vulkan, implicit));
    folders.append(FS::combinePath(QStringLiteral("/etc"), vulkan, implicit));
    for (const QString& dir : xdgFolderList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        folders.append(FS::combinePath(dir, vulkan, implicit));
    folders.append(FS::combinePath(
        xdgHomeFolder("XDG_CONFIG_HOME", FS::combinePath(QDir::homePath(), QStringLiteral(".config"))), vulkan,
        implicit));
    return folders;
}

// --- Library search on disk

using ElfHeader = std::array<char, 20>;

std::optional<ElfHeader> readElfHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ElfHeader header{};
    // A file shorter than 20 bytes cannot hold the fields compared later and counts as no library.
    if (file.read(header.data(), qint64(header.size())) != qint64(header.size()))
        return std::nullopt;
    // A linker script, a text file that may also carry a .so name, is turned away here.
    if (header[0] != '\x7f' || header[1] != 'E' || header[2] != 'L' || header[3] != 'F')
        return std::nullopt;
    return header;
}

// A shared object the loader would take for this process: ELF of our own class,
// byte order and machine.
bool loadableHere(const QString& path)
{
    // Read once and kept, as the running program's header does not change.
    static const std::optional<ElfHeader> own = readElfHeader(QStringLiteral("/proc/self/exe"));
    if (!QFileInfo(path).isFile())
        return false;
    const auto header = readElfHeader(path);
    // If our own header could not be read there is nothing to compare with, and any ELF file is
    // accepted.
    if (!header || !own)
        return header.has_value();
    // Byte 4 is the class, byte 5 the byte order, bytes 18 and 19 the machine. The machine can be
    // compared as raw bytes because byte 5 must match as well.
    return (*header)[4] == (*own)[4] && (*header)[5] == (*own)[5] && (*header)[18] == (*own)[18] &&
           (*header)[19] == (*own)[19];
}

void readLoaderConfig(const QString& path, QStringList& folders, int depth)
{
    // Ends the recursion when configuration files include each other in a circle.
    if (depth > 8)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    static const QRegularExpression separators(QStringLiteral("[\\s,:]+"));
    const QString base = QFileInfo(path).absolutePath();
    while (!file.atEnd()) {
        QString line = QString::fromLocal8Bit(file.readLine());
        // Without a "#" indexOf gives -1, and left(-1) keeps the whole line.
        line = line.left(line.indexOf(QLatin1Char('#'))).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("hwcap ")))
            continue;
        // The white space after the word keeps a line that merely begins with "include" from being
        // taken for the directive.
        if (line.startsWith(QLatin1String("include")) && line.size() > 7 && line.at(7).isSpace()) {
            for (QString pattern : line.mid(8).split(separators, Qt::SkipEmptyParts)) {
                if (!QDir::isAbsolutePath(pattern))
                    pattern = FS::combinePath(base, pattern);
                const QFileInfo info(pattern);
                const QDir dir(info.path());
                for (const QString& name : dir.entryList({ info.fileName() }, QDir::Files, QDir::Name))
                    readLoaderConfig(dir.filePath(name), folders, depth + 1);
            }
            continue;
        }
        for (QString entry : line.split(separators, Qt::SkipEmptyParts)) {
            // Drops a library type suffix: "/usr/lib=libc6" becomes "/usr/lib".
            entry = entry.section(QLatin1Char('='), 0, 0);
            // A repeated folder keeps its first place, which is the one that decides the search.
            if (QDir::isAbsolutePath(entry) && !folders.contains(entry))
                folders.append(entry);
        }
    }
}

// The folders the loader searches for a bare name, in its order.
QStringList librarySearchFolders()
{
    QStringList folders;
    for (const QString& entry : qEnvironmentVariable("LD_LIBRARY_PATH").split(QRegularExpression(QStringLiteral("[:;]")),
                                                                               Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry))
            folders.append(entry);
    }
    readLoaderConfig(QStringLiteral("/etc/ld.so.conf"), folders, 0);
    // The built-in folders come last, so a folder from the environment or the configuration wins
    // over them.
    const QStringList defaults = sizeof(void*) == 8
                                     ? QStringList{ "/lib64", "/usr/lib64", "/lib", "/usr/lib" }
                                     : QStringList{ "/lib", "/usr/lib" };
    folders.append(defaults);
    return folders;
}

QString dlErrorText()
{
    // dlerror() also clears the pending error, so it is called once and its result kept.
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QString();
}

}  // namespace

QString findLibraryPath(const QString& libraryName)
{
    const QByteArray name = libraryName.toLocal8Bit();
    if (name.isEmpty())
        return {};

    // Already in the process: ask the loader where it came from.
    dlerror();
    // RTLD_NOLOAD gives a handle only for a library that is already loaded. The handle still
    // counts as a reference, hence the dlclose() on both ways out.
    if (void* handle = dlopen(name.constData(), RTLD_LAZY | RTLD_NOLOAD)) {
        std::array<char, 4096> origin{};
        // RTLD_DI_ORIGIN writes only the library's folder, so the name is joined to it below.
        if (dlinfo(handle, RTLD_DI_ORIGIN, origin.data()) == -1) {
            qCritical().noquote() << "dlinfo() failed:" << dlErrorText();
            dlclose(handle);
            return {};
        }
        origin.back() = '\0';
        const QString result = FS::combinePath(QString::fromUtf8(origin.data()), libraryName);
        dlclose(handle);
        return result;
    }

    // Not loaded: find the file the loader would take, without loading it.
    if (libraryName.contains(QLatin1Char('/'))) {
        // A name with a slash is a path to the loader, which then skips the search folders.
        if (loadableHere(libraryName))
            return QFileInfo(libraryName).absoluteFilePath();
    } else {
        for (const QString& folder : librarySearchFolders()) {
            const QString candidate = FS::combinePath(folder, libraryName);
            if (loadableHere(candidate))
                return candidate;
        }
    }
    // Optional libraries are probed at every launch: missing is normal.
    qInfo().noquote() << "dlopen() failed:" << libraryName + QStringLiteral(": no loadable library of that name");
    return {};
}

QString findMangoHudLibrary()
{
    QString architecture = QSysInfo::currentCpuArchitecture();
    if (architecture == QLatin1String("arm64"))
        architecture = QStringLiteral("aarch64");
    const QStringList manifestNames{ QStringLiteral("MangoHud.%1.json").arg(architecture),
                                     QStringLiteral("MangoHud.json") };

    for (const QString& folder : layerManifestFolders()) {
        QString manifest;
        // The manifest for this architecture is preferred to the general one, but only within a
        // folder: a general manifest in an earlier folder still comes first.
        for (const QString& name : manifestNames) {
            const QString candidate = FS::combinePath(folder, name);
            if (QFileInfo::exists(candidate)) {
                manifest = candidate;
                break;
            }
        }
        if (manifest.isEmpty())
            continue;

        const auto object = readJsonObjectFile(manifest, folder);
        if (!object)
            continue;
        // A missing or mistyped key gives an empty object or string along the way, so only the
        // final text needs a test.
        const QString libraryPath =
            object->value(QLatin1String("layer")).toObject().value(QLatin1String("library_path")).toString();
        if (libraryPath.isEmpty())
            continue;
        // An absolute path is returned as the manifest states it, without a look at the disk.
        if (QDir::isAbsolutePath(libraryPath))
            return libraryPath;
        // A library that cannot be found does not end the search; a later folder may hold a
        // manifest that works.
        const QString resolved = findLibraryPath(libraryPath);
        if (!resolved.isEmpty())
            return resolved;
    }
    return {};
}
