/*
 * Converts an account record to and from its JSON entry in the accounts file and answers simple
 * questions about it. saveState and resumeStateFromV3 are a pair: the token and profile helpers
 * above them write and read the same keys, so a key changed on one side must change on the other.
 * The account state, last error and error code are not written; the state is worked out again on
 * load from the account type and the refreshRefused flag.
 */
#include "auth/AccountData.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QUuid>

namespace {

// Unset fields are left out instead of written as empty values, so an empty token becomes {} and
// reads back as an empty token.
QJsonObject tokenToJson(const Token& t)
{
    QJsonObject out;
    if (t.issueInstant.isValid())
        out["iat"] = t.issueInstant.toSecsSinceEpoch();
    if (t.notAfter.isValid())
        out["exp"] = t.notAfter.toSecsSinceEpoch();
    if (!t.token.isEmpty())
        out["token"] = t.token;
    if (!t.refresh_token.isEmpty())
        out["refresh_token"] = t.refresh_token;
    if (!t.extra.isEmpty())
        out["extra"] = QJsonObject::fromVariantMap(t.extra);
    return out;
}

// Missing keys leave the times invalid and the strings empty. Times are whole seconds since the
// epoch, read back as UTC; fractions of a second are lost in saving.
Token tokenFromJson(const QJsonObject& o)
{
    Token t;
    if (o.contains("iat"))
        t.issueInstant = QDateTime::fromSecsSinceEpoch(o["iat"].toInteger(), Qt::UTC);
    if (o.contains("exp"))
        t.notAfter = QDateTime::fromSecsSinceEpoch(o["exp"].toInteger(), Qt::UTC);
    t.token = o["token"].toString();
    t.refresh_token = o["refresh_token"].toString();
    t.extra = o["extra"].toObject().toVariantMap();
    return t;
}

QJsonObject profileToJson(const MinecraftProfile& p)
{
    QJsonObject out;
    out["id"] = p.id;
    out["name"] = p.name;
    // A skin with neither id nor url is not written, even if it has image bytes.
    if (!p.skin.id.isEmpty() || !p.skin.url.isEmpty()) {
        QJsonObject skin;
        skin["id"] = p.skin.id;
        skin["url"] = p.skin.url;
        skin["variant"] = p.skin.variant;
        // JSON has no binary type, so the image bytes travel as base64 text.
        if (!p.skin.data.isEmpty())
            skin["data"] = QString::fromLatin1(p.skin.data.toBase64());
        out["skin"] = skin;
    }
    QJsonArray capes;
    for (const Cape& c : p.capes) {
        QJsonObject cape;
        cape["id"] = c.id;
        cape["url"] = c.url;
        cape["alias"] = c.alias;
        if (!c.data.isEmpty())
            cape["data"] = QString::fromLatin1(c.data.toBase64());
        capes.append(cape);
    }
    out["capes"] = capes;
    if (!p.currentCape.isEmpty())
        out["currentCape"] = p.currentCape;
    return out;
}

MinecraftProfile profileFromJson(const QJsonObject& o)
{
    MinecraftProfile p;
    p.id = o["id"].toString();
    p.name = o["name"].toString();
    const QJsonObject skin = o["skin"].toObject();
    p.skin.id = skin["id"].toString();
    p.skin.url = skin["url"].toString();
    p.skin.variant = skin["variant"].toString();
    p.skin.data = QByteArray::fromBase64(skin["data"].toString().toLatin1());
    for (const QJsonValue& v : o["capes"].toArray()) {
        const QJsonObject c = v.toObject();
        Cape cape;
        cape.id = c["id"].toString();
        cape.url = c["url"].toString();
        cape.alias = c["alias"].toString();
        cape.data = QByteArray::fromBase64(c["data"].toString().toLatin1());
        // Capes are keyed by id, so one without an id is dropped, and of two with the same id the
        // later one stays.
        if (!cape.id.isEmpty())
            p.capes.insert(cape.id, cape);
    }
    p.currentCape = o["currentCape"].toString();
    // Keeps the rule that currentCape is either empty or a key of capes, so that a loaded profile
    // does not point to a cape it lacks.
    if (!p.capes.contains(p.currentCape))
        p.currentCape.clear();
    return p;
}

}  // namespace

