#pragma once

class QThreadPool;

// The pool the program's blocking work runs on (archives, hashing, copies,
// scans, parses). Not Qt's global pool: Qt 6.4's raster painting splits large
// fills and image conversions over that one and the GUI thread waits for
// them, so long work holding its threads would stop every window from
// painting until it ended. As many threads as the global pool; its work is
// waited for when the application object goes, as Qt waits for the global
// pool's.
QThreadPool* workerPool();

// Lets go of a pool of one's own without waiting for it: drops its queued
// jobs and deletes it on a worker, whose thread waits for the jobs already
// running. Those jobs must hold (by value or shared pointer) what they use.
void releasePoolLater(QThreadPool* pool);
