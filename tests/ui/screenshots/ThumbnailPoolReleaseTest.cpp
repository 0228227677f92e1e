#include "ScreenshotFolder.h"

#include "core/WorkerPool.h"
#include "ui/pages/instance/screenshots/FilterModel.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Closing the screenshots page lets its thumbnail jobs go without waiting for
// them: a job still reading a picture ends later on its own and touches
// nothing of the page.
class ThumbnailPoolReleaseTest : public QObject {
    Q_OBJECT

private slots:
    void modelGoesWhileAJobStillReads()
    {
        // Made first: image plugins are not used while the job reads.
        QBuffer png;
        QVERIFY(png.open(QIODevice::WriteOnly));
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(&png, "PNG"));
        QTemporaryDir dir;
        // A pipe named like a picture: the job's read waits until it is fed.
        const QString path = dir.filePath(QStringLiteral("stuck.png"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        QStandardItemModel source(1, 1);
        source.setData(source.index(0, 0), path, QFileSystemModel::FilePathRole);
        auto model = std::make_unique<FilterModel>();
        model->setSourceModel(&source);
        model->data(model->index(0, 0), Qt::DecorationRole);
        QVERIFY(model->isPendingForTests(path));
        // The writing end opens without waiting only once the job has the
        // pipe open to read: the job is then inside its read.
        int fd = -1;
        const auto openWriter = [&fd, &path] {
            if (fd < 0)
                fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            return fd >= 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(openWriter(), 30000);

        model.reset();

        QCOMPARE(::write(fd, png.data().constData(), size_t(png.data().size())), ssize_t(png.data().size()));
        ::close(fd);
        // The pool is deleted on a worker once its job has read the picture.
        QTRY_COMPARE_WITH_TIMEOUT(workerPool()->activeThreadCount(), 0, 30000);
    }
};

QTEST_MAIN(ThumbnailPoolReleaseTest)
#include "ThumbnailPoolReleaseTest.moc"
