#pragma once

#include "core/Installable.h"

class MinecraftInstance;
class QWidget;

namespace Quorvale {

// How the shell and the instance studio open the feature studio, which is
// built above them: the application installs the studio's opener at start-up.
// Abstract: with none installed the controls that open the studio are disabled.
class FeatureStudioOpener : public Installable<FeatureStudioOpener> {
public:
    virtual ~FeatureStudioOpener();

    // The tool list as the studio window, or as the command palette; returns
    // when it has closed (in palette mode after the chosen tool has run).
    virtual void showFeatureStudio(QWidget* parent, MinecraftInstance* instance, bool palette) = 0;
    // One tool by its catalogue id; returns when its page has closed.
    virtual void runFeature(int tool, QWidget* parent, MinecraftInstance* instance) = 0;

    // Whether an opener is installed.
    static bool available() { return installed() != nullptr; }
};

}  // namespace Quorvale
