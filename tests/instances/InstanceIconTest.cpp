/*
 * Checks InstanceIcon, which keeps an image per source and picks the one to show, and the
 * IconFiles helpers that decide which files count as icons. The first group of tests works on icon
 * values in memory, adding and removing images and asking what is shown after each step. The last
 * one builds small folders from a short notation and searches them by name. Pixmaps and theme
 * lookup need a GUI application, hence QTEST_MAIN at the end.
 */
#include "instances/InstanceIcon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An icon made from pixels has no theme name, which is how the tests tell it from one looked up by
// key.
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
    // Built-in images are given as theme keys, so the search path and the theme are set once,
    // before a test asks for one.
    void initTestCase()
    {
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("zentrik"));
    }

    void emptyRecordShowsNothing()
    {
        InstanceIcon icon;
        icon.key = QStringLiteral("stone");
        QCOMPARE(icon.type(), IconSourceType::None);
        QVERIFY(icon.icon().isNull());
        QVERIFY(icon.getFilePath().isEmpty());
        // The key serves as the name until a display name is set.
        QCOMPARE(icon.name(), QStringLiteral("stone"));
        icon.displayName = QStringLiteral("Stone block");
        QCOMPARE(icon.name(), QStringLiteral("Stone block"));
    }

    void fileWinsOverBuiltInAndFallsBack()
    {
        InstanceIcon icon;
        icon.replace(IconSourceType::BuiltIn, QStringLiteral("grass"));
        QVERIFY(icon.isBuiltIn());
        QCOMPARE(icon.icon().name(), QStringLiteral("grass"));

        icon.replace(IconSourceType::File, solidIcon(Qt::red), QStringLiteral("/icons/grass.png"));
        QCOMPARE(icon.type(), IconSourceType::File);
        QCOMPARE(icon.getFilePath(), QStringLiteral("/icons/grass.png"));

        // A later built-in image does not hide the file.
        icon.replace(IconSourceType::BuiltIn, QStringLiteral("grass"));
        QCOMPARE(icon.type(), IconSourceType::File);

        // The built-in image was stored all along beneath the file, so removing the file brings it
        // back without another replace().
        icon.remove(IconSourceType::File);
        QCOMPARE(icon.type(), IconSourceType::BuiltIn);
        QVERIFY(!icon.has(IconSourceType::File));
        QVERIFY(icon.getFilePath().isEmpty());
        QCOMPARE(icon.icon().name(), QStringLiteral("grass"));
    }

    void removingTheOnlyImageLeavesNone()
    {
        InstanceIcon icon;
        icon.replace(IconSourceType::File, solidIcon(Qt::blue), QStringLiteral("/icons/a.png"));
        icon.remove(IconSourceType::File);
        QCOMPARE(icon.type(), IconSourceType::None);
        QVERIFY(icon.icon().isNull());
    }

    // Both forms share the one built-in slot. Setting a key clears the image and its path, and
    // setting an image clears the key, so no trace of the earlier form shows.
    void themeKeyAndImageReplaceEachOther()
    {
        InstanceIcon icon;
        icon.replace(IconSourceType::BuiltIn, solidIcon(Qt::red), QStringLiteral("/x.png"));
        icon.replace(IconSourceType::BuiltIn, QStringLiteral("dirt"));
        QVERIFY(icon.getFilePath().isEmpty());
        QCOMPARE(icon.icon().name(), QStringLiteral("dirt"));
        icon.replace(IconSourceType::BuiltIn, solidIcon(Qt::red), QStringLiteral("/x.png"));
        QVERIFY(icon.icon().name().isEmpty());
        QVERIFY(!icon.icon().isNull());
    }

    // The suffix must match in full and in lower case: "PNG" is refused, and so is "tar.png",
    // although its last part would pass.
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
        // The member and the free function must agree on each row.
        QCOMPARE(IconFiles::isIconSuffix(suffix), accepted);
        QCOMPARE(isAcceptedIconSuffix(suffix), accepted);
    }

    void fileFilterListsEverySuffix()
    {
        QCOMPARE(IconFiles::dialogFilter(), QStringLiteral("(*.svg *.png *.ico *.gif *.jpg *.jpeg *.webp)"));
        QCOMPARE(iconFileFilter(), IconFiles::dialogFilter());
        QCOMPARE(IconFiles::suffixes(), (QStringList{ "svg", "png", "ico", "gif", "jpg", "jpeg", "webp" }));
    }

    // In "files" a trailing "/" makes a folder, and "a@b" makes a link a that points to b. An
    // empty "found" means that nothing may be found.
    void findIconFile_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        QTest::newRow("by base name") << QStringList{ "icon.png" } << "icon" << "icon.png";
        QTest::newRow("by whole name") << QStringList{ "icon.png" } << "icon.png" << "icon.png";
        QTest::newRow("text file skipped") << QStringList{ "icon.txt", "icon.svg" } << "icon" << "icon.svg";
        QTest::newRow("text file only") << QStringList{ "icon.txt" } << "icon" << "";
        QTest::newRow("folder of that name") << QStringList{ "icon.png/" } << "icon.png" << "";
        QTest::newRow("hidden file") << QStringList{ ".icon.png" } << ".icon" << "";
        QTest::newRow("case matters") << QStringList{ "Icon.png" } << "icon" << "";
        QTest::newRow("sub-folder not searched") << QStringList{ "sub/icon.png" } << "icon" << "";
        QTest::newRow("link to a file") << QStringList{ "real.png", "icon.png@real.png" } << "icon" << "icon.png";
    }

    void findIconFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, name);
        QFETCH(QString, found);
        QTemporaryDir dir;
        for (const QString& file : files) {
            const QString path = dir.filePath(file.section('@', 0, 0));
            if (file.contains('@')) {
                QVERIFY(QFile::link(file.section('@', 1), path));
            } else if (file.endsWith('/')) {
                QVERIFY(QDir().mkpath(path));
            } else {
                QDir().mkpath(QFileInfo(path).absolutePath());
                // Opening for writing creates an empty file, which is enough because the search
                // goes by name and kind, not by content.
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly));
            }
        }
        const QString result = IconFiles::findIconFile(dir.path(), name);
        // absoluteFilePath() does not follow links, so for a link the path of the link itself is
        // expected, not that of its target.
        QCOMPARE(result, found.isEmpty() ? QString() : QFileInfo(dir.filePath(found)).absoluteFilePath());
    }
};

QTEST_MAIN(InstanceIconTest)
#include "InstanceIconTest.moc"
