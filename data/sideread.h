#pragma once
// Reads beside the screen: a statement that may take long (the count and
// totals of every row a list found) runs on a second connection to the same
// books, in a thread of its own, while the screen stays in the clerk's hands.
// The file's write-ahead log lets that connection read beside the program's
// own; on a server it is one more session of this seat, set up like the
// first (prepareSession).
//
// One statement runs at a time; later ones wait their turn. Cancelling a
// queued read drops it; cancelling the running one interrupts it in the
// engine (sqlite3_interrupt, a cancel request to the server), and its answer
// never comes. An answer is delivered on the thread of `context` through its
// event loop, and not at all once `context` is gone (its owner cancels its
// reads before it goes).
//
// The side connection opens at the first read and closes with the books
// (closeDatabase closes it before the program's own connection), and opens
// again when the connection it was made from now points elsewhere.
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class QObject;
class QSqlDatabase;

namespace SideRead {

struct Result {
    QVector<QVariantList> rows;
    QString error;       // the engine's text, empty on success
    bool ok() const { return error.isNull(); }
};

using Ticket = quint64;

// Whether reads can run beside `db`: a server, or a file on disk (not a
// database in memory, which a second connection would not see).
bool available(const QSqlDatabase &db);

// Queues `sql` with `binds` against the books of the connection named
// `connection`; `then` runs with the answer on `context`'s thread.
Ticket start(const QString &connection, const QString &sql, const QVariantList &binds, QObject *context,
             std::function<void(const Result &)> then);

// Drops a queued read, or interrupts the running one; its answer does not come.
// Nothing for a ticket already answered (or 0).
void cancel(Ticket ticket);

// Closes the side connection made from `connection`, interrupting what runs
// on it, and waits until it is closed.
void closeFor(const QString &connection);

// How many reads were interrupted in the engine so far (for tests).
int interruptions();

} // namespace SideRead
