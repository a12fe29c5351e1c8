#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

// One transaction: begun as it is made, rolled back as it goes unless it
// was committed. Its statements run as statements of their own, so that a
// failure keeps SQLite's code. BEGIN IMMEDIATE takes the write lock at the
// start: a lock held by another program is met before anything is done,
// and what the transaction reads cannot change before it writes.
class StoreTransaction
{
public:
    explicit StoreTransaction(QSqlDatabase& db, const char* begin = "BEGIN IMMEDIATE") : mDb(db)
    {
        QSqlQuery query(mDb);
        mOpen = query.exec(QLatin1String(begin));
        if (!mOpen)
            mError = query.lastError();
    }
    ~StoreTransaction() { Rollback(); }
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    bool Begun() const { return mOpen; }
    // Why it could not begin.
    const QSqlError& Error() const { return mError; }
    // A commit that fails is rolled back.
    QSqlError Commit()
    {
        QSqlError error;
        {
            QSqlQuery query(mDb);
            if (query.exec(QStringLiteral("COMMIT")))
                mOpen = false;
            else
                error = query.lastError();
        }
        Rollback();
        return error;
    }
    void Rollback()
    {
        if (std::exchange(mOpen, false))
            QSqlQuery(mDb).exec(QStringLiteral("ROLLBACK"));
    }

private:
    QSqlDatabase& mDb;
    QSqlError mError;
    bool mOpen = false;
};
