/*
 * Checks a label's size hint and the rectangle in which it paints its icon. A recording icon
 * engine notes the rectangles in a list owned by the test, which is compared after the label has
 * been rendered into a pixmap.
 */
#include "ui/widgets/IconLabel.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {
// Records where the label asks it to paint.
class RecordingEngine : public QIconEngine {
public:
    explicit RecordingEngine(QList<QRect>* painted) : m_painted(painted) {}
    void paint(QPainter*, const QRect& rect, QIcon::Mode, QIcon::State) override { m_painted->append(rect); }
    // A copy writes to the same list, so paints are recorded even if the icon is detached.
    QIconEngine* clone() const override { return new RecordingEngine(m_painted); }

private:
    QList<QRect>* m_painted;
};
}  // namespace

class IconLabelTest : public QObject {
    Q_OBJECT

private slots:
    void sizeHintAndPolicy()
    {
        IconLabel label(nullptr, QIcon(), QSize(24, 32));
        QCOMPARE(label.sizeHint(), QSize(24, 32));
        QCOMPARE(label.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(label.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    }

    void paintsTheLargestCentredSquare_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("square");
        // The side is the smaller dimension, 40, and the spare width is halved: (100 - 40) / 2 =
        // 30.
        QTest::newRow("wide") << QSize(100, 40) << QRect(30, 0, 40, 40);
        // The spare height of 61 halves to 30.5 and is rounded down to 30.
        QTest::newRow("tall, odd difference") << QSize(40, 101) << QRect(0, 30, 40, 40);
        QTest::newRow("square") << QSize(50, 50) << QRect(0, 0, 50, 50);
    }
    void paintsTheLargestCentredSquare()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, square);
        QList<QRect> painted;
        // QIcon takes ownership of the engine. The list is declared before the label and so
        // outlives it.
        IconLabel label(nullptr, QIcon(new RecordingEngine(&painted)), QSize(16, 16));
        label.resize(size);
        QPixmap target(size);
        label.render(&target);
        // Comparing the whole list also proves that the icon was painted exactly once.
        QCOMPARE(painted, QList<QRect>{square});
    }

    void setIconPaintsTheNewIcon()
    {
        QList<QRect> first;
        QList<QRect> second;
        IconLabel label(nullptr, QIcon(new RecordingEngine(&first)), QSize(16, 16));
        label.resize(20, 20);
        label.setIcon(QIcon(new RecordingEngine(&second)));
        QPixmap target(20, 20);
        label.render(&target);
        // The first icon was replaced before any rendering, so its engine must never have been
        // asked to paint.
        QVERIFY(first.isEmpty());
        QCOMPARE(second.size(), 1);
    }
};

QTEST_MAIN(IconLabelTest)
#include "IconLabelTest.moc"
