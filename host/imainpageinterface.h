#pragma once

#include <QJsonObject>
#include <QString>
#include <QtPlugin>

class QWidget;

// What the host calls on a plugin that contributes a main page.
class IMainPageInterface
{
public:
    virtual ~IMainPageInterface() = default;
    virtual void Release() = 0;
    virtual QWidget* mainPage() = 0;
    virtual void SetStyleSheet(QString styleName) = 0;
    virtual void StartWork() = 0;
    virtual void StopWork() = 0;
    virtual void DoWork(QJsonObject request) { Q_UNUSED(request) }
};

// The interface whose id plugins declare; it adds nothing to IMainPageInterface.
class IMainPageInterfacePro : public IMainPageInterface
{
};

#define IMainPageInterfacePro_iid "Vantor.QVnPlugins.IMainPageInterfacePro"
Q_DECLARE_INTERFACE(IMainPageInterfacePro, IMainPageInterfacePro_iid)
