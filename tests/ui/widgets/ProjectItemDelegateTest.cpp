/*
 * Paints single list rows through the delegate into offscreen images and judges them by their
 * pixels. A Row holds the settings, Painted turns it into a model item with a style option, and
 * paint() runs a fresh delegate over them and returns the picture. Several tests paint two rows
 * that differ in one setting and use firstDifference() or bandDiffers() to see where the pictures
 * part. The remaining tests compare with a card drawn by hand, call the line layout directly, or
 * send mouse events to the delegate and count its signals.
 */
#include "ui/widgets/ProjectItemDelegate.h"

#include "appearance/Appearance.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTextLayout>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace projectitemdelegatetest {

// The defaults make an ordinary enabled row. Tests copy a Row and change a field or two, so any
// difference between two pictures comes from those fields alone.
struct Row {
    // This is the side of the source bitmap, not of the slot in the row: Painted keeps
    // decorationSize at 32 by 32 whatever is set here.
    int iconSide = 32;
    QString title = "Sodium";
    QString description = "A rendering engine";
    bool installed = false;
    bool withIcon = true;
    bool checkable = false;
    Qt::CheckState check = Qt::Unchecked;
    bool selected = false;
    int height = 60;
};

// One solid, fully saturated colour, so a single pixel is enough to tell an untouched icon from a
// dimmed one.
QIcon redIcon(int side = 32)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// The model item and the option for one row, as a list view would give them.
struct Painted {
    // The index points into this model, so a Painted has to stay alive for as long as its index is
    // in use.
    QStandardItemModel model;
    QStyleOptionViewItem option;
    QModelIndex index;

    explicit Painted(const Row& row)
    {
        auto* item = new QStandardItem;
        // Title, description and installed flag travel in three consecutive user roles; the
        // delegate finds them only by these numbers, so both sides have to change together.
        item->setData(row.title, Qt::UserRole + 1);
        item->setData(row.description, Qt::UserRole + 2);
        item->setData(row.installed, Qt::UserRole + 3);
        if (row.withIcon)
            item->setData(redIcon(row.iconSide), Qt::DecorationRole);
        // A row that is not checkable gets no check state data at all, which is different from
        // being unchecked: setCheckable(true) is what gives the item a state.
        if (row.checkable) {
            item->setCheckable(true);
            item->setCheckState(row.check);
        }
        // The model takes ownership of the item here. The index can be fetched only afterwards,
        // because index(0, 0) of an empty model is invalid.
        model.appendRow(item);
        index = model.index(0, 0);
        // The row starts at the origin and is as large as the image in paint(), so pixel
        // coordinates in the tests are also positions within the row.
        option.rect = QRect(0, 0, 400, row.height);
        option.decorationSize = QSize(32, 32);
        option.font = QApplication::font();
        // Setting the font does not update the metrics in a style option, so they are derived
        // again by hand.
        option.fontMetrics = QFontMetrics(option.font);
        option.palette = QApplication::palette();
        option.state = QStyle::State_Enabled;
        if (row.selected)
            option.state |= QStyle::State_Selected;
    }
};

// Everything is built anew on each call, so two pictures share no delegate or model. Images of
// rows with equal heights have equal sizes and can be compared pixel by pixel.
QImage paint(const Row& row)
{
    Painted painted(row);
    QImage image(400, row.height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory; without this fill, pixels that the delegate leaves
    // alone could differ between two pictures.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ProjectItemDelegate delegate;
    delegate.paint(&painter, painted.option, painted.index);
    painter.end();
    return image;
}

// The leftmost column where the two images differ within rows [top, bottom), or -1.
int firstDifference(const QImage& a, const QImage& b, int top, int bottom)
{
    // Columns form the outer loop, so the first hit is the leftmost one whatever its row. Both
    // images must cover the width of the first and the rows up to bottom.
    for (int x = 0; x < a.width(); ++x)
        for (int y = top; y < bottom; ++y)
            if (a.pixel(x, y) != b.pixel(x, y))
                return x;
    return -1;
}

bool bandDiffers(const QImage& a, const QImage& b, int top, int bottom)
{
    // Column 0 is a valid place for a difference, so only -1 means that the bands are equal.
    return firstDifference(a, b, top, bottom) >= 0;
}

}  // namespace projectitemdelegatetest

using namespace projectitemdelegatetest;

