/*
 * Reads and writes the content windows' settings through a SettingsObject that may be null, turns
 * the stored release words into enum values, and opens a plain-text message box. Reads and writes
 * both ask contains() first, so an unknown key yields the fallback on reading and is left alone on
 * writing.
 */
#include "ui/pages/modplatform/ContentSettings.h"

#include "core/Json.h"
#include "core/settings/SettingsObject.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QMessageBox>

namespace ResourceDownload {

QVariant contentSetting(SettingsObject* settings, const QString& key, const QVariant& fallback)
{
    if (!settings || !settings->contains(key))
        return fallback;
    return settings->get(key);
}

void setContentSetting(SettingsObject* settings, const QString& key, const QVariant& value)
{
    if (settings && settings->contains(key))
        settings->set(key, value);
}

QList<ModPlatform::IndexedVersionType> preferredReleaseTypes(SettingsObject* settings)
{
    QList<ModPlatform::IndexedVersionType> types;
    const auto words = stringListFromJsonString(contentSetting(settings, QStringLiteral("ModUpdateReleaseTypes"), QStringLiteral("[]")).toString());
    for (const auto& word : words) {
        // Words match whatever their case. A word that names none of the three types adds nothing,
        // and a repeated word adds its type again.
        for (auto type : { ModPlatform::IndexedVersionType::Release, ModPlatform::IndexedVersionType::Beta,
                           ModPlatform::IndexedVersionType::Alpha }) {
            if (word.compare(ModPlatform::versionTypeName(type), Qt::CaseInsensitive) == 0)
                types.append(type);
        }
    }
    return types;
}

void showMessage(QWidget* parent, int icon, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(static_cast<QMessageBox::Icon>(icon), title, text, QMessageBox::Ok, parent);
    // With Qt's default AutoText, a message that looks like HTML would be rendered as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setObjectName(QStringLiteral("contentMessage"));
    openNotice(box);
}

}  // namespace ResourceDownload
