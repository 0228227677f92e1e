#pragma once

#include <QObject>
#include <QString>

class BaseInstance;
class SettingsObject;

// A tool that works on one instance, made by its factory.
class BaseExternalTool : public QObject {
    Q_OBJECT
public:
    BaseExternalTool(SettingsObject* settings, BaseInstance* instance, QObject* parent = nullptr);

protected:
    BaseInstance* m_instance = nullptr;
    SettingsObject* globalSettings = nullptr;
};

// Registers a tool kind's settings, checks the installed tool and makes tools.
class BaseExternalToolFactory {
public:
    virtual ~BaseExternalToolFactory();

    virtual QString name() const = 0;
    virtual void registerSettings(SettingsObject* settings) = 0;
    virtual BaseExternalTool* createTool(BaseInstance* instance, QObject* parent = nullptr) = 0;
    // Checks the tool at the configured path.
    virtual bool check(QString* error) = 0;
    virtual bool check(const QString& path, QString* error) = 0;

protected:
    SettingsObject* globalSettings = nullptr;
};

