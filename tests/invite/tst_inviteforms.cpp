// The default command and encouragement dialogs: what they load, what they store and upload,
// the delay that spreads to the groups following the default, and the restore with its tip
// when the server refuses (a capturing loopback server) or cannot be reached. Also the
// per-group dialog's load and save, and the block list after a refused upload.

#include "eventwait.h"
#include "../server/capturingserver.h"
#include "testworld.h"

#include "active/activelogicmgr.h"
#include "config/plugincfgmgr.h"
#include "invite/formcommand.h"
#include "invite/formencourage.h"
#include "invite/invitelogicmgr.h"
#include "config/inviteroomset.h"
#include "invite/inviteroomsetdialog.h"
#include "invite/invitewidgetcommand.h"
#include "invite/invitewidgetencourage.h"
#include "invite/roomblockusercfgdlg.h"
#include "plugin/zirivirevorurur.h"
#include "server/logicmgr.h"
#include "server/statistichttpmgr.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <animatedtextedit.h>
#include <hostlog.h>
#include <messagebox.h>
#include <userlistmodel.h>

namespace {
const QString kA = testworld::kRoomA;
const QString kB = testworld::kRoomB;
const QString kC = testworld::kRoomC;
// Tip text expected on the dialog itself in refusedUploadRestores, both when the server answers
// with an error code and when it cannot be reached.
const QString kFailTip = QStringLiteral("设置模块功能参数时失败，请检查网络");
// Upper bound in milliseconds for each wait in Settled; a wait that runs out makes Settled return
// false, so the surrounding QVERIFY fails instead of hanging.
constexpr int kWaitMs = 20000;

// Polls until the statistic HTTP manager has no pending requests. It is called in init and after
// each save, so uploads from one test finish before the next test resets the server's request log
// and installs its own responder.
bool Settled()
{
    return eventwait::For([]() { return CStatisticHttpMgr::Instance()->PendingCount() == 0; }, kWaitMs);
}

// Collects, in log order, the text of every host-log tip of tipKind 1 attached to exactly this
// widget. The log is only cleared in init, so tips add up within a test; commandInvalidStaysOpen
// expects two entries after two rejected clicks.
QStringList TipsOn(const QWidget* widget)
{
    QStringList texts;
    for (const CHostLog::Entry& entry : CHostLog::Entries())
        if (entry.kind == CHostLog::Tip && entry.widget == widget && entry.tipKind == 1)
            texts.append(entry.text);
    return texts;
}

// Returns the first check box whose text equals the label exactly, or nullptr if none does.
// Callers use the result without a null check, so each label they pass must exist in the dialog.
QCheckBox* BoxLabelled(const QWidget& dlg, const QString& label)
{
    for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
        if (box->text() == label)
            return box;
    return nullptr;
}

// The config manager's default room set. Tests change its fields in place, and init overwrites it
// with a fresh default set before each test.
CInviteRoomSet* Def()
{
    return CPluginCfgMgr::Instance()->GetDefaultRoomSet();
}

QString ScreenshotDir()
{
    // Falls back to the working directory when ZSTAT_BUILD_DIR is not set; mkpath also creates any
    // missing parent directories, and its result is not checked.
    const QString dir = qEnvironmentVariable("ZSTAT_BUILD_DIR", QStringLiteral(".")) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return dir;
}
} // namespace

// Qt Test runs initTestCase once, then init before each test function (and before each data row).
// The members below are shared across all tests.
class TestInviteForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void layout();
    void commandOpensWithDefault_data();
    void commandOpensWithDefault();
    void commandSave_data();
    void commandSave();
    void commandInvalidStaysOpen();
    void encourageSaveSpreadsDelay();
    void encourageEmptyStaysOpen();
    void refusedUploadRestores_data();
    void refusedUploadRestores();
    void roomDialogOpensWithWhatTheGroupFollows_data();
    void roomDialogOpensWithWhatTheGroupFollows();
    void roomDialogKeepsTypedCommand();
    void refusedBlockListRestoresBlockModel();
    void screenshots_data();
    void screenshots();

private:
    QJsonObject UploadedDefault() const;

    // Used as VANTOR_HOME for the whole run.
    QTemporaryDir m_home;
    // Loopback server that records every request and answers through the responder that init
    // installs.
    CapturingServer m_server;
    // Zero lets /config/set get the default response. Any other value makes the responder answer
    // that path with this errcode and the message "refused". Reset to zero in init.
    int m_cfgSetCode = 0;
};

