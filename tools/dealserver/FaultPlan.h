#pragma once

#include <climits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// How the stand-in misbehaves, for tests. Each rule names the requests it
// hits and what the server does instead of its normal answer:
//
//   WHICH:N:KIND
//   WHICH  upload | count | page | any
//   N      the N-th request of that kind (1-based), "N+" for that one and
//          every later one, "*" for all of them
//   KIND   status=CODE   answer with that HTTP status and a small HTML page
//          silent        accept the request and never answer
//          cut           declare the whole length, send half the body, close
//          vanish        end the server process at once, answering nothing
//                        (the connection closes without a reply)
//          quit-after    answer normally, then end the server process (later
//                        connections are refused)
//          nolength      answer without Content-Length; the close ends it
//          body=TEXT     answer 200 with TEXT ("\n", "\r", "\\" are escapes)
//          delay=MS      answer normally after MS milliseconds
//
// The first rule that matches a request wins.
struct Fault
{
    enum class Kind { Status, Silent, Cut, Vanish, QuitAfter, NoLength, Body, Delay };
    Kind mKind = Kind::Status;
    int mStatus = 500;
    std::string mBody;
    int mDelayMs = 0;
};

class FaultPlan
{
public:
    bool Add(const std::string& ruleText, std::string& error);
    // Counts the request (kind "upload", "count", "page" or "other") and
    // gives the fault that hits it, if any.
    std::optional<Fault> Next(const std::string& kind);

private:
    struct Rule
    {
        std::string mWhich;
        int mFirst = 1;
        int mLast = INT_MAX;
        Fault mFault;
    };

    std::vector<Rule> mRules;
    std::map<std::string, int> mCounts;
    int mAnyCount = 0;
    std::mutex mMutex;
};
