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
