#pragma once

#include <QString>

class Storage;

// API tokens: random 256-bit values shown once, kept only as SHA-256 hashes, one account each.
class TokenStore
{
public:
    explicit TokenStore(Storage& db) : m_db(db) {}

    QString add(const QString& wxid, const QString& createdAt);
    bool revoke(const QString& token);
    // The token's account, or an empty text for an unknown token.
    QString account(const QString& token);
    QString accountOfHash(const QString& tokenHash);

    static QString hash(const QString& token);
    static QString randomHex(int bytes);

private:
    Storage& m_db;
};
