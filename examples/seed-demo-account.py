#!/usr/bin/env python3
"""Gives the demo operator the settings of someone who has used the plugin before: the
settings object (examples/demo-settings.json) and the groups it monitors, stored on the
statistics server through its own API.

usage: seed-demo-account.py SERVER_URL TOKEN WXID SETTINGS_JSON
"""
import json
import sys
import urllib.request


def post(base, token, path, body):
    request = urllib.request.Request(
        base.rstrip("/") + path,
        data=json.dumps(body, ensure_ascii=False).encode("utf-8"),
        headers={"Authorization": "Bearer " + token, "Content-Type": "application/json"},
        method="POST",
    )
    with urllib.request.urlopen(request, timeout=10) as reply:
        answer = json.load(reply)
    if answer.get("errcode") != 0:
        sys.exit("seed: %s refused: %s" % (path, answer.get("message")))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    base, token, wxid, settings_path = sys.argv[1:]
    with open(settings_path, encoding="utf-8") as f:
        settings = json.load(f)
    post(base, token, "/config/set", {"config_name": "kbo_plugin_cfg_ZIRiviRevorurur", "config_value": settings})
    rooms = settings.get("active_room_list", [])
    if rooms:
        post(base, token, "/group-stat/setGroupStat", {"wxid": wxid, "group_wxids": rooms})
    invite_rooms = [s["room_wxid"] for s in settings.get("invite_room_set_list", []) if s.get("room_wxid")]
    if invite_rooms:
        post(base, token, "/group-stat/setInviteStat", {"wxid": wxid, "group_wxids": invite_rooms})
    print("seed: %s monitors %d groups for activity, %d for invitations" % (wxid, len(rooms), len(invite_rooms)))


if __name__ == "__main__":
    main()
