#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The stand-in service's lists and its record of what it received, in one
// SQLite file (or in memory). Every call is serialised by one mutex, since
// the HTTP server answers on several threads.
//
// Tables:
//   Deals    (ServerID INTEGER PRIMARY KEY AUTOINCREMENT, GameName, DealNumber)
//            one row per winnable deal of a game (GameName is the web name);
//            server IDs increase over the whole service.
//   Requests (Seq, Method, Path, Version, Headers, Body, GameName, StartID,
//            GameNumbers, Answer): every request in the order it arrived, with
//            its raw body, its decoded fields and what the server did.
//   Uploads  (Seq, RequestSeq, GameName, DealNumber): every uploaded number.
class DealStore
{
public:
    struct Page
    {
        std::int64_t mHighestID = 0;
        std::vector<std::int64_t> mDeals;
    };

    struct RequestRecord
    {
        std::string mMethod, mPath, mVersion, mHeaders, mBody;
        std::string mGameName, mStartID, mGameNumbers, mAnswer;
    };

    DealStore() = default;
    ~DealStore();
    DealStore(const DealStore&) = delete;
    DealStore& operator=(const DealStore&) = delete;

    // Opens (or creates) the file; ":memory:" keeps everything in memory.
    bool Open(const std::string& path, std::string& error);

    // Appends the deal to the game's list with the next server ID unless the
    // game already lists it. True when it was added.
    bool AddDeal(const std::string& game, std::int64_t deal);

    // How many deals of the game have a server ID of startID or more.
    std::int64_t CountFrom(const std::string& game, std::int64_t startID);
    // Up to pageSize deals from startID upward, in server-ID order.
    Page PageFrom(const std::string& game, std::int64_t startID, int pageSize);

    // Records a request; returns its sequence number.
    std::int64_t RecordRequest(const RequestRecord& record);
    void RecordUpload(std::int64_t requestSeq, const std::string& game, std::int64_t deal);
    void SetAnswer(std::int64_t requestSeq, const std::string& answer);

private:
    bool Exec(const char* sql);
    sqlite3_stmt* Prepare(const char* sql);

    sqlite3* mDb = nullptr;
    std::mutex mMutex;
};
