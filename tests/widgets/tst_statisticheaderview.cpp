// The statistics header: section looks per table type and sort mark, and the select-all box.

#include "eventwait.h"
#include "widgets/statisticheaderview.h"

#include <QImage>
#include <QPixmap>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

namespace {
using H = CStatisticHeaderView;

// A table with three columns and the header under test.
struct Table
{
    // The header is created here and handed to the view in the body, so it has its table type from
    // the start. The model's 2 by 3 shape gives each of the three labels a section, and the fixed
    // 480 by 200 size keeps section positions the same across Table instances, which checkClicks
    // needs when it reuses one table's box position on another.
    explicit Table(int type) : header(new H(type))
    {
        model.setHorizontalHeaderLabels({QStringLiteral("群名称"), QStringLiteral("成员数"), QStringLiteral("发言数")});
        view.setModel(&model);
        view.setHorizontalHeader(header);
        view.resize(480, 200);
    }
    // Returns false only when the window is not exposed in time, so callers wrap it in QVERIFY;
    // the grabbed pixmap itself is thrown away.
    bool Shown()
    {
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        // Paints every section, which places the box.
        header->viewport()->grab();
        return true;
    }

    // Declared before the view, and members are destroyed in reverse order, so the view, and the
    // header with it, goes first and never outlives its model.
    QStandardItemModel model{2, 3};
    QTableView view;
    H* header; // owned by the view
};
} // namespace

class TestStatisticHeaderView : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void look_data();
    void look();
    void iconsAreBundled();
    void checkClicks_data();
    void checkClicks();
    void paintsSortColumn();
    void compactTitles_data();
    void compactTitles();
    void compactHeaderIsTaller();
};

void TestStatisticHeaderView::defaults()
{
    // A bare header with no view has never been painted, so its check rect is still empty; the box
    // starts hidden with state 0.
    H header(7);
    QCOMPARE(header.orientation(), Qt::Horizontal);
    QCOMPARE(header.defaultSectionSize(), 40);
    QCOMPARE(header.IsShowCheck(), false);
    QCOMPARE(header.CheckState(), 0);
    QVERIFY(header.CheckRect().isEmpty());
    // Without managers the marks read "not sortable"; no manager is created by asking.
    QCOMPARE(header.SortStateOf(0), 0);
}

void TestStatisticHeaderView::look_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("mark");
    QTest::addColumn<bool>("showCheck");
    QTest::addColumn<int>("checkState");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("up");
    QTest::addColumn<QString>("down");
    QTest::addColumn<QString>("check");

    // Paths of the images Look returns; an empty QString in a row means that icon is not drawn.
    const QString upOn = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_sort_up_enable.png");
    const QString upOff = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_sort_up_disable.png");
    const QString downOn = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_sort_down_enable.png");
    const QString downOff = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_sort_down_disable.png");
    const QString boxNo = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_check_no_16x16.png");
    const QString boxPart = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_check_part_16x16.png");
    const QString boxYes = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/btn_check_yes_16x16.png");
    const QString sorted = QStringLiteral("#e9effb");
    const QString other = QStringLiteral("#f2f2f2");

    // Going by the row names, mark 0 is not sortable, 1 sortable but unsorted, 2 ascending and 3
    // descending, and check states 0, 1 and 2 are unchecked, partly and fully checked. The sorted
    // fill comes only with marks 2 and 3, with the arrow for the current direction enabled and the
    // other disabled, except on type 8, which gets none. The box icon needs showCheck, section 0
    // and, among these types, type 7.
    QTest::newRow("invite ascending") << 6 << 1 << 2 << false << 0 << sorted << upOn << downOff << QString();
    QTest::newRow("invite descending") << 6 << 1 << 3 << false << 0 << sorted << upOff << downOn << QString();
    QTest::newRow("invite sortable, not sorted") << 6 << 1 << 1 << false << 0 << other << QString() << QString() << QString();
    QTest::newRow("invite not sortable") << 6 << 0 << 0 << false << 0 << other << QString() << QString() << QString();
    QTest::newRow("room descending") << 7 << 2 << 3 << false << 0 << sorted << upOff << downOn << QString();
    QTest::newRow("member ascending") << 9 << 1 << 2 << false << 0 << sorted << upOn << downOff << QString();
    QTest::newRow("daily sorted has no icons") << 8 << 0 << 2 << false << 0 << sorted << QString() << QString() << QString();
    QTest::newRow("daily other column") << 8 << 1 << 1 << false << 0 << other << QString() << QString() << QString();
    QTest::newRow("room box unchecked") << 7 << 0 << 1 << true << 0 << other << QString() << QString() << boxNo;
    QTest::newRow("room box partly") << 7 << 0 << 1 << true << 1 << other << QString() << QString() << boxPart;
    QTest::newRow("room box checked, sorted") << 7 << 0 << 2 << true << 2 << sorted << upOn << downOff << boxYes;
    QTest::newRow("room box hidden") << 7 << 0 << 1 << false << 2 << other << QString() << QString() << QString();
    QTest::newRow("room box only on section 0") << 7 << 1 << 1 << true << 2 << other << QString() << QString() << QString();
    QTest::newRow("no box on the invite table") << 6 << 0 << 1 << true << 2 << other << QString() << QString() << QString();
    QTest::newRow("no box on the member table") << 9 << 0 << 1 << true << 2 << other << QString() << QString() << QString();
}

