// The command and encouragement editors: loading, validity and its tips, the delay box, the
// placeholder buttons and the text editor that shows placeholders as images, the help tip.

#include "testworld.h"

#include "invite/encouragetip.h"
#include "config/inviteroomset.h"
#include "invite/invitewidgetcommand.h"
#include "invite/invitewidgetencourage.h"
#include "plugin/zirivirevorurur.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <animatedtextedit.h>
#include <hostlog.h>

namespace {
// One tip entry copied out of the host log: text, tip kind and the widget it was shown for.
struct Tip
{
    QString text;
    int kind = 0;
    QWidget* widget = nullptr;
};

// Keeps only Tip entries, in logged order; because init clears the log's memory, these are only
// the current slot's tips.
QList<Tip> Tips()
{
    QList<Tip> tips;
    for (const CHostLog::Entry& entry : CHostLog::Entries())
        if (entry.kind == CHostLog::Tip)
            tips.append(Tip{entry.text, entry.tipKind, entry.widget});
    return tips;
}

// The three boxes by their labels: "排行成绩", "邀请总数", "有效邀请数".
struct Boxes
{
    // Each field mirrors one check box, found by its label rather than by any stored flag name.
    bool rank;
    bool inviteCount;
    bool validCount;
};

// Finds a check box by its visible text and returns null if none matches; callers dereference the
// result directly, so the label must exist.
QCheckBox* BoxLabelled(const QWidget& editor, const QString& label)
{
    for (QCheckBox* box : editor.findChildren<QCheckBox*>())
        if (box->text() == label)
            return box;
    return nullptr;
}

void SetBoxes(const QWidget& editor, const Boxes& boxes)
{
    BoxLabelled(editor, QStringLiteral("排行成绩"))->setChecked(boxes.rank);
    BoxLabelled(editor, QStringLiteral("邀请总数"))->setChecked(boxes.inviteCount);
    BoxLabelled(editor, QStringLiteral("有效邀请数"))->setChecked(boxes.validCount);
}

// Typing as a keyboard with an input method would: key events that carry the text (QTest's
// key clicks only know ASCII).
void Type(QWidget* widget, const QString& text)
{
    // Each character is sent as a press and a release whose event text is that character, with
    // Key_unknown, so the widget handles it by its text alone.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

Boxes BoxesOf(const QWidget& editor)
{
    return Boxes{BoxLabelled(editor, QStringLiteral("排行成绩"))->isChecked(),
                 BoxLabelled(editor, QStringLiteral("邀请总数"))->isChecked(),
                 BoxLabelled(editor, QStringLiteral("有效邀请数"))->isChecked()};
}
} // namespace

// Boxes has to be registered as a metatype before it can be used as a QTest data column.
Q_DECLARE_METATYPE(Boxes)

class TestInviteEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void commandLoad_data();
    void commandLoad();
    void commandSwitchesAsStored_data();
    void commandSwitchesAsStored();
    void commandValidity_data();
    void commandValidity();
    void encourageLoad_data();
    void encourageLoad();
    void encourageValidity_data();
    void encourageValidity();
    void delayBox();
    void placeholderButtons_data();
    void placeholderButtons();
    void placeholdersTypedPastedCopied();
    void placeholderUndoIsOneStep();
    void helpTip();

private:
    QTemporaryDir m_home;
};

void TestInviteEditors::initTestCase()
{
    QVERIFY(m_home.isValid());
    // VANTOR_HOME points at the temporary folder before Setup, so nothing the editors write
    // reaches a real home.
    qputenv("VANTOR_HOME", m_home.path().toUtf8());
    testworld::Setup(m_home);
}

void TestInviteEditors::init()
{
    // Clears the log's memory before each slot so Tips() sees only the tips that slot caused.
    CHostLog::ClearMemory();
}

