#include "instances/InstanceIcon.h"

#include <QTest>

namespace {

QIcon solidIcon(const QColor& color)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

class InstanceIconTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("zentrik"));
    }

    void emptyRecordShowsNothing()
    {
        InstanceIcon icon;
        icon.key = QStringLiteral("stone");
        QCOMPARE(icon.type(), IconSource::None);
        QVERIFY(icon.icon().isNull());
        QVERIFY(icon.getFilePath().isEmpty());
        QCOMPARE(icon.name(), QStringLiteral("stone"));
        icon.displayName = QStringLiteral("Stone block");
        QCOMPARE(icon.name(), QStringLiteral("Stone block"));
    }

    void fileWinsOverBuiltInAndFallsBack()
    {
        InstanceIcon icon;
        icon.replace(IconSource::BuiltIn, QStringLiteral("grass"));
        QVERIFY(icon.isBuiltIn());
        QCOMPARE(icon.icon().name(), QStringLiteral("grass"));

        icon.replace(IconSource::File, solidIcon(Qt::red), QStringLiteral("/icons/grass.png"));
        QCOMPARE(icon.type(), IconSource::File);
        QCOMPARE(icon.getFilePath(), QStringLiteral("/icons/grass.png"));

        // A later built-in image does not hide the file.
        icon.replace(IconSource::BuiltIn, QStringLiteral("grass"));
        QCOMPARE(icon.type(), IconSource::File);

        icon.remove(IconSource::File);
        QCOMPARE(icon.type(), IconSource::BuiltIn);
        QVERIFY(!icon.has(IconSource::File));
        QVERIFY(icon.getFilePath().isEmpty());
        QCOMPARE(icon.icon().name(), QStringLiteral("grass"));
    }

    void removingTheOnlyImageLeavesNone()
    {
        InstanceIcon icon;
        icon.replace(IconSource::File, solidIcon(Qt::blue), QStringLiteral("/icons/a.png"));
        icon.remove(IconSource::File);
        QCOMPARE(icon.type(), IconSource::None);
        QVERIFY(icon.icon().isNull());
    }

    void themeKeyAndImageReplaceEachOther()
    {
        InstanceIcon icon;
        icon.replace(IconSource::BuiltIn, solidIcon(Qt::red), QStringLiteral("/x.png"));
        icon.replace(IconSource::BuiltIn, QStringLiteral("dirt"));
        QVERIFY(icon.getFilePath().isEmpty());
        QCOMPARE(icon.icon().name(), QStringLiteral("dirt"));
        icon.replace(IconSource::BuiltIn, solidIcon(Qt::red), QStringLiteral("/x.png"));
        QVERIFY(icon.icon().name().isEmpty());
        QVERIFY(!icon.icon().isNull());
    }

    void acceptedSuffixes_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("accepted");
        for (const char* suffix : { "svg", "png", "ico", "gif", "jpg", "jpeg", "webp" })
            QTest::newRow(suffix) << QString::fromLatin1(suffix) << true;
        QTest::newRow("upper case") << QStringLiteral("PNG") << false;
        QTest::newRow("bmp") << QStringLiteral("bmp") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("double") << QStringLiteral("tar.png") << false;
    }
    void acceptedSuffixes()
    {
        QFETCH(QString, suffix);
        QFETCH(bool, accepted);
        QCOMPARE(isAcceptedIconSuffix(suffix), accepted);
    }

    void fileFilterListsEverySuffix()
    {
        QCOMPARE(iconFileFilter(), QStringLiteral("(*.svg *.png *.ico *.gif *.jpg *.jpeg *.webp)"));
    }
};

QTEST_MAIN(InstanceIconTest)
#include "InstanceIconTest.moc"
