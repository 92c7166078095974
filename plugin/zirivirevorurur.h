/*
 * Declares the plugin object the host loads through Qt's plugin metadata and the
 * IMainPageInterfacePro interface; it holds the main page, created on first use, and a style name
 * shared by all instances.
 */
#pragma once

#include <imainpageinterface.h>

#include <QJsonObject>
#include <QObject>
#include <QStringList>

class CMainPage;

// The object the host creates from the plugin library; everything else is reached from here.
class CZIRiviRevorurur : public QObject, public IMainPageInterfacePro
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Vantor.QVnPlugins.IMainPageInterfacePro" FILE "zirivirevorurur.json")
    Q_INTERFACES(IMainPageInterfacePro)

public:
    CZIRiviRevorurur();
    ~CZIRiviRevorurur() override;

    // These room and user checks only forward to the main page.
    virtual bool IsRoomCfged(QString roomWxid);
    virtual void ShowRoomCfgPage(QString roomWxid);
    virtual bool IsUserCfged(QString userWxid);
    virtual void ShowUserCfgPage(QString userWxid);

    void Release() override;
    QWidget* mainPage() override;
    void SetStyleSheet(QString styleName) override;
    void StartWork() override;
    void StopWork() override;
    void DoWork(QJsonObject request) override;

    // Static so the sheet can be built from the stored style name without an instance.
    static QString StyleSheet();

private:
    void DealRoomIsCfged(const QStringList& roomWxids);
    CMainPage* Page();

    // Freed by Release, not by the destructor.
    CMainPage* m_mainPage = nullptr;
    static QString m_styleName;
};