void TestInviteForms::initTestCase()
{
    // VANTOR_HOME must be set before testworld::Setup. The server must be listening before its
    // base URL can be put into VANTOR_STAT_URL.
    QVERIFY(m_home.isValid());
    qputenv("VANTOR_HOME", m_home.path().toUtf8());
    testworld::Setup(m_home);
    QVERIFY(m_server.listen());
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    qputenv("VANTOR_STAT_TOKEN", "token");
}

void TestInviteForms::init()
{
    // Waits for the previous test's uploads before reset() clears the recorded requests.
    QVERIFY(Settled());
    // Restores the server URL, since refusedUploadRestores points it at an address where this
    // server is not listening.
    qputenv("VANTOR_STAT_URL", m_server.baseUrl().toUtf8());
    m_server.reset();
    m_cfgSetCode = 0;
    // The lambda reads m_cfgSetCode when each request arrives, so a test can set the code after
    // init. Other paths, and /config/set while the code is zero, get a default Response.
    m_server.setResponder([this](const CapturingServer::Request& request, int) {
        CapturingServer::Response response;
        if (request.path() == QLatin1String("/config/set") && m_cfgSetCode != 0)
            response.body = QByteArrayLiteral("{\"errcode\":") + QByteArray::number(m_cfgSetCode)
                            + QByteArrayLiteral(",\"message\":\"refused\"}");
        return response;
    });
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->ResetForNewUser();
    for (const QString& room : cfg->InviteRoomList())
        cfg->RemoveInviteRoom(room);
    // A new default set with a 5-second delay. encourageSaveSpreadsDelay expects the dialog to
    // open showing this 5.
    CInviteRoomSet fresh;
    fresh.SetDefaultSet(true);
    fresh.encourage_delay_seconds = 5;
    *Def() = fresh;
    // Ensures TipsOn and CHostLog::Texts see only entries from the current test.
    CHostLog::ClearMemory();
}

void TestInviteForms::cleanupTestCase()
{
    // Lets outstanding uploads finish before the singletons are destroyed in this order.
    QVERIFY(Settled());
    CLogicMgr::DestroyInstance();
    CActiveLogicMgr::DestroyInstance();
    CInviteLogicMgr::DestroyInstance();
    CPluginCfgMgr::DestroyInstance();
}

// The default record of the last settings object that went to the server.
QJsonObject TestInviteForms::UploadedDefault() const
{
    // Walks the requests from newest to oldest, so the latest upload wins, and skips every path
    // except /config/set. An unparsable body gives an empty object, and no set list is found in
    // it.
    for (int i = m_server.requests.size() - 1; i >= 0; --i) {
        const CapturingServer::Request& request = m_server.requests.at(i);
        if (request.path() != QLatin1String("/config/set"))
            continue;
        const QJsonObject value = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("config_value")).toObject();
        for (const QJsonValue& set : value.value(QStringLiteral("invite_room_set_list")).toArray())
            if (set.toObject().value(QStringLiteral("is_default_set")).toBool())
                return set.toObject();
    }
    // Returned when no upload carried a default set. Lookups on it yield an empty string, false or
    // 0.
    return QJsonObject();
}

void TestInviteForms::layout()
{
    CFormCommand command;
    QCOMPARE(command.Title(), QStringLiteral("设置默认邀请的口令"));
    // The command form is expected at a fixed 596 by 447 size.
    QCOMPARE(command.size(), QSize(596, 447));
    QCOMPARE(command.findChild<QPushButton*>(QStringLiteral("btnSave"))->text(), QStringLiteral("保存"));
    QVERIFY(command.Editor());

    CFormEncourage encourage;
    QCOMPARE(encourage.Title(), QStringLiteral("设置默认邀请的鼓励语"));
    QCOMPARE(encourage.findChild<QPushButton*>(QStringLiteral("btnSave"))->text(), QStringLiteral("保存"));
    QVERIFY(encourage.Editor());
}

