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

// A tool that runs on its own, detached from any launch. No kind exists yet:
// this is where one plugs in.
class BaseDetachedTool : public BaseExternalTool {
    Q_OBJECT
public:
    using BaseExternalTool::BaseExternalTool;

public slots:
    void run() { runImpl(); }

protected:
    virtual void runImpl() = 0;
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
    // createTool's tool when it is a Tool; otherwise null, the tool deleted.
    template <class Tool>
    Tool* createToolOf(BaseInstance* instance, QObject* parent)
    {
        BaseExternalTool* tool = createTool(instance, parent);
        auto* typed = qobject_cast<Tool*>(tool);
        if (!typed)
            delete tool;
        return typed;
    }

    SettingsObject* globalSettings = nullptr;
};

class BaseDetachedToolFactory : public BaseExternalToolFactory {
public:
    // The factory's tool when it is a detached one; otherwise null, the tool deleted.
    BaseDetachedTool* createDetachedTool(BaseInstance* instance, QObject* parent = nullptr);
};