void TestInviteEditors::commandLoad_data()
{
    QTest::addColumn<bool>("hasRecord");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("rankNo");
    QTest::addColumn<bool>("totalCount");
    QTest::addColumn<bool>("validCount");
    QTest::addColumn<QString>("shownCommand");
    QTest::addColumn<Boxes>("shown");

    // Without a record, or with all three switches off, every box is shown checked. The stored
    // switches cross over: the total-count switch drives the box labelled 有效邀请数 and the
    // valid-count switch drives 邀请总数.
    QTest::newRow("no record: empty, all checked") << false << QString() << false << false << false << QString()
                                                  << Boxes{true, true, true};
    QTest::newRow("all switches off: all checked") << true << QStringLiteral("邀请查询") << false << false << false
                                                  << QStringLiteral("邀请查询") << Boxes{true, true, true};
    QTest::newRow("all on") << true << QStringLiteral("查询") << true << true << true << QStringLiteral("查询")
                            << Boxes{true, true, true};
    // The stored total-count switch is the box labelled "有效邀请数".
    QTest::newRow("only total count stored") << true << QStringLiteral("a") << false << true << false
                                             << QStringLiteral("a") << Boxes{false, false, true};
    QTest::newRow("only valid count stored") << true << QStringLiteral("a") << false << false << true
                                             << QStringLiteral("a") << Boxes{false, true, false};
    // The rank switch alone maps straight to its own box.
    QTest::newRow("only rank") << true << QString() << true << false << false << QString() << Boxes{true, false, false};
}

void TestInviteEditors::commandLoad()
{
    QFETCH(bool, hasRecord);
    QFETCH(QString, command);
    QFETCH(bool, rankNo);
    QFETCH(bool, totalCount);
    QFETCH(bool, validCount);
    QFETCH(QString, shownCommand);
    QFETCH(Boxes, shown);

    CInviteRoomSet set;
    set.command_value = command;
    set.command_data_is_rank_no = rankNo;
    set.command_data_is_total_count = totalCount;
    set.command_data_is_valid_count = validCount;
    CInviteWidgetCommand editor;
    // Start from something else so that loading has to change it.
    editor.findChild<QLineEdit*>(QStringLiteral("editCommand"))->setText(QStringLiteral("old"));
    // The boxes start in a different state from every expected row, so a Load that left them
    // untouched would fail.
    SetBoxes(editor, Boxes{false, true, false});
    editor.Load(hasRecord ? &set : nullptr);

    QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("editCommand"))->text(), shownCommand);
    const Boxes boxes = BoxesOf(editor);
    QCOMPARE(boxes.rank, shown.rank);
    QCOMPARE(boxes.inviteCount, shown.inviteCount);
    QCOMPARE(boxes.validCount, shown.validCount);
}

void TestInviteEditors::commandSwitchesAsStored_data()
{
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<bool>("rankNo");
    QTest::addColumn<bool>("totalCount");
    QTest::addColumn<bool>("validCount");

    // Reading back crosses the same way: the 有效邀请数 box sets DataIsTotalCount and the 邀请总数 box sets
    // DataIsValidCount.
    QTest::newRow("有效邀请数 only") << Boxes{false, false, true} << false << true << false;
    QTest::newRow("邀请总数 only") << Boxes{false, true, false} << false << false << true;
    QTest::newRow("排行成绩 only") << Boxes{true, false, false} << true << false << false;
    QTest::newRow("all") << Boxes{true, true, true} << true << true << true;
}

void TestInviteEditors::commandSwitchesAsStored()
{
    QFETCH(Boxes, boxes);
    QFETCH(bool, rankNo);
    QFETCH(bool, totalCount);
    QFETCH(bool, validCount);

    CInviteWidgetCommand editor;
    SetBoxes(editor, boxes);
    QCOMPARE(editor.DataIsRankNo(), rankNo);
    QCOMPARE(editor.DataIsTotalCount(), totalCount);
    QCOMPARE(editor.DataIsValidCount(), validCount);
    // The reply preview lists the lines in reply order, each only when its box is checked.
    const QString preview = editor.findChild<QLabel*>(QStringLiteral("labelPreview"))->text();
    // The preview always opens with the heading line, whatever boxes are checked.
    QVERIFY(preview.startsWith(QStringLiteral("你在当前群里的邀请统计如下")));
    QCOMPARE(preview.contains(QStringLiteral("排名：NO.")), boxes.rank);
    QCOMPARE(preview.contains(QStringLiteral("邀请总数：")), boxes.inviteCount);
    QCOMPARE(preview.contains(QStringLiteral("有效邀请数：")), boxes.validCount);
}

