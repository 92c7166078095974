#pragma once

class Storage;

// Creates and migrates the tables; every instance runs it on start, serialised by the database.
class Schema
{
public:
    static constexpr int kVersion = 5;
    static void migrate(Storage& db);
};