void TestInviteForms::commandOpensWithDefault_data()
{
    QTest::addColumn<bool>("rankNo");
    QTest::addColumn<bool>("totalCount");
    QTest::addColumn<bool>("validCount");
    QTest::addColumn<bool>("rankBox");
    QTest::addColumn<bool>("inviteBox"); // "邀请总数"
    QTest::addColumn<bool>("validBox");  // "有效邀请数"

    // Traced by rows 2 and 3: the stored total-count flag drives the "有效邀请数" box and the
    // valid-count flag drives the "邀请总数" box. All three flags off opens with every box checked.
    QTest::newRow("all off opens all checked") << false << false << false << true << true << true;
    QTest::newRow("stored total count is 有效邀请数") << false << true << false << false << false << true;
    QTest::newRow("stored valid count is 邀请总数") << true << false << true << true << true << false;
}

void TestInviteForms::commandOpensWithDefault()
{
    QFETCH(bool, rankNo);
    QFETCH(bool, totalCount);
    QFETCH(bool, validCount);
    QFETCH(bool, rankBox);
    QFETCH(bool, inviteBox);
    QFETCH(bool, validBox);

    // The fields are set before the dialog is built, and its widgets are read without any other
    // call, so the dialog takes these values at construction.
    Def()->command_value = QStringLiteral("邀请查询");
    Def()->command_data_is_rank_no = rankNo;
    Def()->command_data_is_total_count = totalCount;
    Def()->command_data_is_valid_count = validCount;
    CFormCommand dlg;
    QCOMPARE(dlg.findChild<QLineEdit*>(QStringLiteral("editCommand"))->text(), QStringLiteral("邀请查询"));
    QCOMPARE(BoxLabelled(dlg, QStringLiteral("排行成绩"))->isChecked(), rankBox);
    QCOMPARE(BoxLabelled(dlg, QStringLiteral("邀请总数"))->isChecked(), inviteBox);
    QCOMPARE(BoxLabelled(dlg, QStringLiteral("有效邀请数"))->isChecked(), validBox);
}

void TestInviteForms::commandSave_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("rankBox");
    QTest::addColumn<bool>("inviteBox");
    QTest::addColumn<bool>("validBox");
    QTest::addColumn<bool>("rankNo");
    QTest::addColumn<bool>("totalCount");
    QTest::addColumn<bool>("validCount");

    // Saving uses the same crossed mapping: checking "邀请总数" stores valid_count and checking
    // "有效邀请数" stores total_count. The third row checks that "  我的邀请 " is stored trimmed.
    QTest::newRow("only 有效邀请数") << "邀请查询" << false << false << true << false << true << false;
    QTest::newRow("only 邀请总数") << "邀请查询" << false << true << false << false << false << true;
    QTest::newRow("rank and 邀请总数, trimmed") << "  我的邀请 " << true << true << false << true << false << true;
    QTest::newRow("all") << "查" << true << true << true << true << true << true;
}

void TestInviteForms::commandSave()
{
    QFETCH(QString, typed);
    QFETCH(bool, rankBox);
    QFETCH(bool, inviteBox);
    QFETCH(bool, validBox);
    QFETCH(bool, rankNo);
    QFETCH(bool, totalCount);
    QFETCH(bool, validCount);

    CFormCommand dlg;
    // Shown so the later !isVisible check proves the save closed it.
    dlg.show();
    dlg.findChild<QLineEdit*>(QStringLiteral("editCommand"))->setText(typed);
    BoxLabelled(dlg, QStringLiteral("排行成绩"))->setChecked(rankBox);
    BoxLabelled(dlg, QStringLiteral("邀请总数"))->setChecked(inviteBox);
    BoxLabelled(dlg, QStringLiteral("有效邀请数"))->setChecked(validBox);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);

    // Stored at once and the dialog closes as accepted; the upload follows.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.isVisible());
    CInviteRoomSet* def = Def();
    QCOMPARE(def->command_value, typed.trimmed());
    QCOMPARE(def->command_data_is_rank_no, rankNo);
    QCOMPARE(def->command_data_is_total_count, totalCount);
    QCOMPARE(def->command_data_is_valid_count, validCount);
    // The responder accepts, because m_cfgSetCode is 0. So after the upload no tip appears, and
    // the stored command is not rolled back.
    QVERIFY(Settled());

    const QJsonObject sent = UploadedDefault();
    QCOMPARE(sent.value(QStringLiteral("command_value")).toString(), typed.trimmed());
    QCOMPARE(sent.value(QStringLiteral("command_data_is_rank_no")).toBool(), rankNo);
    QCOMPARE(sent.value(QStringLiteral("command_data_is_total_count")).toBool(), totalCount);
    QCOMPARE(sent.value(QStringLiteral("command_data_is_valid_count")).toBool(), validCount);
    QCOMPARE(CHostLog::Texts(CHostLog::Tip), QStringList());
    QCOMPARE(def->command_value, typed.trimmed());
}

