/*
 * Converts component version files between JSON and VersionFile objects and moves them to and from
 * disk. Loading runs from loadVersionFile through versionFileFromJson, which hands library objects
 * to versionLibraryFromJson; saving builds a document with versionFileToJson and writes it with
 * saveVersionFile. Trouble is reported at two levels: malformed data can end the read with an
 * error text, while content that is readable but unusable is recorded as a problem on the
 * VersionFile, which is still returned. loadVersionFile turns the first kind into the second, so
 * its callers look at the problems of the file they get.
 */
#include "meta/VersionFileFormat.h"

#include "core/AtomicSave.h"
#include "core/Json.h"
#include "java/JavaMetadata.h"
#include "meta/GameVersionFormat.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

namespace {

const QString kVersionFileFormatValue = QStringLiteral("Value");

// The functions here belong to no QObject class, so the translation context is given by hand.
// Texts are looked up under "VersionFile"; under another context their translations would not be
// found.
QString tr(const char* text)
{
    return QCoreApplication::translate("VersionFile", text);
}

// A file name override becomes the last element of a path under the libraries
// or jar mod folder, so it must not name another folder.
void checkFilenameOverride(ProblemContainer& problems, const Library& library)
{
    // An empty override means that none is set, so it is not a problem. A bad one is only
    // recorded: the library keeps the name and reading goes on.
    if (!library.filenameOverride.isEmpty() && !MavenCoordinate::isPlainPathPart(library.filenameOverride)) {
        problems.addProblem(ProblemSeverity::Error,
                            tr("Library %1 has the file name %2, which is not a plain file name and cannot be used.")
                                .arg(library.name.serialize(), library.filenameOverride));
    }
}

// Hands the strings to add one at a time, in file order, and stops at the first element that is
// not a string. Those before it have been added by then, so a caller must drop its output on an
// error.
std::expected<void, QString> readStringList(const QJsonValue& value, const std::function<void(const QString&)>& add)
{
    auto array = requireArray(value, kVersionFileFormatValue);
    if (!array)
        return std::unexpected(array.error());
    for (const QJsonValue& element : *array) {
        auto text = requireString(element, kVersionFileFormatValue);
        if (!text)
            return std::unexpected(text.error());
        add(*text);
    }
    return {};
}

// Appends to out rather than replacing it, which lets two keys feed the same list. On an error the
// libraries read before the bad element stay in out.
std::expected<void, QString> readLibraryList(ProblemContainer& problems, const QJsonValue& value,
                                             const QString& filename, QList<Library::Ptr>& out)
{
    auto array = requireArray(value, kVersionFileFormatValue);
    if (!array)
        return std::unexpected(array.error());
    for (const QJsonValue& element : *array) {
        auto object = requireObject(element, kVersionFileFormatValue);
        if (!object)
            return std::unexpected(object.error());
        auto library = versionLibraryFromJson(problems, *object, filename);
        if (!library)
            return std::unexpected(library.error());
        out.append(*library);
    }
    return {};
}

// Keeps the order of the list. Its pointers must not be null, since versionLibraryToJson reads
// through them.
QJsonArray libraryListToJson(const QList<Library::Ptr>& list)
{
    QJsonArray array;
    for (const auto& library : list)
        array.append(versionLibraryToJson(library.get()));
    return array;
}

} // namespace

bool isValidComponentUid(const QString& uid)
{
    // Anchoring makes the pattern cover the whole uid; without it "../a" would pass on its "a". A
    // dot needs a part on both sides, so "net.minecraft" matches while "", ".a" and "a..b" do not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-zA-Z0-9-_]+(?:\\.[a-zA-Z0-9-_]+)*")));
    return pattern.match(uid).hasMatch();
}

