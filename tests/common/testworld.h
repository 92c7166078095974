/*
 * Builds one fixed chat world for tests and installs it. World() returns a JSON object with the
 * operator's login, two friends, one further user and three groups with their member lists.
 * Setup() points the host's data directory at a temporary directory and then hands that object to
 * the simulator. The constants give the ids that tests compare against. The directory exists only
 * while the QTemporaryDir object lives, since QTemporaryDir removes its directory on destruction
 * by default.
 */
#pragma once

// A small chat world for tests: the operator, three groups and a few members.

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <hostsettings.h>
#include <vnsimulator.h>

namespace testworld {

// The logged-in account; it owns kRoomA and is the first member of every group.
inline const QString kOperator = QStringLiteral("wxid_op");
inline const QString kRoomA = QStringLiteral("1001@chatroom");
inline const QString kRoomB = QStringLiteral("1002@chatroom");
inline const QString kRoomC = QStringLiteral("1003@chatroom");

inline QJsonObject World()
{
    // Adds name and inviter only when given, so member("wxid_op") is just {"wxid":"wxid_op"},
    // while member("wxid_bob", nullptr, "wxid_amy") carries an inviter but no name.
    auto member = [](const char* wxid, const char* name = nullptr, const char* inviter = nullptr) {
        QJsonObject m{{QStringLiteral("wxid"), QString::fromUtf8(wxid)}};
        if (name)
            m.insert(QStringLiteral("name"), QString::fromUtf8(name));
        if (inviter)
            m.insert(QStringLiteral("inviter"), QString::fromUtf8(inviter));
        return m;
    };
    // The two friends carry different optional fields, a remark on Amy and an account on Bob, and
    // their names hold emoji, commas and CJK text.
    QJsonArray friends{
        QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_amy")}, {QStringLiteral("nickname"), QStringLiteral("Amy 🌸")},
                    {QStringLiteral("remark"), QStringLiteral("客户 Amy")}, {QStringLiteral("sex"), 2}},
        QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_bob")}, {QStringLiteral("nickname"), QStringLiteral("Bob, 店长")},
                    {QStringLiteral("account"), QStringLiteral("bob_acct")}, {QStringLiteral("sex"), 1}}};
    // wxid_cat is not a friend; it appears only here and as a member of kRoomA.
    QJsonArray users{QJsonObject{{QStringLiteral("wxid"), QStringLiteral("wxid_cat")},
                                 {QStringLiteral("nickname"), QStringLiteral("小猫")}}};
    QJsonArray rooms{
        QJsonObject{{QStringLiteral("id"), kRoomA}, {QStringLiteral("name"), QStringLiteral("宝妈群 💐")},
                    {QStringLiteral("owner"), kOperator},
                    {QStringLiteral("members"), QJsonArray{member("wxid_op"), member("wxid_amy", "群里的Amy"),
                                                           member("wxid_bob", nullptr, "wxid_amy"), member("wxid_cat")}}},
        QJsonObject{{QStringLiteral("id"), kRoomB}, {QStringLiteral("name"), QStringLiteral("拼车, 南山")},
                    {QStringLiteral("owner"), QStringLiteral("wxid_bob")},
                    {QStringLiteral("members"), QJsonArray{member("wxid_op"), member("wxid_bob")}}},
        QJsonObject{{QStringLiteral("id"), kRoomC}, {QStringLiteral("name"), QStringLiteral("读书会")},
                    {QStringLiteral("owner"), QStringLiteral("wxid_amy")},
                    {QStringLiteral("members"), QJsonArray{member("wxid_op"), member("wxid_amy")}}}};
    return QJsonObject{{QStringLiteral("login"), QJsonObject{{QStringLiteral("wxid"), kOperator},
                                                              {QStringLiteral("name"), QStringLiteral("运营")}}},
                       {QStringLiteral("friends"), friends},
                       {QStringLiteral("users"), users},
                       {QStringLiteral("rooms"), rooms}};
}

// Points the host at a fresh data directory and loads the test world.
inline void Setup(const QTemporaryDir& home)
{
    CHostSettings::SetDataDir(home.path());
    CVnSimulator::LoadWorld(World());
}

} // namespace testworld
