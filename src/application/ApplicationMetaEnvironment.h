#pragma once

#include "meta/MetaEnvironment.h"

#include <functional>

class SettingsObject;

// The metadata layer's view of the running program: the two metadata
// settings and the application's one metadata index.
class ApplicationMetaEnvironment : public Meta::MetaEnvironment {
public:
    ApplicationMetaEnvironment(std::function<SettingsObject*()> settings, std::function<Meta::Index*()> index);

    QString metaUrlOverride() const override;
    bool metaRefreshOnLaunch() const override;
    Meta::Index* metadataIndex() override;

private:
    std::function<SettingsObject*()> m_settings;
    std::function<Meta::Index*()> m_index;
};
