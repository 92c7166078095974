#pragma once

#include <QString>

// What the service knows of one account.
class QVnUserInfo
{
public:
    QString wxid;
    QString nickname; // the account's own nickname
    QString remark;   // the logged-in user's remark for a friend
    QString account;  // the chosen account name, may be empty
    int sex = 0;      // 0 unknown, 1 male, 2 female
    QString country;
    QString province;
    QString city;

    bool IsValid() const { return !wxid.isEmpty(); }
    QString GetUsernameOrWxid() const { return account.isEmpty() ? wxid : account; }
};
