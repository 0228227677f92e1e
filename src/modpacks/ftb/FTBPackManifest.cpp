/*
 * Turns JSON from the FTB service into the plain records of the header, checking required keys and
 * giving a few optional ones a default. A read function wraps its object in a Reader, chains its
 * calls key by key and returns the Reader's result. Nested objects and list elements get a Reader
 * of their own, whose error is handed up to the outer one. The first error is kept and turns later
 * reads into no-ops, so a chain needs no check after each call.
 */
#include "modpacks/ftb/FTBPackManifest.h"

#include "core/Json.h"
#include "platforms/JsonRead.h"

#include <QJsonArray>

namespace FTB {

namespace {

// Reads one required key into a field; the first failure sticks.
class Reader {
public:
    explicit Reader(const QJsonObject& object) : m_object(object) {}

    // T names the JSON type that must be there, while Field is whatever the record stores. After
    // an earlier error the field is left alone, so the message reported is about the first bad key
    // in chain order.
    template <typename T, typename Field>
    Reader& req(const char* key, Field& field)
    {
        if (!m_error.isNull())
            return *this;
        // A catalogue reads thousands of keys: the error label is built
        // only for a key that fails.
        auto value = PlatformJson::need<T>(m_object, QLatin1StringView(key));
        if (value)
            field = *value;
        else
            m_error = value.error();
        return *this;
    }

    // Cannot fail: a missing or unsuitable value becomes 0. It is still skipped after an error,
    // like the required reads.
    Reader& optInt(const char* key, auto& field)
    {
        if (m_error.isNull())
            field = optionalInt(m_object.value(QString::fromLatin1(key)));
        return *this;
    }

    // Walks a required array of objects; an element joins the list only when
    // it was read completely.
    template <typename Record, typename ReadElement>
    Reader& list(const char* key, QList<Record>& out, ReadElement readElement)
    {
        QJsonArray array;
        // If the key is missing or an error is already set, the array stays empty and the loop
        // does not run.
        req<QJsonArray>(key, array);
        for (const QJsonValue& element : std::as_const(array)) {
            if (!m_error.isNull())
                break;
            auto object = requireObject(element, QStringLiteral("Value"));
            if (!object) {
                m_error = object.error();
                break;
            }
            Record record;
            auto read = readElement(record, *object);
            if (!read) {
                m_error = read.error();
                break;
            }
            // With the third of five elements broken, two records have been added and the error is
            // set.
            out.append(record);
        }
        return *this;
    }

    // readObject works with its own Reader on the inner object, so its error has to be taken over
    // here. The record may be partly filled by then.
    template <typename Record>
    Reader& object(const char* key, Record& record,
                   std::expected<void, QString> (*readObject)(Record&, const QJsonObject&))
    {
        QJsonObject inner;
        req<QJsonObject>(key, inner);
        if (m_error.isNull()) {
            auto read = readObject(record, inner);
            if (!read)
                m_error = read.error();
        }
        return *this;
    }

    bool failed() const { return !m_error.isNull(); }

    std::expected<void, QString> result() const
    {
        if (m_error.isNull())
            return {};
        return std::unexpected(m_error);
    }

