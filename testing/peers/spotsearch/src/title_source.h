#pragma once
// Where the spot-search peer finds its spot titles: a fixed list for tests, or the accounts
// of the back-end's SQLite file that the spot service peer serves too.
#include <string>
#include <vector>

namespace spotsearchpeer {

struct SpotTitle {
    std::string account;  // UTF-8
    std::string parent;
    std::string className;
    std::vector<std::string> markets;  // market names
};

class TitleSource {
public:
    virtual ~TitleSource() = default;
    // Every title the server may answer with, read afresh for each request.
    virtual std::vector<SpotTitle> Titles() = 0;
};

class FixedTitles : public TitleSource {
public:
    explicit FixedTitles(std::vector<SpotTitle> titles) : titles_(std::move(titles)) {}
    std::vector<SpotTitle> Titles() override { return titles_; }

private:
    std::vector<SpotTitle> titles_;
};

}  // namespace spotsearchpeer

namespace spotsearchpeer {

// The accounts of the back-end's SQLite file that the spot service peer serves (its
// spot_accounts, spot_parents, spot_classes and spot_account_markets with the back-end's
// markets), read afresh for each request: the spot service may change them between searches.
// Merged accounts are left out.
class SqliteTitles : public TitleSource {
public:
    explicit SqliteTitles(std::string path) : path_(std::move(path)) {}
    std::vector<SpotTitle> Titles() override;

private:
    std::string path_;
};

}  // namespace spotsearchpeer
