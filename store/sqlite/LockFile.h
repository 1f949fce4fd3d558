#pragma once

#include <QByteArray>

// The small file beside a database (<file>-kelmir, private to its owner)
// in whose bytes the kernel keeps the program's locks on that database:
// the writers' turns (WriterQueue) and who has it open (OpenMark). Opened
// read-write, made when missing, never through a link; -1 where it cannot
// be used (a folder that will not take it, a FIFO or device planted there).
int openLockFile(const QByteArray& databasePath);