// With now 12:00:00 and a margin of 60, a token ending at 12:00:30 or at exactly 12:01:00 counts
// as expiring, one ending at 12:01:01 does not.
bool Token::expiresWithin(qint64 marginSeconds, const QDateTime& now) const
{
    if (token.isEmpty())
        return true;
    // A token without a known end is taken as lasting.
    if (!notAfter.isValid())
        return false;
    return notAfter <= now.addSecs(marginSeconds);
}

QString uuidToHexId(const QUuid& uuid)
{
    return uuid.toString(QUuid::Id128);
}

QString AccountData::profileId() const
{
    return minecraftProfile.id;
}

QString AccountData::profileName() const
{
    // The placeholder is for display and depends on the language; code that compares names must
    // read minecraftProfile.name.
    if (minecraftProfile.name.isEmpty())
        return QCoreApplication::translate("AccountData", "No Minecraft profile");
    return minecraftProfile.name;
}

QString AccountData::accessToken() const
{
    return yggdrasilToken.token;
}

QString AccountData::userType() const
{
    switch (type) {
        case AccountType::MSA:
            return QStringLiteral("msa");
        case AccountType::Offline:
            return QStringLiteral("offline");
    }
    return QStringLiteral("unknown");
}

QString AccountData::accountDisplayString() const
{
    return profileName();
}

QString AccountData::typeString() const
{
    switch (type) {
        case AccountType::MSA:
            return QStringLiteral("MSA");
        case AccountType::Offline:
            return QStringLiteral("Offline");
    }
    return QStringLiteral("Unknown");
}

QJsonObject AccountData::saveState() const
{
    QJsonObject out;
    // Stored untranslated, because resumeStateFromV3 compares these exact strings and refuses an
    // entry with another type.
    out["type"] = typeString();
    out["internalId"] = internalId;
    if (type == AccountType::MSA) {
        out["msaClientId"] = msaClientID;
        out["msa"] = tokenToJson(msaToken);
        out["utoken"] = tokenToJson(userToken);
        out["xrp-mc"] = tokenToJson(xboxApiToken);
        if (refreshRefused)
            out["refreshRefused"] = true;
    }
    out["ygg"] = tokenToJson(yggdrasilToken);
    out["profile"] = profileToJson(minecraftProfile);
    QJsonObject entitlement;
    entitlement["ownsMinecraft"] = minecraftEntitlement.ownsMinecraft;
    entitlement["canPlayMinecraft"] = minecraftEntitlement.canPlayMinecraft;
    out["entitlement"] = entitlement;
    return out;
}

bool AccountData::resumeStateFromV3(const QJsonObject& data)
{
    const QString typeText = data["type"].toString();
    // The type is settled before other fields are touched, so a refused entry leaves the record
    // unchanged.
    if (typeText == QLatin1String("MSA"))
        type = AccountType::MSA;
    else if (typeText == QLatin1String("Offline"))
        type = AccountType::Offline;
    else
        return false;

    internalId = data["internalId"].toString();
    // An entry without an id gets a fresh one, as the refresh queue of the account list finds
    // accounts by it.
    if (internalId.isEmpty())
        internalId = uuidToHexId(QUuid::createUuid());
    if (type == AccountType::MSA) {
        msaClientID = data["msaClientId"].toString();
        msaToken = tokenFromJson(data["msa"].toObject());
        userToken = tokenFromJson(data["utoken"].toObject());
        xboxApiToken = tokenFromJson(data["xrp-mc"].toObject());
        refreshRefused = data["refreshRefused"].toBool();
    }
    yggdrasilToken = tokenFromJson(data["ygg"].toObject());
    minecraftProfile = profileFromJson(data["profile"].toObject());
    const QJsonObject entitlement = data["entitlement"].toObject();
    minecraftEntitlement.ownsMinecraft = entitlement["ownsMinecraft"].toBool();
    minecraftEntitlement.canPlayMinecraft = entitlement["canPlayMinecraft"].toBool();
    if (type == AccountType::Offline) {
        // Offline accounts sign in without network; they are always usable.
        yggdrasilToken.token = QStringLiteral("0");
        accountState = AccountState::Ready;
    } else {
        // A refusal noted in an earlier run makes the account start as Expired; otherwise its
        // tokens count as not yet checked.
        accountState = refreshRefused ? AccountState::Expired : AccountState::Unchecked;
    }
    return true;
}