void TestInviteEditors::commandValidity_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<Boxes>("boxes");
    QTest::addColumn<bool>("showTip");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("tip");

    const Boxes all{true, true, true};
    const Boxes none{false, false, false};
    // The command is judged trimmed: spaces around it are dropped, and whitespace alone counts as
    // empty. When both the command and the boxes fail, only the empty-command tip appears; with
    // showTip false nothing is logged, but the result is still invalid.
    QTest::newRow("valid") << QStringLiteral(" 邀请查询 ") << all << true << true << QString();
    QTest::newRow("one box is enough") << QStringLiteral("查") << Boxes{false, false, true} << true << true << QString();
    QTest::newRow("empty command, tip") << QString() << all << true << false << QStringLiteral("口令不能为空");
    QTest::newRow("blank command, tip") << QStringLiteral("  \t ") << all << true << false
                                        << QStringLiteral("口令不能为空");
    QTest::newRow("no box, tip") << QStringLiteral("查") << none << true << false
                                 << QStringLiteral("数据设置至少要选择一个数据");
    QTest::newRow("empty command first") << QString() << none << true << false << QStringLiteral("口令不能为空");
    QTest::newRow("empty command, no tip asked") << QString() << all << false << false << QString();
    QTest::newRow("no box, no tip asked") << QStringLiteral("查") << none << false << false << QString();
}

void TestInviteEditors::commandValidity()
{
    QFETCH(QString, command);
    QFETCH(Boxes, boxes);
    QFETCH(bool, showTip);
    QFETCH(bool, valid);
    QFETCH(QString, tip);

    CInviteWidgetCommand editor;
    editor.findChild<QLineEdit*>(QStringLiteral("editCommand"))->setText(command);
    SetBoxes(editor, boxes);
    // IsEmpty looks only at the trimmed command, not at the boxes.
    QCOMPARE(editor.IsEmpty(), command.trimmed().isEmpty());
    QCOMPARE(editor.IsValid(showTip), valid);
    QCOMPARE(editor.Command(), command.trimmed());

    const QList<Tip> tips = Tips();
    QCOMPARE(tips.size(), tip.isEmpty() ? 0 : 1);
    if (!tip.isEmpty()) {
        QCOMPARE(tips.first().text, tip);
        // Validation tips use kind 1 and are shown for the editor itself.
        QCOMPARE(tips.first().kind, 1);
        QCOMPARE(tips.first().widget, &editor);
    }
}

void TestInviteEditors::encourageLoad_data()
{
    QTest::addColumn<bool>("hasRecord");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("shownDelay");

    // Without a record the delay shows 2, the box minimum. Images count each known placeholder
    // occurrence, repeated or adjacent; [未知] is not one, so that row gives 4 and not 5. Delays are
    // clamped, 0 to 2 and 500 to 120.
    QTest::newRow("no record") << false << QString() << 0 << 0 << 2;
    QTest::newRow("plain text") << true << QStringLiteral("欢迎新朋友") << 30 << 0 << 30;
    QTest::newRow("placeholders become images")
        << true << QStringLiteral("感谢「[昵称]」邀请[邀请总数]人进群,现排行成绩为[排行成绩]") << 5 << 3 << 5;
    QTest::newRow("repeated and adjacent placeholders")
        << true << QStringLiteral("[昵称][昵称]\n[有效邀请数]/[邀请总数] [未知]") << 120 << 4 << 120;
    QTest::newRow("delay below the box") << true << QStringLiteral("x") << 0 << 0 << 2;
    QTest::newRow("delay above the box") << true << QStringLiteral("x") << 500 << 0 << 120;
}

