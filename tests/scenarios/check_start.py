#!/usr/bin/env python3
"""Runs the real game headless for two seconds and checks its start: the launch values
written in order, "isAdLoaded" false, and the hand-over 0.4 s after the first scene is ready.
Without a content server the start is offline as on a device without network: both
promotion requests go out through the HTTP client and fail there well before the splash's
timeout, and the fetcher's failure path leaves "laodingImages" false and the promotion
texts "NULL".

usage: check_start.py DRIVER WRITABLE_DIR
"""
import json
import subprocess
import sys

LAUNCH = [("scaleY", False), ("adData", 0), ("soundState", True), ("effectState", True),
          ("firstStart", True), ("touchState", True), ("bannerAllowed", False),
          ("useCase", 2), ("load", 5), ("show", 1)]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main(driver, writable):
    # A player's earlier choice must not survive the launch.
    subprocess.run([driver, "--headless", "--duration", "0.1", "--writable", writable], check=True,
                   capture_output=True)
    run = subprocess.run([driver, "--headless", "--strict", "--duration", "2", "--trace", "-",
                          "--writable", writable], capture_output=True, text=True)
    if run.returncode != 0:
        fail("driver exited %d: %s" % (run.returncode, run.stderr))
    events = [json.loads(line) for line in run.stdout.splitlines() if line.strip()]

    writes = [(e["key"], e["value"]) for e in events if e["ev"] == "store"]
    launch_keys = [k for k, _ in LAUNCH]
    start = next((i for i in range(len(writes)) if writes[i:i + len(LAUNCH)] == LAUNCH), None)
    if start is None:
        fail("launch values not written in order; writes were %s" % writes[:20])
    after = writes[start + len(LAUNCH):]
    if ("isAdLoaded", False) not in after:
        fail('"isAdLoaded" = false not written after the launch values')

    ready = next((e for e in events if e["ev"] == "ready" and e["name"] == "Policy"), None)
    change = next((e for e in events if e["ev"] == "scene" and e["name"] != "Policy"), None)
    if not ready or not change:
        fail("no Policy ready / no following scene change")
    if abs(change["t"] - ready["t"] - 0.4) > 1e-6:
        fail("hand-over %.4f s after Policy was ready, expected 0.4" % (change["t"] - ready["t"]))
    arrived = next((e for e in events if e["ev"] == "ready" and e["name"] == change["name"]), None)
    if not arrived or abs(arrived["t"] - change["t"] - 0.5) > 1e-6:
        fail("the next scene was not ready 0.5 s after the change")
    check_offline(events)
    print("start checks passed (%d launch writes, hand-over at %.1f s)" % (len(launch_keys), change["t"]))


def check_offline(events):
    files = ["/vostrel_extra/universal/back_exit.xml", "/vostrel_extra/universal/start_universal_landscape.txt"]
    splash = next(e["t"] for e in events if e["ev"] == "scene" and e["name"] == "Splash")
    requests = [e for e in events if e["ev"] == "http_request"]
    replies = [e for e in events if e["ev"] == "http"]
    if sorted(e["url"] for e in requests) != files or sorted(e["url"] for e in replies) != files:
        fail("offline start: requests %s, replies %s" % (requests, replies))
    if any(e["ok"] or e["status"] != 0 for e in replies):
        fail("offline start: a reply did not fail: %s" % replies)
    if max(e["t"] for e in replies) >= splash + 5:
        fail("offline start: the replies came after the splash's timeout")
    last_reply = max(i for i, e in enumerate(events) if e["ev"] == "http")
    after = {e["key"]: e["value"] for e in events[last_reply:] if e["ev"] == "store"}
    stored = {}
    for e in events:
        if e["ev"] == "store":
            stored[e["key"]] = e["value"]
    if after.get("laodingImages") is not False or stored.get("laodingImages") is not False:
        fail('offline start: "laodingImages" was not left false by the failure path')
    for key in ("rulesMetaResponce", "rulesExitMetaResponce", "exitImagePath", "adImagePath", "newImagePath"):
        if stored.get(key) != "NULL":
            fail('offline start: "%s" is %r, expected "NULL"' % (key, stored.get(key)))
    if any(e["ev"] == "download" for e in events):
        fail("offline start: a download was started")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
