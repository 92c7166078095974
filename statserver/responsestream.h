#pragma once

#include <QByteArray>

class Storage;

// A response body produced in pieces on a worker's connection, each piece read when the client
// has taken the previous one, so that a large body never sits whole in memory.
class ResponseStream
{
public:
    virtual ~ResponseStream() = default;
    // The next piece; empty at the end. Throws DbError.
    virtual QByteArray next(Storage& db) = 0;
};