void TestInviteEditors::encourageLoad()
{
    QFETCH(bool, hasRecord);
    QFETCH(QString, text);
    QFETCH(int, delay);
    QFETCH(int, images);
    QFETCH(int, shownDelay);

    CInviteRoomSet set;
    set.encourage_value = text;
    set.encourage_delay_seconds = delay;
    CInviteWidgetEncourage editor;
    // The old text holds a placeholder, so Load must clear its image as well as the text.
    editor.TextEdit()->SetPlainText(QStringLiteral("old [昵称]"));
    editor.Load(hasRecord ? &set : nullptr);

    QCOMPARE(editor.TextEdit()->ImageCount(), images);
    // What the user sees holds images; what is stored keeps the placeholders.
    QCOMPARE(editor.TextEdit()->PlainText(), hasRecord ? text : QString());
    QCOMPARE(editor.Text(), hasRecord ? text.trimmed() : QString());
    QCOMPARE(editor.Delay(), shownDelay);
}

void TestInviteEditors::encourageValidity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("showTip");
    QTest::addColumn<bool>("valid");

    QTest::newRow("text") << QStringLiteral(" 欢迎 ") << true << true;
    QTest::newRow("a placeholder alone") << QStringLiteral("[昵称]") << true << true;
    QTest::newRow("empty, tip") << QString() << true << false;
    QTest::newRow("blank lines, tip") << QStringLiteral(" \n\n  ") << true << false;
    QTest::newRow("empty, no tip asked") << QString() << false << false;
}

void TestInviteEditors::encourageValidity()
{
    QFETCH(QString, text);
    QFETCH(bool, showTip);
    QFETCH(bool, valid);

    CInviteWidgetEncourage editor;
    editor.TextEdit()->SetPlainText(text);
    // Whitespace and newlines alone count as empty; a lone placeholder counts as text.
    QCOMPARE(editor.IsEmpty(), !valid);
    QCOMPARE(editor.IsValid(showTip), valid);
    QCOMPARE(editor.Text(), text.trimmed());
    const QList<Tip> tips = Tips();
    const bool tipped = !valid && showTip;
    QCOMPARE(tips.size(), tipped ? 1 : 0);
    if (tipped) {
        QCOMPARE(tips.first().text, QStringLiteral("鼓励语不能为空"));
        QCOMPARE(tips.first().kind, 1);
        QCOMPARE(tips.first().widget, &editor);
    }
}

void TestInviteEditors::delayBox()
{
    CInviteWidgetEncourage editor;
    auto* spin = editor.findChild<QSpinBox*>(QStringLiteral("spinDelay"));
    QVERIFY(spin);
    // The delay box accepts 2 to 120 and has no arrow buttons; its value is framed by the two
    // labels checked below.
    QCOMPARE(spin->minimum(), 2);
    QCOMPARE(spin->maximum(), 120);
    QCOMPARE(spin->buttonSymbols(), QAbstractSpinBox::NoButtons);
    QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("labelDelayBefore"))->text(), QStringLiteral("同一个人间隔"));
    QCOMPARE(editor.findChild<QLabel*>(QStringLiteral("labelDelayAfter"))->text(), QStringLiteral("秒发送鼓励语 (2~120秒)"));

    // Typed values outside the range are not taken.
    editor.show();
    spin->setValue(30);
    spin->selectAll();
    // Typing 500 must not leave a value above the maximum; the following 45 is then taken as is.
    QTest::keyClicks(spin, QStringLiteral("500"));
    spin->interpretText();
    QVERIFY(spin->value() <= 120);
    spin->selectAll();
    QTest::keyClicks(spin, QStringLiteral("45"));
    spin->interpretText();
    QCOMPARE(editor.Delay(), 45);
}

