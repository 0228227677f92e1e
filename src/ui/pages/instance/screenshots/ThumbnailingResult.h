#pragma once

#include <QObject>
#include <QString>

// How a thumbnail job reports back across threads: its signals reach the
// model by queued delivery.
class ThumbnailingResult : public QObject {
    Q_OBJECT
public slots:
    void emitResultsReady(const QString& path) { emit resultsReady(path); }
    void emitResultsFailed(const QString& path) { emit resultsFailed(path); }
    void emitResultsSkipped(const QString& path) { emit resultsSkipped(path); }
signals:
    void resultsReady(const QString& path);
    void resultsFailed(const QString& path);
    // The job ended without loading: the file was no PNG, or its thumbnail was fresh.
    void resultsSkipped(const QString& path);
};