void TestInviteForms::commandInvalidStaysOpen()
{
    CFormCommand dlg;
    dlg.show();
    // A command that is only spaces is rejected with a tip on the editor, and the dialog stays
    // open.
    dlg.findChild<QLineEdit*>(QStringLiteral("editCommand"))->setText(QStringLiteral("   "));
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(TipsOn(dlg.Editor()), QStringList{QStringLiteral("口令不能为空")});

    dlg.findChild<QLineEdit*>(QStringLiteral("editCommand"))->setText(QStringLiteral("查"));
    // With a valid command but every box unchecked, a second tip is added. Neither click sends a
    // request or changes the default's empty command.
    for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
        box->setChecked(false);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(TipsOn(dlg.Editor()), (QStringList{QStringLiteral("口令不能为空"), QStringLiteral("数据设置至少要选择一个数据")}));
    QVERIFY(Settled());
    QVERIFY(m_server.requests.isEmpty());
    QCOMPARE(Def()->command_value, QString());
}

void TestInviteForms::encourageSaveSpreadsDelay()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    // A follows the default and carries its own 7, B has its own setting with 10, and C is left as
    // created.
    cfg->AddInviteRooms({kA, kB, kC});
    cfg->FindRoomSet(kA)->encourage_delay_seconds = 7;
    CInviteRoomSet* own = cfg->FindRoomSet(kB);
    own->room_is_setted = true;
    own->encourage_delay_seconds = 10;
    Def()->encourage_value = QStringLiteral("旧的");

    CFormEncourage dlg;
    dlg.show();
    // The delay 5 comes from the default set made in init.
    QCOMPARE(dlg.Editor()->Text(), QStringLiteral("旧的"));
    QCOMPARE(dlg.Editor()->Delay(), 5);
    // Leading spaces and the trailing " \n" are expected to be trimmed from the stored and
    // uploaded text.
    dlg.Editor()->TextEdit()->SetPlainText(QStringLiteral("  感谢「[昵称]」邀请[邀请总数]人 \n"));
    dlg.findChild<QSpinBox*>(QStringLiteral("spinDelay"))->setValue(30);
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    QCOMPARE(Def()->encourage_value, QStringLiteral("感谢「[昵称]」邀请[邀请总数]人"));
    QCOMPARE(Def()->encourage_delay_seconds, 30);
    // Saving the default copies the new delay 30 to A and C, which follow it. B keeps its own 10.
    QCOMPARE(cfg->FindRoomSet(kA)->encourage_delay_seconds, 30);
    QCOMPARE(cfg->FindRoomSet(kB)->encourage_delay_seconds, 10);
    QCOMPARE(cfg->FindRoomSet(kC)->encourage_delay_seconds, 30);
    QVERIFY(Settled());

    QJsonObject sent = UploadedDefault();
    QCOMPARE(sent.value(QStringLiteral("encourage_value")).toString(), QStringLiteral("感谢「[昵称]」邀请[邀请总数]人"));
    QCOMPARE(sent.value(QStringLiteral("encourage_delay_seconds")).toInt(), 30);
    // EncourageDelay resolves per group: 30 for A through the default, 10 for B from its own
    // setting.
    QCOMPARE(cfg->EncourageDelay(kA), 30);
    QCOMPARE(cfg->EncourageDelay(kB), 10);
}

void TestInviteForms::encourageEmptyStaysOpen()
{
    Def()->encourage_value = QStringLiteral("x");
    CFormEncourage dlg;
    dlg.show();
    // Text made only of whitespace is rejected: one tip, no request, and the old value "x" is
    // kept.
    dlg.Editor()->TextEdit()->SetPlainText(QStringLiteral(" \n "));
    QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(TipsOn(dlg.Editor()), QStringList{QStringLiteral("鼓励语不能为空")});
    QVERIFY(Settled());
    QVERIFY(m_server.requests.isEmpty());
    QCOMPARE(Def()->encourage_value, QStringLiteral("x"));
}

