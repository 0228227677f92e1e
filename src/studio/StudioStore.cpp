#include "studio/StudioStore.h"

#include "game/MinecraftInstance.h"
#include "studio/StudioKit.h"

#include <QPointer>

namespace Quorvale::Studio {

void setFeature(QWidget* parent, MinecraftInstance* instance, const QString& key, const QJsonValue& value,
                std::function<void(bool)> done)
{
    updateFeature(parent, instance, key, [value](const QJsonObject&) { return value; }, std::move(done));
}

void updateFeature(QWidget* parent, MinecraftInstance* instance, const QString& key,
                   std::function<QJsonValue(const QJsonObject&)> value, std::function<void(bool)> done)
{
    QObject* context = parent ? static_cast<QObject*>(parent) : static_cast<QObject*>(instance);
    updateFeaturesLater(
        instance->instanceRoot(), [key, value = std::move(value)](QJsonObject& store) { store.insert(key, value(store)); },
        context, [parent = QPointer(parent), done = std::move(done)](bool written) {
            if (!written)
                report(parent, QStringLiteral("Could not save"), QStringLiteral("The instance metadata could not be written."));
            if (done)
                done(written);
        });
}

}  // namespace Quorvale::Studio