void TestInviteEditors::placeholderButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("image");

    // Each row ties a button's object name to the placeholder it inserts and to the image resource
    // shown for it, which must load.
    QTest::newRow("rank") << "btnVarRank" << "[排行成绩]" << ":/Res/var/var_rank_value.png";
    QTest::newRow("invite count") << "btnVarInviteCount" << "[邀请总数]" << ":/Res/var/var_invite_count.png";
    QTest::newRow("valid count") << "btnVarValidCount" << "[有效邀请数]" << ":/Res/var/var_valid_invite_count.png";
    QTest::newRow("inviter nick") << "btnVarNick" << "[昵称]" << ":/Res/var/var_at_inviter_nick.png";
}

void TestInviteEditors::placeholderButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, placeholder);
    QFETCH(QString, image);

    QVERIFY(!QImage(image).isNull());
    CInviteWidgetEncourage editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    auto* button = editor.findChild<QToolButton*>(name);
    QVERIFY(button);
    QCOMPARE(button->property("replaceText").toString(), placeholder);
    QVERIFY(editor.TextEdit()->ReplaceTexts().contains(placeholder));

    CAnimatedTextEdit* edit = editor.TextEdit();
    edit->SetPlainText(QStringLiteral("感谢邀请"));
    QTextCursor cursor = edit->textCursor();
    // The cursor sits between 感谢 and 邀请; after the click the placeholder is one replacement
    // character at 2, so the cursor ends at 3.
    cursor.setPosition(2);
    edit->setTextCursor(cursor);
    // Focus is moved to the button first, so the later hasFocus check proves the click hands focus
    // back to the text edit.
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(edit->PlainText(), QStringLiteral("感谢%1邀请").arg(placeholder));
    QCOMPARE(edit->ImageCount(), 1);
    // The image stands for the placeholder as one character, followed by the cursor.
    QCOMPARE(edit->textCursor().position(), 3);
    QCOMPARE(edit->toPlainText(), QStringLiteral("感谢%1邀请").arg(QChar(QChar::ObjectReplacementCharacter)));
    QVERIFY(edit->hasFocus());
    QCOMPARE(editor.Text(), QStringLiteral("感谢%1邀请").arg(placeholder));
}

void TestInviteEditors::placeholdersTypedPastedCopied()
{
    CInviteWidgetEncourage editor;
    editor.show();
    QApplication::setActiveWindow(&editor);
    CAnimatedTextEdit* edit = editor.TextEdit();
    edit->setFocus();
    edit->SetPlainText(QString());

    // Typed by hand: the image appears when the closing bracket is typed.
    Type(edit, QStringLiteral("hi [昵称"));
    // An unclosed "[昵称" stays plain text; the image appears only once "]" completes a known
    // placeholder.
    QCOMPARE(edit->ImageCount(), 0);
    Type(edit, QStringLiteral("]!"));
    QCOMPARE(edit->ImageCount(), 1);
    QCOMPARE(edit->PlainText(), QStringLiteral("hi [昵称]!"));

    // Copying gives the placeholders; pasting turns them into images again.
    edit->selectAll();
    edit->copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hi [昵称]!"));
    edit->moveCursor(QTextCursor::End);
    // Pasting at the end appends, and the placeholder in the clipboard text becomes a second
    // image.
    edit->paste();
    QCOMPARE(edit->PlainText(), QStringLiteral("hi [昵称]!hi [昵称]!"));
    QCOMPARE(edit->ImageCount(), 2);

    // A part of a selection: only the selected images.
    QTextCursor cursor = edit->textCursor();
    // Positions count each image as one character: "hi " fills 0 to 2, the first image is 3 and
    // "!" is 4, so selecting 3 to 5 copies "[昵称]!".
    cursor.setPosition(3);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
    edit->copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("[昵称]!"));
}

