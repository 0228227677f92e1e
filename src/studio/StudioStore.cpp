#include "studio/StudioStore.h"

#include "game/MinecraftInstance.h"
#include "studio/StudioKit.h"

namespace Quorvale::Studio {

bool setFeature(QWidget* parent, MinecraftInstance* instance, const QString& key, const QJsonValue& value)
{
    const QString root = instance->instanceRoot();
    QJsonObject store = readFeatures(root);
    store.insert(key, value);
    const bool written = writeFeatures(root, store);
    if (!written)
        report(parent, QStringLiteral("Could not save"), QStringLiteral("The instance metadata could not be written."));
    return written;
}

}  // namespace Quorvale::Studio
