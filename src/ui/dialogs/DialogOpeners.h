#pragma once

#include "ui/news/NewsEntry.h"

#include <QList>

#include <functional>

struct UiServices;
class WindowOpeners;

// Fills the export, news and about entries of openers with this folder's
// dialogs. The news dialog shows what newsEntries gives when it opens; each
// dialog gets what services gives when it opens.
void fillDialogOpeners(WindowOpeners& openers, std::function<UiServices()> services,
                       std::function<QList<NewsEntryPtr>()> newsEntries);
