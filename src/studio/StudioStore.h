#pragma once

// The tools' access to an instance's feature store. Reading, changes and
// history appends are the instance layer's (readFeatures, updateFeaturesLater,
// appendFeatureHistoryLater), shared with the launch, download and import paths.
#include "instances/FeatureStore.h"

#include <QJsonValue>
#include <QString>

#include <functional>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

// Replaces one top-level key of the instance's store (any JSON value) and
// writes the store, on the worker pool after the changes asked before. On
// failure shows "Could not save" over parent. done then gets the result of
// the write, never once parent (without one, the instance) is gone.
void setFeature(QWidget* parent, MinecraftInstance* instance, const QString& key, const QJsonValue& value,
                std::function<void(bool)> done = {});

// setFeature with the key's new value made from the store as it is when the
// change runs, so no other change made meanwhile is lost.
void updateFeature(QWidget* parent, MinecraftInstance* instance, const QString& key,
                   std::function<QJsonValue(const QJsonObject&)> value, std::function<void(bool)> done = {});

}  // namespace Quorvale::Studio