// Reads the common library fields first and lays our own keys over them. One of our keys with a
// value that is not a string fails the whole library, whereas an unusable file name only adds a
// problem and the library is still returned.
std::expected<Library::Ptr, QString> versionLibraryFromJson(ProblemContainer& problems, const QJsonObject& libObj,
                                                            const QString& filename)
{
    auto library = libraryFromJson(problems, libObj, filename);
    if (!library)
        return library;
    // Each key is paired with the member it fills, so one loop serves them all. A new string key
    // needs a row here and a matching write in versionLibraryToJson, or it is lost when the file
    // is saved.
    const std::pair<const char*, QString Library::*> keys[] = {
        {"VRK-hint", &Library::hint},
        {"VRK-filename", &Library::filenameOverride},
        {"VRK-displayname", &Library::displayNameOverride},
    };
    for (const auto& [key, field] : keys) {
        const QString keyText = QString::fromLatin1(key);
        if (!libObj.contains(keyText))
            continue;
        auto text = requireString(libObj.value(keyText), kVersionFileFormatValue);
        if (!text)
            return std::unexpected(text.error());
        (*library).get()->*field = *text;
    }
    // Two spellings of the same key are accepted. The first is the one versionLibraryToJson
    // writes, so a file that has only the second changes to the first when it is saved.
    for (const char* key : {"VRK-absoluteUrl", "VRK-absulute_url"}) {
        const QString keyText = QString::fromLatin1(key);
        if (!libObj.contains(keyText))
            continue;
        auto text = requireString(libObj.value(keyText), kVersionFileFormatValue);
        if (!text)
            return std::unexpected(text.error());
        (*library)->absoluteUrl = *text;
        // Without this the second spelling would overwrite the first in a file that has both.
        break;
    }
    // Has to follow the key loop, which is where the override is taken from the JSON.
    checkFilenameOverride(problems, **library);
    return library;
}

// The counterpart of versionLibraryFromJson: the common fields come from libraryToJson and our own
// keys are added to the same object. Empty fields leave no key behind. The library must not be
// null.
QJsonObject versionLibraryToJson(const Library* library)
{
    QJsonObject out = libraryToJson(library);
    writeStringIfNotEmpty(out, QStringLiteral("VRK-absoluteUrl"), library->absoluteUrl);
    writeStringIfNotEmpty(out, QStringLiteral("VRK-hint"), library->hint);
    writeStringIfNotEmpty(out, QStringLiteral("VRK-filename"), library->filenameOverride);
    writeStringIfNotEmpty(out, QStringLiteral("VRK-displayname"), library->displayNameOverride);
    return out;
}

// Builds a library from an entry of "+jarMods", which has a file name but no Maven coordinate. The
// override is not checked here; the caller does that, as it holds the problem list.
std::expected<Library::Ptr, QString> jarModFromJson(const QJsonObject& jarMod, const QString& filename,
                                                    const QString& versionFileName)
{
    if (!jarMod.contains(u"name"))
        return std::unexpected(filename + QStringLiteral(" contains a jarmod that doesn't have a 'name' field"));
    // The coordinate is made up, and the random part keeps two jar mods from sharing one. Reading
    // the same entry twice therefore gives two different coordinates, so they cannot be used to
    // recognise a jar mod across reads.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto library = Library::Ptr::create(QStringLiteral("org.zentrik.jarmods:") + uuid + QStringLiteral(":1"));
    library->filenameOverride = jarMod.value(u"name").toString();
    library->hint = QStringLiteral("local");
    // Without an original name the component's own name is shown, less its suffix: "Foo (jar mod)"
    // becomes "Foo". remove() changes the string in place, hence the copy.
    const QString originalName = jarMod.value(u"originalName").toString();
    if (!originalName.isEmpty())
        library->displayNameOverride = originalName;
    else
        library->displayNameOverride = QString(versionFileName).remove(QStringLiteral(" (jar mod)"));
    return library;
}