void TestStatisticHeaderView::look()
{
    QFETCH(int, type);
    QFETCH(int, section);
    QFETCH(int, mark);
    QFETCH(bool, showCheck);
    QFETCH(int, checkState);
    QFETCH(QString, fill);
    QFETCH(QString, up);
    QFETCH(QString, down);
    QFETCH(QString, check);

    // Look is called statically, without a widget; base colour, text colour and alignment are the
    // same in every row, and only fill and icons vary.
    const H::SectionLook look = H::Look(type, section, mark, showCheck, checkState);
    QCOMPARE(look.base.name(), QStringLiteral("#fafafa"));
    QCOMPARE(look.fill.name(), fill);
    QCOMPARE(look.text.name(), QStringLiteral("#2f333c"));
    QCOMPARE(look.alignment, Qt::AlignVCenter | Qt::AlignLeft);
    QCOMPARE(look.upIcon, up);
    QCOMPARE(look.downIcon, down);
    QCOMPARE(look.checkIcon, check);
}

void TestStatisticHeaderView::iconsAreBundled()
{
    for (const char* name : {"btn_sort_up_enable.png", "btn_sort_up_disable.png", "btn_sort_down_enable.png",
                             "btn_sort_down_disable.png", "btn_check_no_16x16.png", "btn_check_part_16x16.png",
                             "btn_check_yes_16x16.png", "btn_del_date.png"}) {
        const QString path = QStringLiteral(":/ZIRiviRevorurur/Res/Imgs/") + QString::fromLatin1(name);
        // QPixmap is null when the resource path does not load, and the failure message names that
        // path.
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    }
}

void TestStatisticHeaderView::checkClicks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("showCheck");
    QTest::addColumn<int>("startState");
    QTest::addColumn<QString>("where"); // "box", "text" (section 0 beside the box), "next" (section 1)
    QTest::addColumn<int>("emits");     // -1 none, 0 false, 1 true
    QTest::addColumn<int>("endState");

    // A click on the box from unchecked emits true and ends at 2; from partly or fully checked it
    // emits false and ends at 0, so a partial state never moves to checked.
    QTest::newRow("unchecked box checks") << 7 << true << 0 << "box" << 1 << 2;
    QTest::newRow("checked box unchecks") << 7 << true << 2 << "box" << 0 << 0;
    QTest::newRow("partly checked box unchecks") << 7 << true << 1 << "box" << 0 << 0;
    QTest::newRow("beside the box") << 7 << true << 1 << "text" << -1 << 1;
    QTest::newRow("another section") << 7 << true << 0 << "next" << -1 << 0;
    QTest::newRow("box hidden") << 7 << false << 0 << "box" << -1 << 0;
    // Each of types 6, 8, 9 and 3 gets two rows, a click where a type 7 box would sit and one in
    // section 1; neither emits nor changes the state.
    for (int type : {6, 8, 9, 3}) {
        QTest::addRow("type %d never emits", type) << type << true << 1 << "box" << -1 << 1;
        QTest::addRow("type %d section 1", type) << type << true << 0 << "next" << -1 << 0;
    }
}

