#pragma once

#include <QString>

class BaseInstance;
class QWidget;

// After an instance got a new display name: lets its folder follow the name as
// the setting "InstRenamingMode" says, asking the user where it must. Returns
// the new root folder, or empty when the folder keeps its name. The display
// name itself is not changed here.
QString askToUpdateInstanceDirName(BaseInstance* instance, const QString& oldName, const QString& newName,
                                   QWidget* parent);

// True to go on with what verb names ("Renaming", already translated) when no
// other instance links to this one, or when the user agrees.
bool confirmLinkedInstances(const QString& id, QWidget* parent, const QString& verb);