namespace {

// The jar mods, mods, libraries, maven files and agents of a version file.
std::expected<void, QString> readLibrariesAndAgents(const QJsonObject& root, const VersionFile::Ptr& out, const QString& filename)
{
    // "jarMods" wins: "+jarMods" is looked at only when the former is absent, so entries of the
    // two are not mixed. Both end up in the same list, which is saved as "jarMods".
    if (root.contains(u"jarMods")) {
        if (auto r = readLibraryList(*out, root.value(u"jarMods"), filename, out->jarMods); !r)
            return std::unexpected(r.error());
    } else if (root.contains(u"+jarMods")) {
        auto array = requireArray(root.value(u"+jarMods"), kVersionFileFormatValue);
        if (!array)
            return std::unexpected(array.error());
        for (const QJsonValue& element : *array) {
            auto object = requireObject(element, kVersionFileFormatValue);
            if (!object)
                return std::unexpected(object.error());
            auto jarMod = jarModFromJson(*object, filename, out->name);
            if (!jarMod)
                return std::unexpected(jarMod.error());
            // versionLibraryFromJson makes this check itself, but jarModFromJson does not, so it
            // is made here.
            checkFilenameOverride(*out, **jarMod);
            out->jarMods.append(*jarMod);
        }
    }

    if (root.contains(u"mods")) {
        if (auto r = readLibraryList(*out, root.value(u"mods"), filename, out->mods); !r)
            return std::unexpected(r.error());
    }

    const bool hasLibraries = root.contains(u"libraries");
    const bool hasAddedLibraries = root.contains(u"+libraries");
    // The warning does not stop the reading. Both lists are appended, "libraries" first: two
    // entries there and one in "+libraries" give three libraries, in that order.
    if (hasLibraries && hasAddedLibraries) {
        out->addProblem(ProblemSeverity::Warning,
                        tr("Version file has both '+libraries' and 'libraries'. This is no longer supported."));
    }
    if (hasLibraries) {
        if (auto r = readLibraryList(*out, root.value(u"libraries"), filename, out->libraries); !r)
            return std::unexpected(r.error());
    }
    if (hasAddedLibraries) {
        if (auto r = readLibraryList(*out, root.value(u"+libraries"), filename, out->libraries); !r)
            return std::unexpected(r.error());
    }

    if (root.contains(u"mavenFiles")) {
        if (auto r = readLibraryList(*out, root.value(u"mavenFiles"), filename, out->mavenFiles); !r)
            return std::unexpected(r.error());
    }

    if (root.contains(u"+agents")) {
        auto array = requireArray(root.value(u"+agents"), kVersionFileFormatValue);
        if (!array)
            return std::unexpected(array.error());
        for (const QJsonValue& element : *array) {
            auto object = requireObject(element, kVersionFileFormatValue);
            if (!object)
                return std::unexpected(object.error());
            // An agent is a library object with an "argument" key beside the library's own keys,
            // so the same object is read twice, once for each half.
            auto library = versionLibraryFromJson(*out, *object, filename);
            if (!library)
                return std::unexpected(library.error());
            Agent agent{*library, {}};
            if (object->contains(u"argument")) {
                auto argument = requireString(object->value(u"argument"), kVersionFileFormatValue);
                if (!argument)
                    return std::unexpected(argument.error());
                agent.argument = *argument;
            }
            out->agents.append(agent);
        }
    }
    return {};
}

}  // namespace