void TestInviteForms::refusedUploadRestores_data()
{
    QTest::addColumn<bool>("command");     // which dialog
    QTest::addColumn<bool>("unreachable"); // no server at all rather than a refusal

    QTest::newRow("command refused") << true << false;
    QTest::newRow("command, server unreachable") << true << true;
    QTest::newRow("encouragement refused") << false << false;
    QTest::newRow("encouragement, server unreachable") << false << true;
}

void TestInviteForms::refusedUploadRestores()
{
    QFETCH(bool, command);
    QFETCH(bool, unreachable);

    // Makes the responder refuse /config/set. In the unreachable rows the URL points at a loopback
    // address this server is not listening on, so the code is never used there.
    m_cfgSetCode = 40001;
    if (unreachable)
        qputenv("VANTOR_STAT_URL", "http://127.0.0.1:9");
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->AddInviteRooms({kA, kB});
    cfg->FindRoomSet(kB)->room_is_setted = true;
    cfg->FindRoomSet(kB)->encourage_delay_seconds = 9;
    CInviteRoomSet* def = Def();
    def->command_value = QStringLiteral("旧口令");
    def->command_data_is_rank_no = true;
    def->command_data_is_total_count = false;
    def->command_data_is_valid_count = true;
    def->encourage_value = QStringLiteral("旧[昵称]");
    def->encourage_delay_seconds = 6;
    // A follows the default and already matches its delay 6. B keeps 9 from its own setting. These
    // are the values expected back after the failure.
    cfg->FindRoomSet(kA)->encourage_delay_seconds = 6;

    // Both a refusal and an unreachable server are expected to emit this failure signal exactly
    // once.
    QSignalSpy failed(CLogicMgr::Instance(), &CLogicMgr::sgnSetPluginCfgFailed);
    // Owns the dialog through its CTDialog base, so it stays alive while the upload fails and the
    // restored widgets can be checked. It is deleted when the test returns.
    QScopedPointer<CTDialog> dlg;
    if (command) {
        auto* form = new CFormCommand;
        dlg.reset(form);
        form->show();
        form->findChild<QLineEdit*>(QStringLiteral("editCommand"))->setText(QStringLiteral("新口令"));
        BoxLabelled(*form, QStringLiteral("排行成绩"))->setChecked(false);
        BoxLabelled(*form, QStringLiteral("有效邀请数"))->setChecked(true);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        // The new command is stored as soon as save is clicked, before the upload settles.
        QCOMPARE(def->command_value, QStringLiteral("新口令"));
    } else {
        auto* form = new CFormEncourage;
        dlg.reset(form);
        form->show();
        form->Editor()->TextEdit()->SetPlainText(QStringLiteral("新的[排行成绩]"));
        form->findChild<QSpinBox*>(QStringLiteral("spinDelay"))->setValue(60);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        QCOMPARE(def->encourage_delay_seconds, 60);
        // Follower A takes the new delay 60 at once along with the default.
        QCOMPARE(cfg->FindRoomSet(kA)->encourage_delay_seconds, 60);
    }
    QVERIFY(Settled());
    QCOMPARE(failed.count(), 1);

    // The previous values are back, in the settings and in the still existing dialog.
    QCOMPARE(def->command_value, QStringLiteral("旧口令"));
    QCOMPARE(def->command_data_is_rank_no, true);
    QCOMPARE(def->command_data_is_total_count, false);
    QCOMPARE(def->command_data_is_valid_count, true);
    QCOMPARE(def->encourage_value, QStringLiteral("旧[昵称]"));
    QCOMPARE(def->encourage_delay_seconds, 6);
    QCOMPARE(cfg->FindRoomSet(kA)->encourage_delay_seconds, 6);
    QCOMPARE(cfg->FindRoomSet(kB)->encourage_delay_seconds, 9);
    if (command) {
        auto* form = static_cast<CFormCommand*>(dlg.data());
        QCOMPARE(form->Editor()->Command(), QStringLiteral("旧口令"));
        // The restored boxes follow the crossed mapping: rank true checks "排行成绩", valid_count true
        // checks "邀请总数", total_count false unchecks "有效邀请数".
        QCOMPARE(BoxLabelled(*form, QStringLiteral("排行成绩"))->isChecked(), true);
        QCOMPARE(BoxLabelled(*form, QStringLiteral("有效邀请数"))->isChecked(), false);
        QCOMPARE(BoxLabelled(*form, QStringLiteral("邀请总数"))->isChecked(), true);
    } else {
        auto* form = static_cast<CFormEncourage*>(dlg.data());
        QCOMPARE(form->Editor()->Text(), QStringLiteral("旧[昵称]"));
        // One image for the one bracketed tag in "旧[昵称]"; screenshots expects 4 for a text with
        // four tags.
        QCOMPARE(form->Editor()->TextEdit()->ImageCount(), 1);
        QCOMPARE(form->Editor()->Delay(), 6);
    }
    // The tip is attached to the dialog itself, not to its editor.
    QCOMPARE(TipsOn(dlg.data()), QStringList{kFailTip});
}