    // Accepts whole numbers only: 12 gives 12, while 12.5, the string "12" and a missing key give
    // 0. The fallback of 0.5 is not whole, so a value that is no number fails the comparison too.
    static int optionalInt(const QJsonValue& value)
    {
        const double number = value.toDouble(0.5);
        if (!value.isDouble() || number != double(qint64(number)))
            return 0;
        return value.toInt();
    }

private:
    // A reference, so the object must outlive the Reader. The callers here keep it in a local or a
    // parameter.
    const QJsonObject& m_object;
    // Null means no error. The tests use isNull, not isEmpty, so a message that is empty but not
    // null would still count as a failure.
    QString m_error;
};

// 64-bit fields hold the 32-bit value the service sends, sign-extended.
template <typename Field>
Reader& req64(Reader& reader, const char* key, Field& field)
{
    int value = 0;
    reader.req<int>(key, value);
    // After a failure value is still 0, so the field is written only after a good read. A -5 in
    // the JSON is stored as -5.
    if (!reader.failed())
        field = qint64(value);
    return reader;
}

}  // namespace

std::expected<void, QString> readSpecs(Specs& specs, const QJsonObject& object)
{
    Reader reader(object);
    reader.req<int>("id", specs.id).req<int>("minimum", specs.minimum).req<int>("recommended", specs.recommended);
    return reader.result();
}

std::expected<void, QString> readArt(Art& art, const QJsonObject& object)
{
    Reader reader(object);
    reader.req<int>("id", art.id)
        .req<QString>("url", art.url)
        .req<QString>("type", art.type)
        .req<int>("width", art.width)
        .req<int>("height", art.height)
        .req<bool>("compressed", art.compressed)
        .req<QString>("sha1", art.sha1)
        .optInt("size", art.size);
    req64(reader, "updated", art.updated);
    return reader.result();
}

std::expected<void, QString> readModpack(Modpack& pack, const QJsonObject& object)
{
    Reader reader(object);
    reader.req<int>("id", pack.id).req<QString>("name", pack.name);
    if (reader.failed())
        return reader.result();
    // Only ASCII letters and digits are kept (a pattern match cost more than the rest of the record).
    pack.name.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return !((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'));
    });
    // The name "FTB Skies 2" has become FTBSkies2 by now, which gives ftbskies2.png here.
    pack.safeName = pack.name.toLower() + QStringLiteral(".png");

    reader.req<QString>("synopsis", pack.synopsis)
        .req<QString>("description", pack.description)
        .req<QString>("type", pack.type)
        .req<bool>("featured", pack.featured)
        .req<int>("installs", pack.installs)
        .req<int>("plays", pack.plays);
    req64(reader, "updated", pack.updated);
    // Guarded by hand because this read goes past the Reader's own error check. The key is
    // optional and gives 0 when absent.
    if (!reader.failed())
        pack.refreshed = Reader::optionalInt(object.value(QStringLiteral("refreshed")));

    reader.list("art", pack.art, readArt);
    reader.list("authors", pack.authors, [](Author& author, const QJsonObject& element) {
        Reader inner(element);
        inner.req<int>("id", author.id)
            .req<QString>("name", author.name)
            .req<QString>("type", author.type)
            .req<QString>("website", author.website);
        req64(inner, "updated", author.updated);
        return inner.result();
    });
    reader.list("versions", pack.versions, [](VersionInfo& info, const QJsonObject& element) {
        Reader inner(element);
        inner.req<int>("id", info.id).req<QString>("name", info.name).req<QString>("type", info.type);
        req64(inner, "updated", info.updated);
        inner.object("specs", info.specs, readSpecs);
        return inner.result();
    });
    reader.list("tags", pack.tags, [](Tag& tag, const QJsonObject& element) {
        Reader inner(element);
        inner.req<int>("id", tag.id).req<QString>("name", tag.name);
        return inner.result();
    });
    return reader.result();
}

std::expected<void, QString> readVersion(Version& version, const QJsonObject& object)
{
    Reader reader(object);
    reader.req<int>("id", version.id)
        .req<int>("parent", version.parent)
        .req<QString>("name", version.name)
        .req<QString>("type", version.type)
        .req<int>("installs", version.installs)
        .req<int>("plays", version.plays);
    req64(reader, "updated", version.updated);
    if (!reader.failed())
        version.refreshed = Reader::optionalInt(object.value(QStringLiteral("refreshed")));
    reader.object("specs", version.specs, readSpecs);
    reader.list("targets", version.targets, [](Target& target, const QJsonObject& element) {
        Reader inner(element);
        inner.req<int>("id", target.id)
            .req<QString>("name", target.name)
            .req<QString>("type", target.type)
            .req<QString>("version", target.version);
        req64(inner, "updated", target.updated);
        return inner.result();
    });
    reader.list("files", version.files, [](File& file, const QJsonObject& element) {
        Reader inner(element);
        inner.req<int>("id", file.id)
            .req<QString>("type", file.type)
            .req<QString>("path", file.path)
            .req<QString>("name", file.name)
            .req<QString>("version", file.version);
        // A url that is missing or not a string becomes empty, which the install task takes as the
        // sign to use the CurseForge ids.
        if (!inner.failed())
            file.url = element.value(QStringLiteral("url")).toString();
        inner.req<QString>("sha1", file.sha1)
            .optInt("size", file.size)
            .req<bool>("clientonly", file.clientonly)
            .req<bool>("serveronly", file.serveronly)
            .req<bool>("optional", file.optional);
        req64(inner, "updated", file.updated);
        if (!inner.failed()) {
            // Without a curseforge object both ids become 0. The install task refuses a file id
            // below 1 unless the file has a url or is server-only.
            const QJsonObject ids = element.value(QStringLiteral("curseforge")).toObject();
            file.curseforge.project = Reader::optionalInt(ids.value(QStringLiteral("project")));
            file.curseforge.file = Reader::optionalInt(ids.value(QStringLiteral("file")));
        }
        return inner.result();
    });
    return reader.result();
}

}  // namespace FTB