void TestInviteEditors::placeholderUndoIsOneStep()
{
    CInviteWidgetEncourage editor;
    CAnimatedTextEdit* edit = editor.TextEdit();
    edit->SetPlainText(QStringLiteral("ab"));
    edit->moveCursor(QTextCursor::End);
    // Inserting at the end and undoing once removes both the text and the image, and one redo
    // brings both back.
    editor.findChild<QToolButton*>(QStringLiteral("btnVarRank"))->click();
    QCOMPARE(edit->PlainText(), QStringLiteral("ab[排行成绩]"));
    edit->undo();
    QCOMPARE(edit->PlainText(), QStringLiteral("ab"));
    QCOMPARE(edit->ImageCount(), 0);
    edit->redo();
    QCOMPARE(edit->PlainText(), QStringLiteral("ab[排行成绩]"));
    QCOMPARE(edit->ImageCount(), 1);
}

void TestInviteEditors::helpTip()
{
    CZIRiviRevorurur plugin;
    // The plugin's blue style sheet is applied to the page holding the editor, and it is reset to
    // empty at the end so later slots do not inherit the blue style.
    plugin.SetStyleSheet(QStringLiteral("blue_style"));
    QWidget page;
    page.setStyleSheet(CZIRiviRevorurur::StyleSheet());
    CInviteWidgetEncourage editor(&page);
    page.resize(540, 320);
    editor.resize(540, 320);
    page.show();
    auto* help = editor.findChild<QToolButton*>(QStringLiteral("bnt_tip"));
    QVERIFY(help);
    CEncourageTip* tip = editor.Tip();
    // The help button is the tip's trigger, and the tip stays hidden until the button is hovered.
    QCOMPARE(tip->Trigger(), help);
    QCOMPARE(tip->TriggerMode(), 1);
    QCOMPARE(tip->FloatPosition(), 7);
    QVERIFY(!tip->isVisible());

    QStringList texts;
    // Label texts are collected in child order, so the expected list also fixes the order of the
    // template and result lines.
    for (const QLabel* label : tip->findChildren<QLabel*>())
        texts.append(label->text());
    QCOMPARE(texts, (QStringList{QStringLiteral("注:每个变量间需要分隔符请自己设置"), QStringLiteral("模版："),
                                 QStringLiteral("感谢「"), QStringLiteral("」邀请"), QStringLiteral("人进群,现排行成绩为"),
                                 QStringLiteral("效果："), QStringLiteral("感谢「@小飞侠 」邀请29人进群,现排行成绩为NO.1")}));
    QCOMPARE(tip->findChildren<QToolButton*>().size(), 3);

    // An Enter event on the button shows the tip and the Leave event at the end hides it again.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(help, &enter);
    QVERIFY(tip->isVisible());
    // The page's blue style reaches the tip.
    auto* result = tip->findChild<QLabel*>(QStringLiteral("labelTipResult"));
    QCOMPARE(result->palette().color(QPalette::WindowText), QColor(0x2f, 0x7c, 0xf6));
    // Below the button, left edges aligned (kept on the screen).
    const QPoint below = help->mapToGlobal(QPoint(0, help->height()));
    const QRect area = help->screen()->availableGeometry();
    // x is the button's global left edge, pulled left only when the tip would pass the screen's
    // available right edge; right()+1 minus the width is the largest x that still fits. y must lie
    // below the button.
    QCOMPARE(tip->pos().x(), qMin(below.x(), area.right() + 1 - tip->width()));
    QVERIFY(tip->pos().y() > below.y());
    const QString dir = qEnvironmentVariable("ZSTAT_BUILD_DIR", QStringLiteral(".")) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    // On a grey margin, so that the frame's own border shows.
    QImage shot(tip->size() + QSize(24, 24), QImage::Format_RGB32);
    shot.fill(QColor(0xe9, 0xeb, 0xef));
    tip->render(&shot, QPoint(12, 12));
    QVERIFY(shot.save(dir + QStringLiteral("/encourage_tip.png")));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(help, &leave);
    QVERIFY(!tip->isVisible());
    plugin.SetStyleSheet(QString());
}

QTEST_MAIN(TestInviteEditors)
#include "tst_inviteeditors.moc"