void TestInviteForms::roomDialogOpensWithWhatTheGroupFollows_data()
{
    QTest::addColumn<bool>("ownSetting");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("encourage");
    QTest::addColumn<int>("delay");

    // A following group shows the default's values and delay 30. A group with its own setting
    // shows its own values and delay 45.
    QTest::newRow("following the default") << false << "默认口令" << "默认鼓励" << 30;
    QTest::newRow("its own setting") << true << "本群口令" << "本群鼓励" << 45;
}

// Opened and saved unchanged, the dialog keeps what the group follows: the default's delay
// of 30 is not saved as the box's lowest value.
void TestInviteForms::roomDialogOpensWithWhatTheGroupFollows()
{
    QFETCH(bool, ownSetting);
    QFETCH(QString, command);
    QFETCH(QString, encourage);
    QFETCH(int, delay);

    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->AddInviteRooms({kA});
    Def()->command_value = QStringLiteral("默认口令");
    Def()->command_data_is_total_count = false;
    Def()->encourage_value = QStringLiteral("默认鼓励");
    Def()->encourage_delay_seconds = 30;
    CInviteRoomSet* set = cfg->FindRoomSet(kA);
    set->encourage_delay_seconds = 7; // a figure a group following the default never shows
    if (ownSetting) {
        set->room_is_setted = true;
        set->command_value = QStringLiteral("本群口令");
        set->encourage_value = QStringLiteral("本群鼓励");
        set->encourage_delay_seconds = 45;
    }

    CInviteRoomSetDialog dlg(kA);
    QCOMPARE(dlg.CommandEditor()->Command(), command);
    // The follower shows the default's total-count flag, set false above. For the group with its
    // own setting, the expected true comes from the group's own record, which this test leaves as
    // AddInviteRooms created it.
    QCOMPARE(dlg.CommandEditor()->DataIsTotalCount(), ownSetting);
    QCOMPARE(dlg.EncourageEditor()->Text(), encourage);
    QCOMPARE(dlg.EncourageEditor()->Delay(), delay);
    // Called directly, so the dialog does not need to be shown.
    dlg.OnSaveClicked();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // After saving, even a group that followed the default has its own setting, holding the values
    // that were shown: delay 30, not the stored 7.
    QVERIFY(set->room_is_setted);
    QCOMPARE(set->command_value, command);
    QCOMPARE(set->encourage_value, encourage);
    QCOMPARE(set->encourage_delay_seconds, delay);
    QCOMPARE(cfg->EncourageDelay(kA), delay);
    QVERIFY(Settled());
}

