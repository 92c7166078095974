#!/usr/bin/env python3
"""Writes the older local databases of an earlier plugin version for the demo operator.

RoomActiveStatistic.db (activity: joins, leaves, member counts, member times, messages per
member and day) and RoomInvite.db (invitations) over some months, for the groups and members
of examples/world.json, in the layouts those versions used (no RoomName column, no invitee
name guid or order). The plugin moves them aside at start and uploads them as history.

    make_history_db.py OUT_DIR [--world examples/world.json] [--days 120] [--end-days-ago 1] [--seed 7]

The last day written is END_DAYS_AGO days before today: the demo passes the day before the
six weeks the server already holds, as an older version's databases end where the current
version's reports begin.

Prints the number of rows written and an estimate of the upload's length in seconds (one
batch per second).
"""
import argparse
import datetime as dt
import json
import os
import random
import sqlite3
import sys

ACTIVE_LAYOUT = [
    "CREATE TABLE JoinRoomInfo (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT, OperateType INT DEFAULT 1,"
    " OperateDate INT DEFAULT 20000101, OperateTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " PRIMARY KEY(RoomWxid,MemberWxid,OperateTime))",
    "CREATE TABLE LeaveRoomInfo (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT, MemberUserName TEXT,"
    " OperateType INT DEFAULT 1, OperateDate INT DEFAULT 20000101,"
    " OperateTime DATETIME DEFAULT '2000-01-01 00:00:00.000', PRIMARY KEY(RoomWxid,MemberWxid,OperateTime))",
    "CREATE TABLE MemberCountDaily (CountDate INT, RoomWxid TEXT, MemberCount INT DEFAULT(0),"
    " FirstUpdateTime DATETIME, LastUpdateTime DATETIME, UpdateCount INT DEFAULT(0), PRIMARY KEY (CountDate,RoomWxid))",
    "CREATE TABLE MemberInfo (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT,"
    " FirstMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " FirstJoinTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastJoinTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " FirstLeaveTime DATETIME DEFAULT '2000-01-01 00:00:00.000', LastLeaveTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " PRIMARY KEY (RoomWxid,MemberWxid))",
    "CREATE TABLE MemberMsgDailySum (RoomWxid TEXT, MemberWxid TEXT, MemberName TEXT, MsgDate INT DEFAULT 20000101,"
    " MsgCount INT DEFAULT 0, FirstMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000',"
    " LastMsgTime DATETIME DEFAULT '2000-01-01 00:00:00.000', PRIMARY KEY (RoomWxid,MemberWxid,MsgDate))",
]
INVITE_LAYOUT = [
    "CREATE TABLE tb_moniter_room (room_id TEXT PRIMARY KEY UNIQUE, flag INT, timestamp DATETIME NOT NULL)",
    "CREATE TABLE tb_RoomInviteRecord (ID INTEGER PRIMARY KEY AUTOINCREMENT, room_id TEXT NOT NULL,"
    " inviter_name TEXT NOT NULL, inviter_wxid TEXT NULL, invitee_name TEXT NOT NULL, invitee_wxid TEXT NULL,"
    " timestamp DATETIME NOT NULL, raw_invite_msg TEXT NULL, flag INT default(0),"
    " UNIQUE (room_id, inviter_wxid, invitee_wxid, timestamp, raw_invite_msg))",
]