// Fills a new VersionFile key by key. An error return discards it together with the problems
// gathered so far, so a finding that should leave the file usable has to go through addProblem
// instead. Several steps depend on earlier ones, so keep their order.
std::expected<VersionFile::Ptr, QString> versionFileFromJson(const QJsonDocument& document, const QString& filename,
                                                             bool requireOrder)
{
    if (document.isEmpty() || document.isNull())
        return std::unexpected(filename + QStringLiteral(" is empty or null"));
    // object() gives an empty object for a document that holds an array, which would then read as
    // a file without keys.
    if (!document.isObject())
        return std::unexpected(filename + QStringLiteral(" is not an object"));
    const QJsonObject root = document.object();

    if (auto format = Meta::parseFormatVersion(root, false); !format)
        return std::unexpected(format.error());

    auto out = VersionFile::Ptr::create();
    // A missing order is only logged and stays 0, while one that is not an integer fails the file.
    // When the caller does not ask for an order, the key is not looked at here.
    if (requireOrder) {
        if (root.contains(u"order")) {
            auto order = requireInteger(root.value(u"order"), kVersionFileFormatValue);
            if (!order)
                return std::unexpected(order.error());
            out->order = *order;
        } else {
            qCritical() << filename << "doesn't contain an order field";
        }
    }

    out->name = root.value(u"name").toString();
    // "fileId" counts only when there is no "uid" key at all; an empty "uid" does not fall back to
    // it. A value that is not a string becomes empty, which the check below reports, as it does
    // when both keys are absent.
    out->uid = root.contains(u"uid") ? root.value(u"uid").toString() : root.value(u"fileId").toString();
    if (!isValidComponentUid(out->uid)) {
        qCritical() << "The component's 'uid' contains illegal characters! UID:" << out->uid;
        out->addProblem(ProblemSeverity::Error,
                        tr("The component's 'uid' contains illegal characters! This can cause security issues."));
    }
    out->version = root.value(u"version").toString();

    // Has to come before the main jar is worked out: that step reads minecraftVersion and
    // downloads, which nothing else in this function sets.
    if (auto read = readVersionProperties(root, out.get()); !read)
        return std::unexpected(read.error());

    if (root.contains(u"appletClass")) {
        auto applet = requireString(root.value(u"appletClass"), kVersionFileFormatValue);
        if (!applet)
            return std::unexpected(applet.error());
        out->appletClass = *applet;
    }

    if (root.contains(u"+tweakers")) {
        if (auto r = readStringList(root.value(u"+tweakers"), [&](const QString& s) { out->addedTweakers.append(s); }); !r)
            return std::unexpected(r.error());
    }
    // Traits go into a set, so a repeated one counts once and their order is not kept. Tweakers
    // and JVM arguments are appended to lists, which keep both order and repeats.
    if (root.contains(u"+traits")) {
        if (auto r = readStringList(root.value(u"+traits"), [&](const QString& s) { out->traits.insert(s); }); !r)
            return std::unexpected(r.error());
    }
    if (root.contains(u"+jvmArgs")) {
        if (auto r = readStringList(root.value(u"+jvmArgs"), [&](const QString& s) { out->addedJvmArguments.append(s); });
            !r)
            return std::unexpected(r.error());
    }

    // Needs the name set above, which serves as the display name of "+jarMods" entries without an
    // original name.
    if (auto r = readLibrariesAndAgents(root, out, filename); !r)
        return std::unexpected(r.error());

    // An explicit main jar wins. Otherwise one is derived from the game version, so "1.20.1" gives
    // "com.mojang:minecraft:1.20.1:client". With neither, mainJar stays null, and readers of the
    // field must expect that.
    if (root.contains(u"mainJar")) {
        auto object = requireKey<QJsonObject>(root, QStringLiteral("mainJar"));
        if (!object)
            return std::unexpected(object.error());
        auto library = versionLibraryFromJson(*out, *object, filename);
        if (!library)
            return std::unexpected(library.error());
        out->mainJar = *library;
    } else if (!out->minecraftVersion.isEmpty()) {
        auto jar = Library::Ptr::create(QStringLiteral("com.mojang:minecraft:%1:client").arg(out->minecraftVersion));
        // constFind leaves the map as it is, whereas operator[] would add a null "client" entry to
        // downloads when there is none.
        const auto client = out->downloads.constFind(QStringLiteral("client"));
        if (client != out->downloads.constEnd()) {
            jar->mojangDownloads = MojangLibraryDownloadInfo::Ptr::create();
            jar->mojangDownloads->artifact = *client;
        } else {
            // The jar is still set as the main jar below, but without a download; the recorded
            // error tells the user why.
            out->addProblem(ProblemSeverity::Error,
                            tr("URL for the main jar could not be determined - Mojang removed the server that we used "
                               "as fallback."));
        }
        out->mainJar = jar;
    }

    // The listed requirements must be in the set before the one from "mcVersion" is offered. If
    // "requires" asks for net.minecraft 1.19 and "mcVersion" says 1.20, the entry with 1.19 stays.
    if (auto r = Meta::parseRequires(root, &out->requirements, QStringLiteral("requires")); !r)
        return std::unexpected(r.error());
    const QString mcVersion = root.value(u"mcVersion").toString();
    if (!mcVersion.isEmpty()) {
        // A set keyed by uid: an existing requirement on the game is kept.
        out->requirements.insert(Meta::Require{QStringLiteral("net.minecraft"), mcVersion, {}});
    }
    if (auto r = Meta::parseRequires(root, &out->conflicts, QStringLiteral("conflicts")); !r)
        return std::unexpected(r.error());

    if (root.contains(u"volatile")) {
        auto isVolatile = requireKey<bool>(root, QStringLiteral("volatile"));
        if (!isVolatile)
            return std::unexpected(isVolatile.error());
        out->isVolatile = *isVolatile;
    }

    if (root.contains(u"runtimes")) {
        // toArray() gives an empty array for any other kind of value, so such a "runtimes" key
        // adds nothing. An entry that parseJavaMeta rejects, however, fails the whole file.
        for (const QJsonValue& element : root.value(u"runtimes").toArray()) {
            auto runtime = Java::parseJavaMeta(element.toObject());
            if (!runtime)
                return std::unexpected(runtime.error());
            out->runtimes.append(*runtime);
        }
    }

    // Each of these keys found adds its own error, and the file is still returned with everything
    // else filled in. A file with "tweakers" and "-libraries" comes back with two.
    for (const char* key : {"tweakers", "-libraries", "-tweakers", "-minecraftArguments", "+minecraftArguments"}) {
        const QString keyText = QString::fromLatin1(key);
        if (root.contains(keyText)) {
            out->addProblem(ProblemSeverity::Error,
                            tr("Version file contains unsupported element '%1'").arg(keyText));
        }
    }
    return out;
}

