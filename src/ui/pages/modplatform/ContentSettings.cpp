#include "ui/pages/modplatform/ContentSettings.h"

#include "core/Json.h"
#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"

#include <QMessageBox>

namespace ResourceDownload {

QVariant contentSetting(const QString& key, const QVariant& fallback)
{
    auto* settings = InstanceServices::get()->settings();
    if (!settings || !settings->contains(key))
        return fallback;
    return settings->get(key);
}

void setContentSetting(const QString& key, const QVariant& value)
{
    if (auto* settings = InstanceServices::get()->settings(); settings && settings->contains(key))
        settings->set(key, value);
}

QList<ModPlatform::IndexedVersionType> preferredReleaseTypes()
{
    QList<ModPlatform::IndexedVersionType> types;
    const auto words = stringListFromJsonString(contentSetting(QStringLiteral("ModUpdateReleaseTypes"), QStringLiteral("[]")).toString());
    for (const auto& word : words) {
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
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("contentMessage"));
    box->open();
}

}  // namespace ResourceDownload
