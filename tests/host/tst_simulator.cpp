// The host stand-in: world queries, injected events and their signals, posting into groups,
// the log, paths and the modal-question hook.

#include "eventwait.h"
#include "testworld.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <filedialog.h>
#include <filterpopupfriendtime.h>
#include <hostlog.h>
#include <messagebox.h>

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QLabel>
#include <QWidget>
#include <pluginid.h>
#include <qtutils.h>
#include <qvncfg.h>
#include <qvnsendmsg.h>
#include <zuduvivo.h>

using namespace testworld;

// Each slot runs against the world Setup rebuilds in m_home and checks one part of the simulated
// host or one shared widget: queries, injected events and the signals they raise, posting with
// mentions, logging, paths, file copy, dialogs and the date range picker.
class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_home.isValid()); }
    // Several slots change the world (members, rooms, login), so it is rebuilt before every slot
    // and no slot depends on another's leftovers.
    void init() { Setup(m_home); }

    void queries()
    {
        ZUdUvivo* host = ZUdUvivo::Instance();
        QVERIFY(host->IsUserLogin());
        QCOMPARE(host->LoginUserID(), kOperator);
        // The world these checks assume: three rooms in this order, four members in kRoomA, the
        // operator owning kRoomA but not kRoomB, and exactly two friends.
        QCOMPARE(host->GetAllRoomIdList(), (QStringList{kRoomA, kRoomB, kRoomC}));
        QCOMPARE(host->GetRoomMemberCount(kRoomA), 4);
        QVERIFY(host->RoomInfo(kRoomA).ExistMember("wxid_cat"));
        QVERIFY(!host->RoomInfo("9@chatroom").IsValid());
        QVERIFY(host->IsRoomOwner(kOperator, kRoomA));
        QVERIFY(!host->IsRoomOwner(kOperator, kRoomB));
        QVERIFY(host->IsVnRoom(kRoomA));
        // A plain wxid is not a room id, so IsVnRoom is false for it.
        QVERIFY(!host->IsVnRoom("wxid_amy"));
        QVERIFY(host->IsFriend("wxid_amy"));
        QVERIFY(!host->IsFriend("wxid_cat"));
        QCOMPARE(host->GetAllFriendIdList(), (QStringList{"wxid_amy", "wxid_bob"}));
        // GetUsernameOrWxid gives the account name when one is set and otherwise falls back to the
        // wxid, as the wxid_cat check shows.
        QCOMPARE(host->UserInfo("wxid_bob").GetUsernameOrWxid(), QStringLiteral("bob_acct"));
        QCOMPARE(host->UserInfo("wxid_cat").GetUsernameOrWxid(), QStringLiteral("wxid_cat"));
    }

    // The rows trace NickName's fallback order: a room id alone gives the group's name; for a
    // member in a group, the name shown in that group, else the operator's remark, else the
    // member's own nickname; an unknown id comes back unchanged.
    void names_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("nick");
        QTest::newRow("group name") << kRoomB << QString() << QStringLiteral("拼车, 南山");
        QTest::newRow("name in the group") << "wxid_amy" << kRoomA << QStringLiteral("群里的Amy");
        QTest::newRow("no group name: remark") << "wxid_amy" << kRoomC << QStringLiteral("客户 Amy");
        QTest::newRow("no remark: nickname") << "wxid_bob" << kRoomA << QStringLiteral("Bob, 店长");
        QTest::newRow("unknown: the id") << "wxid_zed" << QString() << QStringLiteral("wxid_zed");
    }

    void names()
    {
        QFETCH(QString, id);
        QFETCH(QString, second);
        QTEST(ZUdUvivo::Instance()->NickName(id, second), "nick");
    }

    void injectedEvents()
    {
        ZUdUvivo* host = ZUdUvivo::Instance();
        QSignalSpy recv(host, &ZUdUvivoPrivate::sgnRecvMsg);
        QSignalSpy increase(host, &ZUdUvivoPrivate::sgnRoomMemIncrease);
        QSignalSpy detail(host, &ZUdUvivoPrivate::sgnRoomMemdetailIncrease);
        QSignalSpy decrease(host, &ZUdUvivoPrivate::sgnRoomMemDecrease);
        QSignalSpy newRoom(host, &ZUdUvivoPrivate::sgnNewRoom);

        // A fixed, parsed time lets the message's timestamp be compared exactly rather than
        // against the clock.
        const QDateTime when = QDateTime::fromString("2026-12-01 09:30:00", "yyyy-MM-dd HH:mm:ss");
        CVnSimulator::PostMessage(kRoomA, "wxid_amy", "早上好", {"wxid_bob"}, 1, when);
        QCOMPARE(recv.count(), 1);
        const QVnRecvMsg msg = recv.first().first().value<QVnRecvMsg>();
        QCOMPARE(msg.SendRoomId(), kRoomA);
        QCOMPARE(msg.SendUserId(), QStringLiteral("wxid_amy"));
        QCOMPARE(msg.MsgText(), QStringLiteral("早上好"));
        QCOMPARE(msg.AtUserList(), QStringList{"wxid_bob"});
        QCOMPARE(msg.GetMsgTime(5), when);
        QVERIFY(!msg.IsSysMsg());

        // Each entry is wxid, name, inviter. wxid_bob is already in kRoomB, so only wxid_new is
        // returned, and the single increase signal carries only that id.
        const QStringList added = CVnSimulator::AddMembers(kRoomB, {{"wxid_new", "新人", "wxid_bob"}, {"wxid_bob", "", ""}});
        QCOMPARE(added, QStringList{"wxid_new"}); // a present member does not join again
        QCOMPARE(increase.count(), 1);
        QCOMPARE(increase.first().at(0).toString(), kRoomB);
        // The increase signal carries the room id and then the set of added ids; the detail
        // signal's second argument is the per-member list with name and inviter.
        QCOMPARE(increase.first().at(1).value<QSet<QString>>(), QSet<QString>{"wxid_new"});
        const auto details = detail.first().at(1).value<QList<QVnRoomMemInfo>>();
        QCOMPARE(details.size(), 1);
        QCOMPARE(details.first().wxid, QStringLiteral("wxid_new"));
        QCOMPARE(details.first().name, QStringLiteral("新人"));
        QCOMPARE(details.first().inviterWxid, QStringLiteral("wxid_bob"));
        // kRoomB goes from two members to three; the skipped duplicate is not counted.
        QCOMPARE(host->GetRoomMemberCount(kRoomB), 3);

        // RemoveMembers returns only the ids it actually removed; wxid_zed was never a member, so
        // it is left out of both the result and the signal.
        QCOMPARE(CVnSimulator::RemoveMembers(kRoomB, {"wxid_new", "wxid_zed"}), QStringList{"wxid_new"});
        QCOMPARE(decrease.count(), 1);
        QCOMPARE(decrease.first().at(1).value<QSet<QString>>(), QSet<QString>{"wxid_new"});
        // Removing a member who is already gone returns an empty list and raises no second
        // decrease signal.
        QVERIFY(CVnSimulator::RemoveMembers(kRoomB, {"wxid_new"}).isEmpty());
        QCOMPARE(decrease.count(), 1);

        // CreateRoom refuses an id that already exists and signals only on success; the operator
        // owns the new room and counts as a member beside wxid_amy, giving 2.
        QVERIFY(CVnSimulator::CreateRoom("2001@chatroom", "新群", {"wxid_amy"}));
        QVERIFY(!CVnSimulator::CreateRoom("2001@chatroom", "again", {}));
        QCOMPARE(newRoom.count(), 1);
        QCOMPARE(newRoom.first().first().toString(), QStringLiteral("2001@chatroom"));
        QVERIFY(host->IsRoomOwner(kOperator, "2001@chatroom"));
        QCOMPARE(host->GetRoomMemberCount("2001@chatroom"), 2);
    }

    void sendRoomMsgReplacesMentionPlaceholder()
    {
        ZUdUvivo* host = ZUdUvivo::Instance();
        QSignalSpy posted(host, &ZUdUvivoPrivate::sgnRoomMsgPosted);
        // atlistReplace() is the placeholder SendRoomMsg swaps for "@" plus the mentioned member's
        // name in the group; the posted signal carries room, sender (the operator) and the final
        // text, and the same text is stored among the room's messages.
        const QString text = QStringLiteral("恭喜%1邀请了3位好友").arg(QVnSendMsg::atlistReplace());
        QVERIFY(host->SendRoomMsg(kRoomA, text, {"wxid_amy"}));
        QCOMPARE(posted.count(), 1);
        QCOMPARE(posted.first().at(1).toString(), kOperator);
        QCOMPARE(posted.first().at(2).toString(), QStringLiteral("恭喜@群里的Amy邀请了3位好友"));
        QCOMPARE(CVnSimulator::World().Messages(kRoomA).last().text, QStringLiteral("恭喜@群里的Amy邀请了3位好友"));
        // Posting to a room that does not exist fails and emits nothing, so the count stays at 1.
        QVERIFY(!host->SendRoomMsg("9@chatroom", "x", {}));
        QCOMPARE(posted.count(), 1);
    }

    // Without the placeholder the mentions go in front; a mention is the name the member shows
    // in the group (else his own nickname), never the operator's remark for him.
    void sendRoomMsgMentions_data()
    {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("mentions");
        QTest::addColumn<QString>("posted");
        // Without the placeholder, each mention becomes "@name" joined by a single space, and the
        // list is closed by U+2005 before the text, as the two-mention row shows; an empty mention
        // list leaves the text untouched.
        const QString at = QVnSendMsg::atlistReplace();
        QTest::newRow("placeholder, name in the group") << kRoomA << at + " 好" << QStringList{"wxid_amy"}
                                                        << QStringLiteral("@群里的Amy 好");
        QTest::newRow("no placeholder: in front") << kRoomA << "好" << QStringList{"wxid_amy"}
                                                  << QStringLiteral("@群里的Amy\u2005好");
        QTest::newRow("two in front") << kRoomA << "好" << QStringList{"wxid_amy", "wxid_bob"}
                                      << QStringLiteral("@群里的Amy @Bob, 店长\u2005好");
        QTest::newRow("own nickname, not the remark") << kRoomC << "好" << QStringList{"wxid_amy"}
                                                      << QStringLiteral("@Amy 🌸\u2005好");
        QTest::newRow("no mention") << kRoomA << "好" << QStringList() << QStringLiteral("好");
    }

    void sendRoomMsgMentions()
    {
        QFETCH(QString, room);
        QFETCH(QString, text);
        QFETCH(QStringList, mentions);
        QFETCH(QString, posted);
        QSignalSpy spy(ZUdUvivo::Instance(), &ZUdUvivoPrivate::sgnRoomMsgPosted);
        QVERIFY(ZUdUvivo::Instance()->SendRoomMsg(room, text, mentions));
        QCOMPARE(spy.count(), 1);
        // The posted text is compared in full, including the U+2005 separator.
        QCOMPARE(spy.first().at(2).toString(), posted);
        // The same text typed by a member is read without its mentions.
        QCOMPARE(ZUdUvivoPrivate::RemoveAtUserListFromMsg(posted, room, mentions), QStringLiteral("好"));
    }

    void removeMentionsFromText()
    {
        // The leading "@name" plus U+2005 for each listed member is stripped; with no members the
        // text comes back unchanged.
        QCOMPARE(ZUdUvivoPrivate::RemoveAtUserListFromMsg(QStringLiteral("@群里的Amy\u2005排行"), kRoomA, {"wxid_amy"}),
                 QStringLiteral("排行"));
        QCOMPARE(ZUdUvivoPrivate::RemoveAtUserListFromMsg(QStringLiteral("排行"), kRoomA, {}), QStringLiteral("排行"));
    }

    void pluginDoWorkReachesRegisteredHandler()
    {
        QJsonObject received;
        // The handler captures the JSON passed to PluginDoWork; after it is unregistered the same
        // call returns false, so a missing handler is reported rather than ignored.
        CVnSimulator::RegisterPluginHandler(CPluginId::RADovudedIzazi(), [&](const QJsonObject& o) { received = o; });
        QVERIFY(ZUdUvivo::Instance()->PluginDoWork(CPluginId::RADovudedIzazi(), {{"request", "x"}}, false));
        QCOMPARE(received.value("request").toString(), QStringLiteral("x"));
        CVnSimulator::UnregisterPluginHandler(CPluginId::RADovudedIzazi());
        QVERIFY(!ZUdUvivo::Instance()->PluginDoWork(CPluginId::RADovudedIzazi(), {}, false));
    }

    void logGoesToFileAndMemory()
    {
        // Errors and tips both land in CHostLog's in-memory list by kind; errors are also written
        // to the log file with an "ERROR " prefix before the text.
        ZUdUvivo::LogError(QStringLiteral("群统计：失败 测试"));
        // A tip with no widget is still recorded.
        ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("提示"), 1, nullptr);
        QVERIFY(CHostLog::Texts(CHostLog::Error).contains(QStringLiteral("群统计：失败 测试")));
        QVERIFY(CHostLog::Texts(CHostLog::Tip).contains(QStringLiteral("提示")));
        QFile file(CHostLog::LogFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("ERROR 群统计：失败 测试")));
    }

    void tipIsRecordedWithKindAndWidgetAndShown()
    {
        QWidget window;
        window.resize(400, 300);
        window.show();
        // Kind 2 and the widget are kept on the entry; last() is this tip because nothing is
        // logged between the call and the check.
        ZUdUvivo::Instance()->ShowTipMsg(QStringLiteral("已保存"), 2, &window);
        const CHostLog::Entry last = CHostLog::Entries().last();
        QCOMPARE(last.kind, CHostLog::Tip);
        QCOMPARE(last.text, QStringLiteral("已保存"));
        QCOMPARE(last.tipKind, 2);
        QCOMPARE(last.widget, &window);
        // The widget library put the tip on screen, over the widget's window.
        QLabel* tip = window.findChild<QLabel*>(QStringLiteral("hostTipLabel"));
        QVERIFY(tip);
        QCOMPARE(tip->text(), QStringLiteral("已保存"));
    }

    void pathsLiveUnderDataDir()
    {
        // Per-user folders are built as <data dir>/users/<login id>/cfg and /db, and per-plugin
        // paths add the plugin name below those.
        const QString base = m_home.path() + "/users/" + kOperator;
        QCOMPARE(QVnCfg::UserCfgPath(), base + "/cfg");
        QCOMPARE(QVnCfg::UserDBPath(), base + "/db");
        QCOMPARE(QVnCfg::UserWtpCfgPath("P"), base + "/cfg/P");
        QCOMPARE(QVnCfg::UserWtpDBPath("P"), base + "/db/P");
        // With a login id made of "../" segments the test expects the resulting path to contain no
        // "..". init's Setup restores the normal login before the next slot.
        CVnSimulator::World().SetLogin("../../evil", "x");
        QVERIFY(!QVnCfg::UserCfgPath().contains(".."));
    }

    void copyFileReplacesTarget()
    {
        const QString src = m_home.path() + "/a.txt";
        // The "sub" folder does not exist yet, so the first copy has to create it; the second copy
        // must overwrite, and a missing source returns false.
        const QString dst = m_home.path() + "/sub/b.txt";
        QFile f(src);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
        f.close();
        QVERIFY(QtUtils::copyFile(src, dst));
        QVERIFY(QtUtils::copyFile(src, dst)); // over an existing file
        QFile d(dst);
        QVERIFY(d.open(QIODevice::ReadOnly));
        QCOMPARE(d.readAll(), QByteArray("abc"));
        QVERIFY(!QtUtils::copyFile(m_home.path() + "/missing", dst));
    }

    void messageBoxHookAnswers()
    {
        QString asked;
        // The hook stands in for the modal dialog: question() returns the hook's answer and passes
        // it the text. The hook is cleared at the end so later questions are not answered by it.
        CMessageBox::SetAnswerHook([&](const QString&, const QString& text) {
            asked = text;
            return QMessageBox::Yes;
        });
        QCOMPARE(CMessageBox::question(nullptr, "删除", "确定删除吗？"), QMessageBox::Yes);
        QCOMPARE(asked, QStringLiteral("确定删除吗？"));
        CMessageBox::SetAnswerHook({});
    }

    void dialogsSpeakChinese()
    {
        QMessageBox box(QMessageBox::Question, "删除", "确定删除吗？",
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        // LocaliseButtons relabels all four standard buttons in Chinese.
        CMessageBox::LocaliseButtons(&box);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("否"));
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    }

    void saveDialogStartsInAnExistingFolder()
    {
        const QString home = m_home.path();
        // StartPath keeps a path whose folder exists; when the folder was never made, it walks up
        // to the nearest existing one and keeps the file name, so /no/such/dir/a.csv becomes
        // home/a.csv; a folder path comes back as it is.
        QCOMPARE(CFileDialog::StartPath(home + "/a.csv"), home + "/a.csv");
        // A folder that was never made: the nearest one that exists.
        QCOMPARE(CFileDialog::StartPath(home + "/no/such/dir/a.csv"), home + "/a.csv");
        QCOMPARE(CFileDialog::StartPath(home), home);
    }

    void rangePickerPresets_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        // Both ends are inclusive: 近7天 counts today as one of the seven days, so it starts six
        // days back; 近30天 starts 29 days back; 本月 runs from the first of the month to today.
        QTest::newRow("今天") << int(CFilterPopupFriendTime::kToday) << QDate(2026, 12, 13) << QDate(2026, 12, 13);
        QTest::newRow("昨天") << int(CFilterPopupFriendTime::kYesterday) << QDate(2026, 12, 12) << QDate(2026, 12, 12);
        QTest::newRow("近7天") << int(CFilterPopupFriendTime::kLast7Days) << QDate(2026, 12, 7) << QDate(2026, 12, 13);
        QTest::newRow("近30天") << int(CFilterPopupFriendTime::kLast30Days) << QDate(2026, 11, 14) << QDate(2026, 12, 13);
        QTest::newRow("本月") << int(CFilterPopupFriendTime::kThisMonth) << QDate(2026, 12, 1) << QDate(2026, 12, 13);
    }

    void rangePickerPresets()
    {
        QFETCH(int, preset);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        // Each preset button is named "btnPreset" followed by the preset's int value; a single
        // click confirms at once, so exactly one sgnTimeConfirmed is expected. BeginTime and
        // EndTime are seconds since the epoch.
        auto* picker = new CFilterPopupFriendTime;
        picker->SetToday(QDate(2026, 12, 13));
        QSignalSpy confirmed(picker, &CFilterPopupFriendTime::sgnTimeConfirmed);
        picker->findChild<QPushButton*>(QStringLiteral("btnPreset%1").arg(preset))->click();
        QCOMPARE(confirmed.count(), 1);
        QCOMPARE(QDateTime::fromSecsSinceEpoch(picker->BeginTime()).date(), begin);
        QCOMPARE(QDateTime::fromSecsSinceEpoch(picker->EndTime()).date(), end);
        // Opened again on those days, the picker shows the same choice as chosen.
        CFilterPopupFriendTime again;
        again.SetToday(QDate(2026, 12, 13));
        again.SetRange(begin, end);
        QVERIFY(again.findChild<QPushButton*>(QStringLiteral("btnPreset%1").arg(preset))->isChecked());
        // A range that matches no preset checks the custom button instead.
        again.SetRange(QDate(2026, 12, 2), QDate(2026, 12, 3));
        QVERIFY(again.findChild<QPushButton*>(QStringLiteral("btnPreset%1").arg(CFilterPopupFriendTime::kCustom))->isChecked());
        // PresetOf is the static form of the same matching and takes today explicitly. With today
        // a week later, every row, including 今天 and 本月, maps to kCustom.
        QCOMPARE(CFilterPopupFriendTime::PresetOf(begin, end, QDate(2026, 12, 13)), preset);
        // A week later the same days are no quick choice any more.
        QCOMPARE(CFilterPopupFriendTime::PresetOf(begin, end, QDate(2026, 12, 20)), int(CFilterPopupFriendTime::kCustom));
        delete picker;
    }

    void rangePickerShowsWholeMonths_data()
    {
        QTest::addColumn<QString>("sheet");
        // Each row loads one of the shipped style sheets, so the layout checks hold under both.
        QTest::newRow("green") << QStringLiteral("style.qss");
        QTest::newRow("blue") << QStringLiteral("blue_style.qss");
    }

    void rangePickerShowsWholeMonths()
    {
        // Inside the page, with the page's style sheet, as the pages open it.
        QFETCH(QString, sheet);
        // The sheet is read from the source tree named by ZSTAT_SOURCE_DIR; main and page get the
        // object names the sheet's selectors can match, so the picker is styled as it is inside
        // the real page.
        QFile file(qEnvironmentVariable("ZSTAT_SOURCE_DIR") + QStringLiteral("/resources/qss/styles/") + sheet);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QWidget main;
        main.setObjectName(QStringLiteral("CMainPage"));
        main.setStyleSheet(QString::fromUtf8(file.readAll()));
        auto* page = new QWidget(&main);
        page->setObjectName(QStringLiteral("CRoomActivePage"));
        main.resize(1024, 700);
        page->resize(1024, 700);
        main.show();
        // Parented to the page so it inherits the style sheet; PopupBelow shows it as its own
        // window, which is why the test waits for it to be exposed before measuring.
        auto* picker = new CFilterPopupFriendTime(page);
        picker->SetToday(QDate(2026, 12, 13));
        picker->SetRange(QDate(2026, 12, 1), QDate(2026, 12, 10));
        picker->PopupBelow(page);
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        const QList<QCalendarWidget*> calendars = picker->findChildren<QCalendarWidget*>();
        // Exactly two calendar widgets are expected, and both must pass the size checks below.
        QCOMPARE(calendars.size(), 2);
        for (QCalendarWidget* cal : calendars) {
            auto* days = cal->findChild<QTableView*>();
            // Each column must fit the text "30" plus 6 pixels, and the first seven rows together
            // must fit in the viewport height, or the last week would be clipped.
            const QFontMetrics fm(days->font());
            // Every column holds a two-digit day and all seven rows (heading and six weeks) show.
            for (int column = 0; column < 7; ++column)
                QVERIFY2(days->columnWidth(column) >= fm.horizontalAdvance(QStringLiteral("30")) + 6,
                         qPrintable(QString::number(days->columnWidth(column))));
            int rows = 0;
            for (int row = 0; row < 7; ++row)
                rows += days->rowHeight(row);
            QVERIFY2(rows <= days->viewport()->height(), qPrintable(QString::number(rows)));
        }
        // One screenshot per sheet is written under ZSTAT_BUILD_DIR/screenshots, named by the
        // sheet's base name, e.g. range-picker-blue_style.png.
        const QString dir = QDir(qEnvironmentVariable("ZSTAT_BUILD_DIR")).filePath(QStringLiteral("screenshots"));
        QDir().mkpath(dir);
        QVERIFY(picker->grab().save(QDir(dir).filePath(QStringLiteral("range-picker-%1.png").arg(QFileInfo(sheet).baseName()))));
        picker->close();
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestSimulator)
#include "tst_simulator.moc"