// Writes one spelling for each key, whichever one was read: a uid taken from "fileId" is saved as
// "uid", and libraries from "+libraries" go under "libraries". Empty values are left out. Problems
// are not written by this function; reading the file again finds them anew.
QJsonDocument versionFileToJson(const VersionFile::Ptr& file)
{
    QJsonObject root;
    writeStringIfNotEmpty(root, QStringLiteral("name"), file->name);
    writeStringIfNotEmpty(root, QStringLiteral("uid"), file->uid);
    writeStringIfNotEmpty(root, QStringLiteral("version"), file->version);
    Meta::serializeFormatVersion(root, 1);
    writeVersionProperties(file.get(), root);
    // This includes a main jar derived from the game version. Once saved, it is an explicit
    // "mainJar", and the next read takes it from there instead of deriving it.
    if (file->mainJar)
        root.insert(u"mainJar", versionLibraryToJson(file->mainJar.get()));
    writeStringIfNotEmpty(root, QStringLiteral("appletClass"), file->appletClass);
    writeStringListIfNotEmpty(root, QStringLiteral("+tweakers"), file->addedTweakers);
    // A QSet has no fixed iteration order, so the same traits can be written in a different order
    // from one run to the next.
    writeStringListIfNotEmpty(root, QStringLiteral("+traits"), QStringList(file->traits.cbegin(), file->traits.cend()));
    writeStringListIfNotEmpty(root, QStringLiteral("+jvmArgs"), file->addedJvmArguments);
    if (!file->agents.isEmpty()) {
        QJsonArray agents;
        for (const Agent& agent : file->agents) {
            QJsonObject object = versionLibraryToJson(agent.library.get());
            writeStringIfNotEmpty(object, QStringLiteral("argument"), agent.argument);
            agents.append(object);
        }
        root.insert(u"+agents", agents);
    }
    if (!file->libraries.isEmpty())
        root.insert(u"libraries", libraryListToJson(file->libraries));
    if (!file->mavenFiles.isEmpty())
        root.insert(u"mavenFiles", libraryListToJson(file->mavenFiles));
    if (!file->jarMods.isEmpty())
        root.insert(u"jarMods", libraryListToJson(file->jarMods));
    if (!file->mods.isEmpty())
        root.insert(u"mods", libraryListToJson(file->mods));
    // A requirement that came from "mcVersion" is part of this set by now and is passed on with
    // the others, so the old key is not needed.
    Meta::serializeRequires(root, &file->requirements, QStringLiteral("requires"));
    Meta::serializeRequires(root, &file->conflicts, QStringLiteral("conflicts"));
    // Left out when false, which is what a missing key means to the reader.
    if (file->isVolatile)
        root.insert(u"volatile", true);
    return QJsonDocument(root);
}

// The id serves as both uid and name, so the entry can still be told apart from others; the
// remaining fields keep their defaults. Callers notice the failure by the recorded problem, as the
// pointer is not null.
VersionFile::Ptr createErrorVersionFile(const QString& fileId, const QString& error)
{
    auto file = VersionFile::Ptr::create();
    file->uid = fileId;
    file->name = fileId;
    file->addProblem(ProblemSeverity::Error, error);
    return file;
}

VersionFile::Ptr loadVersionFile(const QFileInfo& fileInfo, bool requireOrder)
{
    const QString path = fileInfo.absoluteFilePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // completeBaseName() cuts only the last suffix, so "net.minecraft.json" gives
        // "net.minecraft"; baseName() would give just "net".
        return createErrorVersionFile(fileInfo.completeBaseName(),
                                      tr("Unable to open the version file %1: %2.")
                                          .arg(fileInfo.fileName(), file.errorString()));
    }
    const QByteArray data = file.readAll();
    file.close();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        int line = 1;
        int column = 0;
        // Keeps the loop inside the data should the offset lie past its end.
        const qsizetype end = std::min<qsizetype>(parseError.offset, data.size());
        for (qsizetype i = 0; i < end; ++i) {
            if (data.at(i) == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
        return createErrorVersionFile(fileInfo.completeBaseName(),
                                      tr("Unable to process the version file %1: %2 at line %3 column %4.")
                                          .arg(fileInfo.fileName(), parseError.errorString())
                                          .arg(line)
                                          .arg(column));
    }

    auto read = versionFileFromJson(document, path, requireOrder);
    if (!read)
        return createErrorVersionFile(fileInfo.completeBaseName(), read.error());
    return *read;
}

// The reason for a failure goes to the log only; the caller learns no more than that the file was
// not saved.
bool saveVersionFile(const QJsonDocument& document, const QString& path)
{
    const auto saved = FS::saveFile(path, document.toJson(QJsonDocument::Indented));
    if (!saved)
        qWarning().noquote() << saved.error();
    return saved.has_value();
}