// A command typed with none of the three reply lines checked is stored, also without an
// encouragement; nothing asks whether to delete the group's setting.
void TestInviteForms::roomDialogKeepsTypedCommand()
{
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->AddInviteRooms({kA});
    CInviteRoomSetDialog dlg(kA);
    // The surrounding spaces are expected to be trimmed when stored.
    dlg.CommandEditor()->findChild<QLineEdit*>(QStringLiteral("editCommand"))->setText(QStringLiteral(" 我的排名 "));
    for (QCheckBox* box : dlg.CommandEditor()->findChildren<QCheckBox*>())
        box->setChecked(false);
    dlg.EncourageEditor()->TextEdit()->clear();
    QStringList asked;
    // Any message box records its text and answers Yes, so a question would be captured instead of
    // waiting. The hook is cleared right after the save.
    CMessageBox::SetAnswerHook([&asked](const QString&, const QString& text) {
        asked << text;
        return QMessageBox::Yes;
    });
    dlg.OnSaveClicked();
    CMessageBox::SetAnswerHook({});
    QCOMPARE(asked, QStringList());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    const CInviteRoomSet* set = cfg->FindRoomSet(kA);
    QVERIFY(set->room_is_setted);
    QCOMPARE(set->command_value, QStringLiteral("我的排名"));
    QVERIFY(!set->command_data_is_rank_no && !set->command_data_is_total_count && !set->command_data_is_valid_count);
    // The command is treated as open for A even though no reply line is checked.
    QVERIFY(cfg->IsCommandOpen(kA));
    QCOMPARE(cfg->CommandValue(kA), QStringLiteral("我的排名"));
    QVERIFY(Settled());
}

// The refused list comes back in the settings and in the block model the encouragements ask.
void TestInviteForms::refusedBlockListRestoresBlockModel()
{
    // The next /config/set is refused.
    m_cfgSetCode = 40001;
    CPluginCfgMgr* cfg = CPluginCfgMgr::Instance();
    cfg->SetBlockUserList({QStringLiteral("wxid_amy")});
    CInviteLogicMgr* invite = CInviteLogicMgr::Instance();
    // Reload makes the invite logic manager take up the stored block list containing only
    // wxid_amy.
    invite->Reload();
    {
        CRoomBlockUserCfgDlg dlg;
        dlg.BlockedModel()->AddUser(QStringLiteral("wxid_bob"));
        dlg.OnSaveClicked();
        // The block takes effect at once, before the upload is answered.
        QVERIFY(invite->IsEncourageBlocked(QStringLiteral("wxid_bob")));
        // Waits inside the scope, so the refusal is handled while the dialog still exists.
        QVERIFY(Settled());
    }
    // After the refusal, both the settings and the invite logic manager's list hold only wxid_amy
    // again.
    QCOMPARE(cfg->BlockUserList(), QStringList{QStringLiteral("wxid_amy")});
    QCOMPARE(invite->BlockList(), QStringList{QStringLiteral("wxid_amy")});
    QVERIFY(!invite->IsEncourageBlocked(QStringLiteral("wxid_bob")));
}

void TestInviteForms::screenshots_data()
{
    QTest::addColumn<QString>("style");
    // Each row passes its style name to SetStyleSheet; the file names use the style name, not the
    // row name.
    QTest::newRow("green") << "style";
    QTest::newRow("blue") << "blue_style";
}

// Pictures of both dialogs in both looks, for a person to check: <build>/screenshots.
void TestInviteForms::screenshots()
{
    QFETCH(QString, style);

    CZIRiviRevorurur plugin;
    plugin.SetStyleSheet(style);
    // Both dialogs are children of this page, so the style sheet set on it cascades to them.
    QWidget page;
    page.setObjectName(QStringLiteral("CMainPage"));
    page.setStyleSheet(CZIRiviRevorurur::StyleSheet());

    Def()->command_value = QStringLiteral("邀请查询");
    Def()->command_data_is_total_count = false;
    Def()->encourage_value = QStringLiteral("感谢「[昵称]」邀请[邀请总数]人进群,现排行成绩为[排行成绩]，有效邀请[有效邀请数]人");
    Def()->encourage_delay_seconds = 30;

    const QString dir = ScreenshotDir();
    CFormCommand command(&page);
    command.show();
    QVERIFY(command.grab().save(QStringLiteral("%1/form_command_%2.png").arg(dir, style)));

    CFormEncourage encourage(&page);
    encourage.show();
    QVERIFY(encourage.grab().save(QStringLiteral("%1/form_encourage_%2.png").arg(dir, style)));
    // The sample text has four bracketed tags, and the editor is expected to show four images.
    QCOMPARE(encourage.Editor()->TextEdit()->ImageCount(), 4);
    // Clears the style so later rows and tests start without it.
    plugin.SetStyleSheet(QString());
}

QTEST_MAIN(TestInviteForms)
#include "tst_inviteforms.moc"
