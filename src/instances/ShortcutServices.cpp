#include "instances/ShortcutServices.h"

#include "core/Sandbox.h"

#include <QCoreApplication>
#include <QDebug>

ShortcutServices::~ShortcutServices() = default;

QString ShortcutServices::programPath() const
{
    return QCoreApplication::applicationFilePath();
}

QString ShortcutServices::appImage() const
{
    return qEnvironmentVariable("APPIMAGE");
}

bool ShortcutServices::isFlatpak() const
{
    return ::isFlatpak();
}

void ShortcutServices::critical(QWidget*, const QString& text)
{
    qCritical().noquote() << "Create Shortcut:" << text;
}

void ShortcutServices::information(QWidget*, const QString& text)
{
    qInfo().noquote() << "Create Shortcut:" << text;
}

void ShortcutServices::chooseSavePath(QWidget*, const QString&, const QString&, const QString&, QObject*,
                                      std::function<void(const QString& path)> answer)
{
    answer(QString());
}
