#pragma once

#include "shell/FeatureStudioOpener.h"

class MinecraftInstance;
class QWidget;

namespace Quorvale {

// Opens one tool of the catalogue by id over parent, for the instance (not
// owned; may be null). Tools that need an instance say so instead; ids
// outside 1..50 open nothing. Returns when the tool's page has closed.
void runFeature(int tool, QWidget* parent, MinecraftInstance* instance);

// The searchable tool list, modally: the studio window, which opens a chosen
// tool over itself and stays, or the command palette, which closes and then
// runs the chosen tool over parent.
void showFeatureStudio(QWidget* parent, MinecraftInstance* instance, bool palette);

namespace Studio {

// The opener the application installs for the shell and the instance studio.
class FeatureStudio final : public FeatureStudioOpener {
public:
    void showFeatureStudio(QWidget* parent, MinecraftInstance* instance, bool palette) override;
    void runFeature(int tool, QWidget* parent, MinecraftInstance* instance) override;
};

}  // namespace Studio

}  // namespace Quorvale
