// The date-range button: texts, the clear button, the field's width and its signals.

#include "eventwait.h"
#include "widgets/tabdatebutton.h"

#include <QFile>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestTabDateButton : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty();
    void setText_data();
    void setText();
    void clearEmitsThenEmpties();
    void pressOnFieldEmitsText();
    void iconButton();
    void styledUnderAnyName_data();
    void styledUnderAnyName();
};

void TestTabDateButton::styledUnderAnyName_data()
{
    // Each row loads one of the style sheets from the resources; the row names give their colours.
    QTest::addColumn<QString>("sheet");
    QTest::newRow("green") << QStringLiteral(":/ZIRiviRevorurur/qss/styles/style.qss");
    QTest::newRow("blue") << QStringLiteral(":/ZIRiviRevorurur/qss/styles/blue_style.qss");
}

void TestTabDateButton::styledUnderAnyName()
{
    // Pages give the button their own object name; the sheet's rules must still reach it.
    QFETCH(QString, sheet);
    // The sheet is set on the parent page, so the button is styled only through inheritance, and
    // its object name is then changed as a page would change it.
    QFile file(sheet);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QWidget page;
    page.setStyleSheet(QString::fromUtf8(file.readAll()));
    auto* button = new CTabDateButton(&page);
    button->setObjectName(QStringLiteral("tbtnSelectDate"));
    button->setGeometry(0, 0, 200, 32);
    page.resize(220, 40);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QImage image = button->grab().toImage();
    // The sheet's border colour on the button's left edge, halfway down.
    QCOMPARE(image.pixelColor(0, image.height() / 2), QColor(0xd8, 0xdb, 0xe2));

    // Squeezed by its page, the field still holds the whole range in the sheet's font.
    button->setGeometry(0, 0, 120, 32);
    button->SetText(QStringLiteral("2026.12.01-2026.12.10"));
    // Applies the new geometry and text at once, so the field's width is read without waiting for
    // the event loop; the width is printed if the check fails.
    button->layout()->activate();
    const QLineEdit* field = button->findChild<QLineEdit*>(QStringLiteral("lineEditDate"));
    QVERIFY2(field->width() >= button->TextWidth() + 16, qPrintable(QString::number(field->width())));
}

void TestTabDateButton::startsEmpty()
{
    // A default-built button: its object name is its class name, the field is disabled and shows
    // only a placeholder, the clear button is hidden and the icon button is a checkable 20 by 20
    // square.
    CTabDateButton button;
    QCOMPARE(button.objectName(), QStringLiteral("CTabDateButton"));
    auto* field = button.findChild<QLineEdit*>(QStringLiteral("lineEditDate"));
    QVERIFY(field);
    QVERIFY(!field->isEnabled());
    QCOMPARE(field->placeholderText(), QStringLiteral("选择日期"));
    QCOMPARE(button.Text(), QString());
    QVERIFY(button.findChild<QPushButton*>(QStringLiteral("pbtnClear"))->isHidden());
    auto* icon = button.findChild<QPushButton*>(QStringLiteral("pbtnIcon"));
    QVERIFY(icon->isCheckable());
    QCOMPARE(icon->size(), QSize(20, 20));
    QCOMPARE(icon->iconSize(), QSize(20, 20));
}

void TestTabDateButton::setText_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clearShown");
    QTest::addColumn<int>("maxWidth");

    // Each row sets before and then text, so the change from one to the other is what is tested.
    // The exact prompt text gets the 140 limit; with a trailing blank it no longer matches and
    // gets 220, like a range.
    QTest::newRow("empty hides clear") << QStringLiteral("2024.01.01-2024.01.31") << QString() << false << 220;
    QTest::newRow("prompt shows clear, narrow") << QString() << QStringLiteral("设置时间段") << true << 140;
    QTest::newRow("range shows clear, wide") << QStringLiteral("设置时间段") << QStringLiteral("2024.01.01-2024.01.31")
                                             << true << 220;
    QTest::newRow("prompt with a blank is a range") << QString() << QStringLiteral("设置时间段 ") << true << 220;
}

void TestTabDateButton::setText()
{
    QFETCH(QString, before);
    QFETCH(QString, text);
    QFETCH(bool, clearShown);
    QFETCH(int, maxWidth);

    CTabDateButton button;
    button.SetText(before);
    button.SetText(text);
    QCOMPARE(button.Text(), text);
    QCOMPARE(!button.findChild<QPushButton*>(QStringLiteral("pbtnClear"))->isHidden(), clearShown);
    const QLineEdit* field = button.findChild<QLineEdit*>(QStringLiteral("lineEditDate"));
    // TextWidth is the advance of the text in the field's own font, so the field sizes follow the
    // font it actually uses.
    QCOMPARE(button.TextWidth(), QFontMetrics(field->font()).horizontalAdvance(text));
    // The field is never narrower than its text, nor wider than its limit unless the text needs it.
    const int needed = text.isEmpty() ? 0 : button.TextWidth() + 24;
    QCOMPARE(field->minimumWidth(), needed);
    // If the text's advance were 200, needed would be 224 and the maximum 224 rather than 220; an
    // empty text gives 0 and leaves the row's limit.
    QCOMPARE(field->maximumWidth(), qMax(maxWidth, needed));
}

void TestTabDateButton::clearEmitsThenEmpties()
{
    CTabDateButton button;
    button.SetText(QStringLiteral("2024.01.01-2024.01.31"));
    QString textWhenEmitted;
    // Connected before the spy, this slot reads Text while the signal is delivered, which shows
    // the signal comes before the field is emptied.
    connect(&button, &CTabDateButton::sgnDateCleared, this, [&]() { textWhenEmitted = button.Text(); });
    QSignalSpy spy(&button, &CTabDateButton::sgnDateCleared);
    auto* clear = button.findChild<QPushButton*>(QStringLiteral("pbtnClear"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // The listener still sees the old range; the field is empty afterwards.
    QCOMPARE(textWhenEmitted, QStringLiteral("2024.01.01-2024.01.31"));
    QCOMPARE(button.Text(), QString());
    QVERIFY(clear->isHidden());
}

void TestTabDateButton::pressOnFieldEmitsText()
{
    CTabDateButton button;
    button.SetText(QStringLiteral("设置时间段"));
    QSignalSpy spy(&button, &CTabDateButton::sgnTabClicked);
    // A press alone, with no release, is enough to emit sgnTabClicked with the current text.
    QTest::mousePress(button.findChild<QLineEdit*>(QStringLiteral("lineEditDate")), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("设置时间段"));
}

void TestTabDateButton::iconButton()
{
    CTabDateButton button;
    QSignalSpy spy(&button, &CTabDateButton::sgnIconClicked);
    auto* icon = button.findChild<QPushButton*>(QStringLiteral("pbtnIcon"));
    QTest::mouseClick(icon, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // One click on the checkable icon button both emits sgnIconClicked and checks the button.
    QVERIFY(button.IsChecked());

    button.SetIcons(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_date_checked.png"),
                    QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_date_unchecked.png"));
    button.SetChecked(false);
    QVERIFY(!button.IsChecked());
    // QIcon has no equality, so both icons are rendered at 20 by 20 and the images are compared.
    QCOMPARE(icon->icon().pixmap(20, 20).toImage(),
             QIcon(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_date_unchecked.png")).pixmap(20, 20).toImage());
    button.SetChecked(true);
    QCOMPARE(icon->icon().pixmap(20, 20).toImage(),
             QIcon(QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_date_checked.png")).pixmap(20, 20).toImage());
}

QTEST_MAIN(TestTabDateButton)
#include "tst_tabdatebutton.moc"
