#pragma once

// The tools' access to an instance's feature store. Reading, whole writes and
// history appends are the instance layer's (readFeatures, writeFeatures,
// appendFeatureHistory), shared with the launch, download and import paths.
#include "instances/FeatureStore.h"

#include <QJsonValue>
#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

// Replaces one top-level key of the instance's store (any JSON value) and
// writes the store. On failure shows "Could not save" over parent. The result
// of the write.
bool setFeature(QWidget* parent, MinecraftInstance* instance, const QString& key, const QJsonValue& value);

}  // namespace Quorvale::Studio