class ProjectItemDelegateTest : public QObject {
    Q_OBJECT

private slots:
    void cardFill_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("unselected") << false;
        QTest::newRow("selected") << true;
    }
    void cardFill()
    {
        QFETCH(bool, selected);
        Row row;
        row.selected = selected;
        const QImage image = paint(row);
        const QColor expected = selected ? Quorvale::Appearance::color("accent").darker(370)
                                         : Quorvale::Appearance::color("surface");
        // In a 60 pixel row the card spans y 3 to 57, so y 53 is inside it and below the icon, and
        // x 20 is past the rounded corner. Building a QColor from a pixel drops its alpha, so only
        // the colour channels are compared.
        QCOMPARE(QColor(image.pixel(20, 53)).rgb(), expected.rgb());
    }

    // The card is drawn once and copied after: a copy shows what drawing it
    // there would, at each size and scale, and follows a change of colour.
    void cardIsTheDrawnCard_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<bool>("selected");
        QTest::newRow("60 px") << 60 << 1.0 << false;
        QTest::newRow("60 px, selected") << 60 << 1.0 << true;
        QTest::newRow("84 px") << 84 << 1.0 << false;
        // At 2x the image has 800 by 120 pixels, while the painter still works in a 400 by 60 row.
        QTest::newRow("60 px at 2x") << 60 << 2.0 << false;
    }
    void cardIsTheDrawnCard()
    {
        QFETCH(int, height);
        QFETCH(qreal, scale);
        QFETCH(bool, selected);
        Row row;
        row.height = height;
        row.selected = selected;
        // With no icon, title or description, what is left to see on the left is the card.
        row.withIcon = false;
        row.title.clear();
        row.description.clear();
        const QColor accent = Quorvale::Appearance::color("accent");
        const QColor pen = selected ? accent : Quorvale::Appearance::color("border");
        const QColor brush = selected ? accent.darker(370) : Quorvale::Appearance::color("surface");

        // Draws the same row either through the delegate or by hand with plain painter calls; the
        // second form is the reference.
        const auto draw = [&](bool throughDelegate) {
            QImage image(QSize(400, height) * scale, QImage::Format_ARGB32_Premultiplied);
            // The ratio has to be set before the painter opens on the image, so that the same
            // logical coordinates serve at each scale.
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (throughDelegate) {
                Painted painted(row);
                ProjectItemDelegate().paint(&painter, painted.option, painted.index);
            } else {
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(QPen(pen, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter.setBrush(brush);
                painter.drawRoundedRect(QRectF(3, 3, 400 - 6, height - 6), 12, 12);
            }
            painter.end();
            return image;
        };
        const QImage first = draw(true);
        // Same size, scale and colours as the call before, but a new delegate: a card kept from
        // the first drawing has to come out identical, without any tolerance.
        const QImage copied = draw(true);
        const QImage expected = draw(false);
        QCOMPARE(copied, first);
        // Only the left part: without an icon the empty title and the check
        // column leave it to the card.
        const QRect band(0, 0, int(40 * scale), int(height * scale));
        // QRect's bottom() and right() are the last pixels inside, hence the <=. The loop runs in
        // device pixels: at 2x the band is 80 wide and 120 high.
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) {
                const QColor a = first.pixelColor(x, y);
                const QColor b = expected.pixelColor(x, y);
                // Blending at the rounded edge may round differently on the two routes, so each
                // channel may be off by one.
                if (qAbs(a.red() - b.red()) > 1 || qAbs(a.green() - b.green()) > 1 || qAbs(a.blue() - b.blue()) > 1 ||
                    qAbs(a.alpha() - b.alpha()) > 1)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 differs").arg(x).arg(y)));
            }
    }

    void installedRowsDimUnlessCheckedOrSelected_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("dimmed");
        // Dimming needs the installed flag, and either a check mark or a selection lifts it.
        QTest::newRow("plain") << false << false << false << false;
        QTest::newRow("installed") << true << false << false << true;
        QTest::newRow("installed, checked") << true << true << false << false;
        QTest::newRow("installed, selected") << true << false << true << false;
    }
    void installedRowsDimUnlessCheckedOrSelected()
    {
        QFETCH(bool, installed);
        QFETCH(bool, checked);
        QFETCH(bool, selected);
        Row row;
        row.installed = installed;
        // Checkable in each case, so the check column is there and the icon stays in the same
        // place.
        row.checkable = true;
        row.check = checked ? Qt::Checked : Qt::Unchecked;
        row.selected = selected;
        const QImage image = paint(row);
        // The icon sits after the check box; its middle pixel is pure red unless dimmed.
        bool pureRed = false;
        // Row 30 is the middle of the 60 pixel row. The scan covers x 20 to 89, so the icon's
        // exact column need not be known, and it stops at the first pure red pixel. Dimming mixes
        // the red with the card, so no pixel matches then.
        for (int x = 20; x < 90 && !pureRed; ++x)
            pureRed = QColor(image.pixel(x, 30)) == QColor(Qt::red);
        QTEST(!pureRed, "dimmed");
    }

    // The flag on "Sodium" must give the very picture of a row whose title was typed with the
    // suffix, so the mark shares the title's font and position.
    void installedTitleIsMarked()
    {
        Row marked;
        marked.installed = true;
        marked.checkable = true;
        marked.check = Qt::Checked; // not dimmed, so the pictures compare
        Row typed = marked;
        typed.installed = false;
        typed.title = "Sodium [installed]";
        QCOMPARE(paint(marked), paint(typed));
    }

    void checkedTitleIsBold()
    {
        Row plain;
        plain.checkable = true;
        Row checked = plain;
        checked.check = Qt::Checked;
        const QImage a = paint(plain);
        const QImage b = paint(checked);
        // Beyond the check box, only the title differs.
        QVERIFY(bandDiffers(a, b, 0, 28));
        // The copies begin at x 40 and y 32, past the check box and below the title, so their rows
        // 0 to 27 are rows 32 to 59 of the picture. The description must keep its weight when the
        // title turns bold.
        QCOMPARE(firstDifference(a.copy(40, 32, 360, 28), b.copy(40, 32, 360, 28), 0, 28), -1);
    }

    // Title and description stay inside the card's border: nothing of the
    // text in the border's margin at the top, the bottom or the right.
    void textsStayInsideTheCard()
    {
        Row row;
        row.height = 70;
        // One long run without spaces fills every line to its end.
        row.description = QString("renderingenginefasterchunks").repeated(8);
        // Same row without its texts: any pixel that differs from it was painted by the title or
        // the description.
        Row blank = row;
        blank.title.clear();
        blank.description.clear();
        const QImage drawn = paint(row);
        const QImage empty = paint(blank);
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                // For the 400 by 70 picture this means rows 0 to 8, rows 64 to 69 and columns 386
                // to 399.
                const bool margin = y < 9 || y >= drawn.height() - 6 || x >= drawn.width() - 14;
                if (margin)
                    QVERIFY2(drawn.pixel(x, y) == empty.pixel(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
    }

    // A logo smaller than the view's icon slot (a bitmap at 2x) and one as
    // large leave the texts of their rows in the same column.
    void textColumnIsTheSameForEveryIcon()
    {
        // Finds the title's left edge: the two rows differ only in the title, so the first
        // differing column is where its text begins.
        const auto titleStart = [](int side) {
            Row titled;
            titled.iconSide = side;
            titled.description.clear();
            Row untitled = titled;
            untitled.title.clear();
            return firstDifference(paint(titled), paint(untitled), 0, 60);
        };
        // The 16 pixel icon is smaller than the 32 pixel slot and the 64 pixel one larger; the
        // text column has to follow the slot, not the bitmap.
        QCOMPARE(titleStart(16), titleStart(32));
        QCOMPARE(titleStart(64), titleStart(32));
    }

    void noIconLeavesASquare()
    {
        Row titled;
        titled.withIcon = false;
        titled.description.clear();
        Row untitled = titled;
        untitled.title.clear();
        const int left = firstDifference(paint(titled), paint(untitled), 0, 60);
        // The title must start to the right of an empty icon slot. If no title were painted, left
        // would be -1 and fail the lower bound too.
        QVERIFY2(left >= 58 && left < 70, qPrintable(QString::number(left)));
    }

    void descriptionLines_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("secondLine");
        QTest::newRow("room for two") << 90 << true;
        QTest::newRow("room for one") << 44 << false;
    }
    void descriptionLines()
    {
        QFETCH(int, height);
        Row longText;
        longText.height = height;
        longText.description = QString("word ").repeated(120);
        Row empty = longText;
        empty.description.clear();
        const QImage a = paint(longText);
        const QImage b = paint(empty);
        const int fontHeight = QFontMetrics(QApplication::font()).height();
        QFont titleFont = QApplication::font();
        titleFont.setPointSize(titleFont.pointSize() + 2);
        const int titleHeight = QFontMetrics(titleFont).height();
        // The description is centred in the space below the title, so two lines start one line
        // height above that centre and a single line half a height above. With a title height of
        // 18 and a line height of 14, a 90 pixel row gives 18 + 36 - 14 = 40, and a 44 pixel row
        // gives 18 + 13 - 7 = 24.
        const int twoTop = titleHeight + (height - titleHeight) / 2 - fontHeight;
        const int oneTop = titleHeight + (height - titleHeight) / 2 - fontHeight / 2;
        QFETCH(bool, secondLine);
        if (secondLine) {
            // Looks at the second line only, two pixels in from its edges to keep clear of the
            // first. In the example above that is rows 56 to 65.
            QVERIFY(bandDiffers(a, b, twoTop + fontHeight + 2, twoTop + 2 * fontHeight - 2));
        } else {
            QVERIFY(bandDiffers(a, b, oneTop + 2, oneTop + fontHeight - 2));
            // Below the single line the long text must leave no trace; the last four rows, where
            // the card ends, are left out.
            QVERIFY(!bandDiffers(a, b, oneTop + fontHeight + 1, height - 4));
        }
    }

    void layoutLines()
    {
        QTextLayout empty(QString(), QApplication::font());
        // Starts at an impossible value, so the final check on the height fails unless a call
        // writes to it.
        qreal height = -1;
        // Empty text still yields one line, holding an empty string, so a caller may take the
        // first line without checking.
        auto lines = layoutTextLines(empty, 100, height);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().second, QString());
        QTextLayout text(QString("alpha beta gamma delta epsilon zeta eta theta"), QApplication::font());
        lines = layoutTextLines(text, 60, height);
        QVERIFY(lines.size() > 1);
        // The pieces joined must give back the text exactly: wrapping may not drop the spaces at
        // which it breaks.
        QString joined;
        for (const auto& line : lines)
            joined += line.second;
        QCOMPARE(joined, QString("alpha beta gamma delta epsilon zeta eta theta"));
        QVERIFY(height > 0);
    }

    void clicks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("onBox");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("consumed");
        QTest::addColumn<int>("signals");
        // Press and double click on the box are consumed without a signal; only a left release
        // reports a click. The last case shows that the area reacts by position, even when the row
        // has no check state.
        QTest::newRow("press on box") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton) << true << true << true << 0;
        QTest::newRow("release on box") << int(QEvent::MouseButtonRelease) << int(Qt::LeftButton) << true << true << true << 1;
        QTest::newRow("double click on box") << int(QEvent::MouseButtonDblClick) << int(Qt::LeftButton) << true << true << true << 0;
        QTest::newRow("right release on box") << int(QEvent::MouseButtonRelease) << int(Qt::RightButton) << true << true << false << 0;
        QTest::newRow("release elsewhere") << int(QEvent::MouseButtonRelease) << int(Qt::LeftButton) << false << true << false << 0;
        QTest::newRow("no box, release there") << int(QEvent::MouseButtonRelease) << int(Qt::LeftButton) << true << false << true << 1;
    }
    void clicks()
    {
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(bool, onBox);
        QFETCH(bool, checkable);
        Row row;
        row.checkable = checkable;
        Painted painted(row);
        ProjectItemDelegate delegate;
        // The spy has to be connected before the event is sent, or it would miss the signal.
        QSignalSpy clicked(&delegate, &ProjectItemDelegate::checkboxClicked);
        // Both points lie at mid-height; x 8 falls in the check column and x 200 well into the
        // text.
        const QPointF at = onBox ? QPointF(8, 30) : QPointF(200, 30);
        QMouseEvent event(QEvent::Type(type), at, at, Qt::MouseButton(button), Qt::MouseButton(button), Qt::NoModifier);
        QTEST(delegate.editorEvent(&event, &painted.model, painted.option, painted.index), "consumed");
        QTEST(int(clicked.count()), "signals");
        // The delegate only reports the click. The item stays unchecked, so changing the state is
        // left to whoever receives the signal.
        QCOMPARE(painted.model.item(0)->checkState(), checkable ? Qt::Unchecked : Qt::CheckState(Qt::Unchecked));
    }
};

// Supplies the main function with a QApplication, which the fonts, palette and pixmaps above need.
QTEST_MAIN(ProjectItemDelegateTest)
#include "ProjectItemDelegateTest.moc"
