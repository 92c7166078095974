#!/usr/bin/env python3
"""Gives the demo operator six weeks of earlier activity in the groups it monitors, uploaded as
history through the server's own API: messages per member and day, joins with their inviters
and leaves, so that the conversation report has figures to draw (daily messages, the most
active groups and members, joins and leaves, and weekly cohorts of new members). The figures
are generated with a fixed seed and end yesterday; today's figures are what the plugin reports.

usage: seed-demo-history.py SERVER_URL TOKEN WXID SETTINGS_JSON WORLD_JSON
"""
import datetime
import json
import random
import sys
import urllib.request

DAYS = 42


def post(base, token, path, body):
    request = urllib.request.Request(
        base.rstrip("/") + path,
        data=json.dumps(body, ensure_ascii=False).encode("utf-8"),
        headers={"Authorization": "Bearer " + token, "Content-Type": "application/json"},
        method="POST",
    )
    with urllib.request.urlopen(request, timeout=30) as reply:
        answer = json.load(reply)
    if answer.get("errcode") != 0:
        sys.exit("seed: %s refused: %s" % (path, answer.get("message")))


def at(day, rnd):
    return "%s %02d:%02d:%02d" % (day.isoformat(), rnd.randint(8, 22), rnd.randint(0, 59), rnd.randint(0, 59))


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    base, token, wxid, settings_path, world_path = sys.argv[1:]
    with open(settings_path, encoding="utf-8") as f:
        rooms = json.load(f).get("active_room_list", [])
    with open(world_path, encoding="utf-8") as f:
        world = {r["id"]: r for r in json.load(f)["rooms"]}
    rnd = random.Random(7)
    today = datetime.date.today()
    first = today - datetime.timedelta(days=DAYS)
    total_joins = total_messages = 0
    for index, room in enumerate(rooms):
        members = [m["wxid"] if isinstance(m, dict) else m for m in world.get(room, {}).get("members", [])]
        members = [m for m in members if m != wxid]
        if not members:
            continue
        # Everyone in the history is one of the group's members today: some joined during
        # these weeks, and a few newcomers left and were brought back before today. So on any
        # day the speakers are members present that day, never more than the group has.
        activity = {m: rnd.choice([0.6, 0.3, 0.1, 0.05, 0.02]) / (1 + index * 0.4) for m in members}
        pool = rnd.sample(members, len(members) // (3 if index < 4 else 8))
        waiting = set(pool)
        joined, absent = {}, {}  # member: its last join time; member: the days it left and came back
        daily, invites, outs = [], [], []
        talks = {}

        def present(m, day):
            # Still in the pool: not joined yet.
            if m in waiting:
                return False
            gone = absent.get(m)
            return not (gone and gone[0] <= day < gone[1])

        for d in range(DAYS):
            day = first + datetime.timedelta(days=d)
            arrivals = []
            ins = rnd.choice([0, 0, 1, 1, 2, 3, 5]) if index < 4 else rnd.choice([0, 1])
            for _ in range(min(ins, len(pool))):
                new = pool.pop()
                waiting.discard(new)
                joined[new] = at(day, rnd)
                arrivals.append(new)
                # Newcomers start keen and cool down; some leave for a while within a few weeks.
                activity[new] = rnd.choice([0.5, 0.35, 0.2, 0.1])
                if rnd.random() < 0.35:
                    left_day = day + datetime.timedelta(days=rnd.randint(1, 20))
                    back_day = left_day + datetime.timedelta(days=rnd.randint(1, 10))
                    if back_day < today:
                        absent[new] = (left_day, back_day)
            out_today = [m for m, (left_day, _) in absent.items() if left_day == day]
            for m in out_today:
                outs.append({"member_wxid": m, "ctime": at(day, rnd)})
            back_today = [m for m, (_, back_day) in absent.items() if back_day == day]
            for m in back_today:
                joined[m] = at(day, rnd)
                arrivals.append(m)
            for m in arrivals:
                inviters = [o for o in members if o != m and present(o, day) and o not in arrivals]
                invites.append({"member_wxid": m, "invite_wxid": rnd.choice(inviters or [wxid]), "ctime": joined[m]})
            # The operator is a member too.
            count = 1 + sum(1 for m in members if present(m, day))
            speakers = messages = 0
            for m, p in activity.items():
                if not present(m, day):
                    continue
                age = (day - datetime.date.fromisoformat(joined[m][:10])).days if m in joined else 99
                chance = p * (0.97 ** age if m in joined else 1.0) * (0.6 if day.weekday() >= 5 else 1.0)
                if rnd.random() < chance:
                    n = rnd.randint(1, 12)
                    talks.setdefault(m, []).append({"date": day.isoformat(), "talk_number": n})
                    speakers += 1
                    messages += n
            daily.append({"date": day.isoformat(), "member_number": count, "in_number": len(arrivals),
                          "out_number": len(out_today), "talk_number": messages, "talk_people_number": speakers})
            total_messages += messages
        total_joins += len(invites)
        member_daily = []
        for m, days in talks.items():
            member_daily.append({"member_wxid": m, "in_time": joined.get(m, ""),
                                 "first_talk_time": days[0]["date"] + " 09:00:00",
                                 "last_talk_time": days[-1]["date"] + " 21:00:00", "dailys": days})
        path = "/sync-data/addTask?wxid=%s&type=group_stat" % wxid
        for data_type, rows in (("group_daily", daily), ("member_daily", member_daily),
                                ("invite_list", invites), ("out_list", outs)):
            if rows:
                post(base, token, path, [{"source_type": "group", "data_type": data_type,
                                          "group_wxid": room, "data": rows}])
    print("seed: %d days of history in %d groups (%d messages, %d joins)" % (DAYS, len(rooms), total_messages, total_joins))


if __name__ == "__main__":
    main()
