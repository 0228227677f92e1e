#include "ScreenshotFolder.h"

#include "ui/pages/instance/screenshots/FilterModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The grid's model keeps the item-model rules while its folder fills,
// changes and empties under it and thumbnails finish in between.
class ThumbnailFolderChurnTest : public QObject {
    Q_OBJECT

    static constexpr int pictures = 300;

    QTemporaryDir m_parent;
    QString m_folder;
    QStringList m_paths;
    std::unique_ptr<ScreenshotFolder::GridModels> m_grid;
    FilterModel* m_model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<QListView> m_view;

    // The folder's row, looked up by path each time it is needed.
    QModelIndex folder() const { return m_grid->shown(m_folder); }
    // The pictures the grid shows; each asks for its thumbnail, as a grid
    // that shows them all would.
    int shownPictures() const
    {
        const QModelIndex parent = folder();
        if (!parent.isValid())
            return -1;
        const int rows = m_model->rowCount(parent);
        for (int row = 0; row < rows; ++row)
            m_model->index(row, 0, parent).data(Qt::DecorationRole);
        return rows;
    }
    bool allThumbnailsFresh() const
    {
        return shownPictures() == pictures && std::all_of(m_paths.begin(), m_paths.end(), [this](const QString& path) {
                   return m_model->hasThumbnailForTests(path) && !m_model->isPendingForTests(path);
               });
    }
    bool noJobs() const
    {
        return std::none_of(m_paths.begin(), m_paths.end(), [this](const QString& path) { return m_model->isPendingForTests(path); });
    }
    // Writes every picture, letting the folder model and the jobs run in between.
    bool writeAll(int round)
    {
        for (int i = 0; i < pictures; ++i) {
            const QSize size(40 + i % 17 + round * 3, 30 + i % 11);
            if (!ScreenshotFolder::writePicture(m_paths.at(i), size, QColor::fromHsv((i * 7 + round * 60) % 360, 200, 200)))
                return false;
            if (i % 25 == 0)
                QCoreApplication::processEvents();
        }
        return true;
    }

private slots:
    void init()
    {
        m_folder = m_parent.filePath(QStringLiteral("screenshots"));
        QVERIFY(QDir().mkpath(m_folder));
        m_paths.clear();
        for (int i = 0; i < pictures; ++i)
            m_paths.append(QDir(m_folder).filePath(QStringLiteral("shot-%1.png").arg(i, 3, 10, QLatin1Char('0'))));
        m_grid = std::make_unique<ScreenshotFolder::GridModels>();
        m_model = &m_grid->display;
        m_tester = std::make_unique<QAbstractItemModelTester>(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex root = m_grid->shown(m_grid->files.setRootPath(m_folder));
        m_view = std::make_unique<QListView>();
        m_view->setViewMode(QListView::IconMode);
        m_view->setIconSize(QSize(128, 128));
        m_view->setGridSize(QSize(192, 160));
        m_view->setModel(m_model);
        m_view->setRootIndex(root);
        m_view->resize(800, 600);
        m_view->show();
    }
    void cleanup()
    {
        m_view.reset();
        m_tester.reset();
        m_model = nullptr;
        m_grid.reset();
    }

    void fillRefreshAndEmpty()
    {
        QVERIFY(writeAll(0));
        QTRY_VERIFY_WITH_TIMEOUT(allThumbnailsFresh(), 60000);

        // Rewritten in place: the folder model refreshes its rows, which take new places
        // while every picture gets a new thumbnail.
        QVERIFY(writeAll(1));
        QTRY_VERIFY_WITH_TIMEOUT(allThumbnailsFresh(), 60000);

        // Emptied while the next round of thumbnails is still being made.
        QVERIFY(writeAll(2));
        for (int i = 0; i < pictures; ++i) {
            QVERIFY(QFile::remove(m_paths.at(i)));
            if (i % 25 == 0)
                QCoreApplication::processEvents();
        }
        QTRY_COMPARE_WITH_TIMEOUT(shownPictures(), 0, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(noJobs(), 30000);
    }
};

QTEST_MAIN(ThumbnailFolderChurnTest)
#include "ThumbnailFolderChurnTest.moc"
