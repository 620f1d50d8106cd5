#!/usr/bin/env python3
"""Plays a free-play level (make-up, dress-up) through the headless driver and checks its
trace: the level became ready, no level-complete popup was shown, a photo was captured,
the probed nodes ended in the expected state and the next button led to the next level.

usage: check_freeplay.py DRIVER SCRIPT RUN_DIR LEVEL CURR_SCENE NEXT [PATH:FIELD=VALUE ...]
CURR_SCENE is the "currScene" value the level writes when it is built.
Each PATH:FIELD=VALUE is checked against the last probe of PATH (values compare as text).
"""
import json
import os
import sys

from scenario_run import fail, run_driver


def main(driver, script, run_dir, level, curr_scene, next_level, expectations):
    events, _ = run_driver(driver, run_dir, level,
                           ["--strict", "--seed", "6", "--script", os.path.abspath(script)])

    errors = [e["text"] for e in events if e["ev"] == "error"]
    if errors:
        fail("errors in the run: %s" % errors[:5])
    ready = [i for i, e in enumerate(events) if e["ev"] == "ready" and e["name"] == level]
    if len(ready) != 1:
        fail("%s became ready %d times" % (level, len(ready)))
    built = max(i for i, e in enumerate(events[:ready[0]]) if e["ev"] == "scene")
    if events[built]["name"] != level:
        fail("the scene change before %s is ready names %s" % (level, events[built]["name"]))
    # The level is built (and writes its number) just before the change to it is requested.
    writes = [e["value"] for e in events[:built] if e["ev"] == "store" and e["key"] == "currScene"]
    if not writes or writes[-1] != int(curr_scene):
        fail('%s did not write "currScene" = %s (last write: %s)' % (level, curr_scene, writes[-1:]))
    during = events[ready[0]:]
    scenes = [e["name"] for e in during if e["ev"] == "scene"]
    if not scenes or scenes[0] != next_level:
        fail("the level led to %s, not %s" % (scenes[:1], next_level))
    if any(e["ev"] == "scene" and e["name"] == "LevelUp" for e in during) or any(
            "levelupNumebrs" in json.dumps(e) for e in during):
        fail("a level-complete popup was shown")
    if not any(e["ev"] == "capture" and e["ok"] for e in during):
        fail("no photo was captured")

    probes = {}
    for e in during:
        if e["ev"] == "node":
            probes[e["path"]] = e
    for expectation in expectations:
        target, value = expectation.split("=", 1)
        path, field = target.rsplit(":", 1)
        probe = probes.get(path)
        if probe is None or not probe.get("found"):
            fail("%s was not probed or not found" % path)
        got = probe.get(field)
        if str(got).lower() != value.lower() and not _same_number(got, value):
            fail("%s: %s is %s, expected %s" % (path, field, got, value))
    print("ok: %s played to %s" % (level, next_level))


def _same_number(got, value):
    try:
        return abs(float(got) - float(value)) < 1e-3
    except (TypeError, ValueError):
        return False


if __name__ == "__main__":
    if len(sys.argv) < 7:
        print(__doc__)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6], sys.argv[7:])
