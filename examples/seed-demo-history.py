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
        # Regulars speak often, the rest now and then; busier groups first in the settings.
        activity = {m: rnd.choice([0.6, 0.3, 0.1, 0.05, 0.02]) / (1 + index * 0.4) for m in members}
        joined, left = {}, {}
        daily, invites, outs = [], [], []
        talks = {}
        count = len(members)
        for d in range(DAYS):
            day = first + datetime.timedelta(days=d)
            ins = rnd.choice([0, 0, 1, 1, 2, 3, 5]) if index < 4 else rnd.choice([0, 1])
            for _ in range(ins):
                new = "wxid_demo_%d_%03d" % (index + 1, len(joined))
                joined[new] = at(day, rnd)
                invites.append({"member_wxid": new, "invite_wxid": rnd.choice(members), "ctime": joined[new]})
                # Newcomers start keen and cool down; some leave within a few weeks.
                activity[new] = rnd.choice([0.5, 0.35, 0.2, 0.1])
                if rnd.random() < 0.35:
                    leave_day = day + datetime.timedelta(days=rnd.randint(0, 20))
                    if leave_day < today:
                        left[new] = max(at(leave_day, rnd), joined[new])
            out_today = [m for m, t in left.items() if t[:10] == day.isoformat()]
            for m in out_today:
                outs.append({"member_wxid": m, "ctime": left[m]})
            count += ins - len(out_today)
            speakers = messages = 0
            for m, p in activity.items():
                if m in joined and joined[m][:10] > day.isoformat():
                    continue
                if m in left and left[m][:10] < day.isoformat():
                    continue
                age = (day - datetime.date.fromisoformat(joined[m][:10])).days if m in joined else 99
                chance = p * (0.97 ** age if m in joined else 1.0) * (0.6 if day.weekday() >= 5 else 1.0)
                if rnd.random() < chance:
                    n = rnd.randint(1, 12)
                    talks.setdefault(m, []).append({"date": day.isoformat(), "talk_number": n})
                    speakers += 1
                    messages += n
            daily.append({"date": day.isoformat(), "member_number": count, "in_number": ins,
                          "out_number": len(out_today), "talk_number": messages, "talk_people_number": speakers})
            total_messages += messages
        total_joins += len(joined)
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