def moment(t):
    return t.strftime("%Y-%m-%d %H:%M:%S.") + "%03d" % (t.microsecond // 1000)


def day_key(d):
    return int(d.strftime("%Y%m%d"))


def write(out_dir, world, days, seed, end_days_ago=1):
    rnd = random.Random(seed)
    end = dt.date.today() - dt.timedelta(days=end_days_ago)
    start = end - dt.timedelta(days=days - 1)
    active_path = os.path.join(out_dir, "RoomActiveStatistic.db")
    invite_path = os.path.join(out_dir, "RoomInvite.db")
    for path in (active_path, invite_path):
        if os.path.exists(path):
            os.remove(path)
    rows = {}
    steps = 1  # the announcement

    act = sqlite3.connect(active_path)
    for sql in ACTIVE_LAYOUT:
        act.execute(sql)
    inv = sqlite3.connect(invite_path)
    for sql in INVITE_LAYOUT:
        inv.execute(sql)

    def add(table, sql, values):
        cur = (act if table[0] != "t" else inv).execute(sql, values)
        rows[table] = rows.get(table, 0) + cur.rowcount

    invite_rooms = 0
    for room in world["rooms"]:
        rid = room["id"]
        members = [m["wxid"] for m in room.get("members", []) if m["wxid"] != world["login"]["wxid"]]
        names = {m["wxid"]: m.get("name", m["wxid"]) for m in room.get("members", [])}
        if not members:
            continue
        size = len(members) + 1
        # A few regular speakers and some occasional ones, all of them members of the group.
        speakers = rnd.sample(members, min(len(members), rnd.randint(6, 10)))
        # The member count stays within what the world's group holds, and never below the
        # speakers, so no day's speakers outnumber its members.
        least = min(size, len(speakers) + 1)
        count = max(least, size - rnd.randint(0, max(1, size // 5)))
        first_msg, last_msg = {}, {}
        joins = leaves = 0
        for i in range(days):
            d = start + dt.timedelta(days=i)
            base = dt.datetime.combine(d, dt.time(8, 0))
            count += rnd.choice([0, 0, 0, 1, 1, 2, -1])
            count = max(least, min(size, count))
            add("MemberCountDaily", "INSERT INTO MemberCountDaily (CountDate, RoomWxid, MemberCount, FirstUpdateTime,"
                " LastUpdateTime, UpdateCount) VALUES (?, ?, ?, ?, ?, ?)",
                (day_key(d), rid, count, moment(base), moment(base + dt.timedelta(hours=12)), 25))
            for s in speakers:
                if rnd.random() < 0.45:
                    n = rnd.randint(1, 40)
                    t1 = base + dt.timedelta(minutes=rnd.randint(0, 600), milliseconds=rnd.randint(0, 999))
                    t2 = t1 + dt.timedelta(minutes=rnd.randint(0, 300))
                    add("MemberMsgDailySum", "INSERT INTO MemberMsgDailySum (RoomWxid, MemberWxid, MemberName, MsgDate,"
                        " MsgCount, FirstMsgTime, LastMsgTime) VALUES (?, ?, ?, ?, ?, ?, ?)",
                        (rid, s, names.get(s, s), day_key(d), n, moment(t1), moment(t2)))
                    first_msg.setdefault(s, t1)
                    last_msg[s] = t2
            if rnd.random() < 0.3:
                m = rnd.choice(members)
                t = base + dt.timedelta(minutes=rnd.randint(0, 700), seconds=rnd.randint(0, 59))
                add("JoinRoomInfo", "INSERT OR IGNORE INTO JoinRoomInfo (RoomWxid, MemberWxid, MemberName, OperateDate,"
                    " OperateTime) VALUES (?, ?, ?, ?, ?)", (rid, m, names.get(m, m), day_key(d), moment(t)))
                joins += 1
            if rnd.random() < 0.12:
                m = rnd.choice(members)
                t = base + dt.timedelta(minutes=rnd.randint(0, 700), seconds=rnd.randint(0, 59))
                add("LeaveRoomInfo", "INSERT OR IGNORE INTO LeaveRoomInfo (RoomWxid, MemberWxid, MemberName, OperateDate,"
                    " OperateTime) VALUES (?, ?, ?, ?, ?)", (rid, m, names.get(m, m), day_key(d), moment(t)))
                leaves += 1
        for s in first_msg:
            add("MemberInfo", "INSERT INTO MemberInfo (RoomWxid, MemberWxid, MemberName, FirstMsgTime, LastMsgTime,"
                " FirstJoinTime) VALUES (?, ?, ?, ?, ?, ?)",
                (rid, s, names.get(s, s), moment(first_msg[s]), moment(last_msg[s]),
                 moment(first_msg[s] - dt.timedelta(days=rnd.randint(0, 30)))))
        steps += 1 + len(first_msg) + (1 if joins else 0) + (1 if leaves else 0)

        # Invitations: members brought in by a few inviters.
        if len(members) >= 4 and rnd.random() < 0.75:
            invite_rooms += 1
            add("tb_moniter_room", "INSERT INTO tb_moniter_room (room_id, flag, timestamp) VALUES (?, 1, ?)",
                (rid, int(dt.datetime.combine(start, dt.time(9)).timestamp())))
            inviters = rnd.sample(members, min(4, len(members)))
            for _ in range(rnd.randint(20, 80)):
                who = rnd.choice(inviters)
                whom = rnd.choice(members)
                when = dt.datetime.combine(start, dt.time(9)) + dt.timedelta(minutes=rnd.randint(0, days * 24 * 60))
                add("tb_RoomInviteRecord", "INSERT OR IGNORE INTO tb_RoomInviteRecord (room_id, inviter_name, inviter_wxid,"
                    " invitee_name, invitee_wxid, timestamp, raw_invite_msg) VALUES (?, ?, ?, ?, ?, ?, ?)",
                    (rid, names.get(who, who), who, names.get(whom, whom), whom, int(when.timestamp()),
                     '"%s"邀请"%s"加入了群聊' % (names.get(who, who), names.get(whom, whom))))
    act.commit()
    inv.commit()
    act.close()
    inv.close()
    return rows, steps, invite_rooms


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--world", default=os.path.join(os.path.dirname(__file__), "world.json"))
    parser.add_argument("--days", type=int, default=120)
    parser.add_argument("--end-days-ago", type=int, default=1)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    with open(args.world, encoding="utf-8") as f:
        world = json.load(f)
    os.makedirs(args.out_dir, exist_ok=True)
    rows, steps, invite_rooms = write(args.out_dir, world, args.days, args.seed, args.end_days_ago)
    total = sum(rows.values())
    detail = ", ".join("%s %d" % kv for kv in sorted(rows.items()))
    print("history: %d rows over %d days (%s)" % (total, args.days, detail))
    print("upload-seconds: %d" % max(steps, invite_rooms))
    return 0


if __name__ == "__main__":
    sys.exit(main())
