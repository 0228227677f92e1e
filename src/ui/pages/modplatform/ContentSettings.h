#pragma once

#include "platforms/ModPlatform.h"

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;
class SettingsObject;

namespace ResourceDownload {

// A global setting of the content windows, or fallback when no settings are installed.
QVariant contentSetting(SettingsObject* settings, const QString& key, const QVariant& fallback = {});
void setContentSetting(SettingsObject* settings, const QString& key, const QVariant& value);
// The release types named by "ModUpdateReleaseTypes" (a JSON array of words), in their order.
QList<ModPlatform::IndexedVersionType> preferredReleaseTypes(SettingsObject* settings);
// A box that does not wait: it closes and deletes itself. Outside text stays plain.
void showMessage(QWidget* parent, int icon, const QString& title, const QString& text);

}  // namespace ResourceDownload