void TestStatisticHeaderView::checkClicks()
{
    QFETCH(int, type);
    QFETCH(bool, showCheck);
    QFETCH(int, startState);
    QFETCH(QString, where);
    QFETCH(int, emits);
    QFETCH(int, endState);

    // Where the box sits on a room table of the same size, for clicking the same place elsewhere.
    Table reference(7);
    // The table under test may draw no box, so its own CheckRect cannot give a point to click; a
    // shown type 7 table with the box on supplies one.
    reference.header->SetShowCheck(true);
    QVERIFY(reference.Shown());
    const QRect box = reference.header->CheckRect();
    QVERIFY(!box.isEmpty());

    Table table(type);
    table.header->SetShowCheck(showCheck);
    table.header->SetCheckState(startState);
    QVERIFY(table.Shown());
    // Created after the table is shown, so only the click below is counted.
    QSignalSpy spy(table.header, &H::sgnSelectAllChecked);

    // "text" lands 12 pixels right of the box, still in section 0; "next" lands 12 pixels into
    // section 1; both at the box's height.
    QPoint pos = box.center();
    if (where == QLatin1String("text"))
        pos = QPoint(box.right() + 12, box.center().y());
    else if (where == QLatin1String("next"))
        pos = QPoint(table.header->sectionPosition(1) + 12, box.center().y());
    QTest::mouseClick(table.header->viewport(), Qt::LeftButton, Qt::NoModifier, pos);

    if (emits < 0) {
        QCOMPARE(spy.count(), 0);
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toBool(), emits == 1);
    }
    // A click outside the box, or on a type without one, leaves the state as it was set before
    // showing.
    QCOMPARE(table.header->CheckState(), endState);
}

void TestStatisticHeaderView::paintsSortColumn()
{
    Table table(9);
    // The source is asked for each column's mark, so only column 1 is sorted here.
    table.header->SetSortStateSource([](int column) { return column == 1 ? H::kDescending : H::kSortable; });
    QVERIFY(table.Shown());
    const QImage image = table.header->viewport()->grab().toImage();
    const int y = table.header->height() / 2;
    auto colourAt = [&](int section) {
        // Just inside the section's left edge, away from the text and the icons.
        const int x = table.header->sectionViewportPosition(section) + 3;
        // The grab can be larger than the viewport on a high-density screen, so x and y are scaled
        // by the image-to-viewport ratio: with a viewport 400 pixels wide grabbed at ratio 2, the
        // image is 800 wide and x = 83 reads column 166.
        return QColor(image.pixel(x * image.width() / table.header->viewport()->width(),
                                  y * image.height() / table.header->viewport()->height()))
            .name();
    };
    QCOMPARE(colourAt(0), QStringLiteral("#f2f2f2"));
    QCOMPARE(colourAt(1), QStringLiteral("#e9effb"));
    QCOMPARE(colourAt(2), QStringLiteral("#f2f2f2"));
}

void TestStatisticHeaderView::compactTitles_data()
{
    // The expected splits: a five-character title gives 3 and 2 characters, a six-character one 3
    // and 3, and a one-character title stays whole with an empty second line.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("odd: the first line longer") << QStringLiteral("总发言人数") << QStringLiteral("总发言") << QStringLiteral("人数");
    QTest::newRow("even") << QStringLiteral("监控开始日期") << QStringLiteral("监控开") << QStringLiteral("始日期");
    QTest::newRow("one character") << QStringLiteral("群") << QStringLiteral("群") << QString();
}

void TestStatisticHeaderView::compactTitles()
{
    // A title too wide for its section goes on two lines; the narrow look needs less room.
    QFETCH(QString, title);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const QFontMetrics fm(QFont{});
    // A width of 0 forces the split; a width equal to the title's own advance keeps it on one line
    // with an empty second entry.
    QCOMPARE(H::TitleLines(fm, title, 0), (QStringList{first, second}));
    QCOMPARE(H::TitleLines(fm, title, fm.horizontalAdvance(title)), (QStringList{title, QString()}));
    // With a second line, TitleWidth with true must be below TitleWidth with false; a
    // one-character title is skipped because it has nothing to split.
    if (!second.isEmpty())
        QVERIFY(H::TitleWidth(fm, title, true) < H::TitleWidth(fm, title, false));
}

void TestStatisticHeaderView::compactHeaderIsTaller()
{
    Table table(H::kActiveRoomTable);
    // Counts how often the header reports new geometry: once on switching to compact, and not
    // again when the same value is set a second time.
    QSignalSpy changed(table.header, &QHeaderView::geometriesChanged);
    const int oneLine = table.header->sizeHint().height();
    table.header->SetCompact(true);
    QCOMPARE(changed.count(), 1);
    // Compact must fit two lines of the header's font and never be shorter than one line;
    // switching back restores exactly the earlier height.
    QVERIFY(table.header->sizeHint().height() >= 2 * table.header->fontMetrics().lineSpacing());
    QVERIFY(table.header->sizeHint().height() >= oneLine);
    table.header->SetCompact(true);
    QCOMPARE(changed.count(), 1);
    table.header->SetCompact(false);
    QCOMPARE(table.header->sizeHint().height(), oneLine);
}

QTEST_MAIN(TestStatisticHeaderView)
#include "tst_statisticheaderview.moc"
