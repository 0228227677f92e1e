#pragma once

#include "core/Installable.h"

class QWidget;

// Opens the modal downloads window over parent. The shell's instance tools
// install it; without one the windows that offer it disable their button.
class DownloadCenterOpener : public Installable<DownloadCenterOpener> {
public:
    virtual ~DownloadCenterOpener() = default;
    virtual void open(QWidget* parent) = 0;
};
