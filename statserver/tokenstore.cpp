/*
 * Creates, revokes and resolves API tokens in api_tokens. Only the SHA-256 hex of a token is
 * stored or looked up; add returns the raw token once, and every other call hashes the token it is
 * given before querying.
 */
#include "tokenstore.h"

#include "storage.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

QString TokenStore::hash(const QString& token)
{
    // Hashes the UTF-8 bytes and returns lowercase hex of 64 characters. The same token always
    // gives the same key, so lookups match the stored hash.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString TokenStore::randomHex(int bytes)
{
    // QRandomGenerator::system() reads the operating system's cryptographic source.
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator* gen = QRandomGenerator::system();
    for (int i = 0; i < bytes; ++i)
        raw[i] = char(gen->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QString TokenStore::add(const QString& wxid, const QString& createdAt)
{
    const QString token = randomHex(32);
    m_db.exec(QStringLiteral("INSERT INTO api_tokens (token_hash, wxid, created_at) VALUES (?, ?, ?)"),
              {hash(token), wxid, createdAt});
    return token;
}

bool TokenStore::revoke(const QString& token)
{
    // The result is true when at least one row with this hash was deleted. A token that is unknown
    // or already revoked gives false.
    return m_db.exec(QStringLiteral("DELETE FROM api_tokens WHERE token_hash = ?"), {hash(token)}) > 0;
}

QString TokenStore::account(const QString& token)
{
    // An empty token is answered with an empty account and no query.
    if (token.isEmpty())
        return QString();
    return accountOfHash(hash(token));
}

QString TokenStore::accountOfHash(const QString& tokenHash)
{
    const Rows rows = m_db.select(QStringLiteral("SELECT wxid FROM api_tokens WHERE token_hash = ?"), {tokenHash});
    // No matching row gives an empty text. Otherwise the first row's wxid is returned.
    return rows.isEmpty() ? QString() : rows.first().value(0).toString();
}
