#pragma once

#include "shell/FeatureStudioOpener.h"
#include "studio/StudioContext.h"

#include <functional>

class MinecraftInstance;
class QWidget;

namespace Quorvale {

// Opens one tool of the catalogue by id over parent, for the instance (not
// owned; may be null). Tools that need an instance say so instead; ids
// outside 1..50 open nothing. Returns once the tool has opened its page or
// started its work; nothing waits for it.
void runFeature(const Studio::StudioContext& services, int tool, QWidget* parent, MinecraftInstance* instance);

// The searchable tool list, opened without waiting: the studio window, which opens a chosen
// tool over itself and stays, or the command palette, which closes and then
// runs the chosen tool over parent.
void showFeatureStudio(const Studio::StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool palette);

namespace Studio {

// The opener the application installs for the shell and the instance studio;
// each opening takes the tool pages' services from services.
class FeatureStudio final : public FeatureStudioOpener {
public:
    explicit FeatureStudio(std::function<StudioContext()> services) : m_services(std::move(services)) {}

    void showFeatureStudio(QWidget* parent, MinecraftInstance* instance, bool palette) override;
    void runFeature(int tool, QWidget* parent, MinecraftInstance* instance) override;

private:
    std::function<StudioContext()> m_services;
};

}  // namespace Studio

}  // namespace Quorvale
