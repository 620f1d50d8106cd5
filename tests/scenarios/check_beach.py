#!/usr/bin/env python3
"""Plays the beach level (10) through the headless driver and checks its trace: the level
writes "currScene" = 0, shows no level-complete popup, keeps the music silent for the 5.5 s
of the music step, runs its end sequence on time, its capture opens the photo scene, the
photo scene's replay opens a fresh beach and its home button the main menu. The probes
of the necklace and the lights show the colours the script chose.

usage: check_beach.py DRIVER SCRIPT RUN_DIR
"""
import json
import os
import sys

from scenario_run import fail, run_driver

LEVEL = "GamePlaySceneTenth"
PHOTO = "GamePlaySceneSnapShot"


def close(a, b, within=0.05):
    return abs(a - b) <= within


def main(driver, script, run_dir):
    events, _ = run_driver(driver, run_dir, "beach",
                           ["--strict", "--seed", "6", "--script", os.path.abspath(script)])

    errors = [e["text"] for e in events if e["ev"] == "error"]
    if errors:
        fail("errors in the run: %s" % errors[:5])
    if any(e["ev"] == "scene" and e["name"] == "LevelUp" for e in events) or any(
            "levelupNumebrs" in json.dumps(e) for e in events):
        fail("a level-complete popup was shown")

    # The screens in order from the first time the beach is asked for.
    scenes = [e["name"] for e in events if e["ev"] == "scene"]
    if LEVEL not in scenes:
        fail("the beach never opened")
    flow = scenes[scenes.index(LEVEL):]
    expected = [LEVEL, PHOTO, LEVEL, PHOTO, "MainMenu"]
    if flow != expected:
        fail("screens after the beach: %s, expected %s" % (flow, expected))

    first = next(i for i, e in enumerate(events) if e["ev"] == "scene" and e["name"] == LEVEL)
    writes = [e["value"] for e in events[:first] if e["ev"] == "store" and e["key"] == "currScene"]
    if not writes or writes[-1] != 0:
        fail('the beach did not write "currScene" = 0 (last write: %s)' % writes[-1:])

    # Every change to the photo scene follows a successful capture of the photo file.
    for i, e in enumerate(events):
        if e["ev"] == "scene" and e["name"] == PHOTO:
            captures = [c for c in events[:i] if c["ev"] == "capture"]
            if not captures or not captures[-1]["ok"] or not captures[-1]["path"].endswith("GalleryImageName.png"):
                fail("the photo scene opened without a captured GalleryImageName.png")

    # The music step: the background music stops and comes back 5.5 s later.
    music = [e for e in events if e["ev"] == "music" and e["action"] in ("play", "stop")]
    start = next((e for e in events if e["ev"] == "effect" and e["file"] == "sounds/beach-scene/music-sound.mp3"), None)
    if start is None or not start["loop"]:
        fail("the music step did not loop its music")
    after = [e for e in music if e["t"] >= start["t"] - 1e-6]
    if len(after) < 2 or after[0]["action"] != "stop" or after[1]["action"] != "play" or \
            after[1]["file"] != "sounds/bg.mp3" or not close(after[1]["t"] - start["t"], 5.5):
        fail("the background music did not pause for 5.5 s during the music step: %s" % after[:2])

    # The end sequence: bubble 1 s after the completion cue, back 3 s later, then the end.
    def anim_time(name):
        times = [e["t"] for e in events if e["ev"] == "anim" and e["name"] == name]
        if not times:
            fail("the animation %s never played" % name)
        return times[0]
    come, back, done = anim_time("lastPopUpCome"), anim_time("lastPopUpBack"), anim_time("gameDone")
    if not (close(back - come, 3) and close(done - back, 1)):
        fail("end sequence times: bubble %.2f, back %.2f, end %.2f" % (come, back, done))

    probes = {}
    for e in events:
        if e["ev"] == "node":
            probes[e["path"]] = e
    expectations = [
        ("girl/mainBone/headBone/necklace", "texture", "necklaceColor/3.png"),
        ("window2/dummyNecklace", "texture", "necklaceColor/3.png"),
        ("window2/dummyNecklace", "visible", True),
        ("dummyMarry", "texture", "merry/4.png"),
        ("dummyMarry", "visible", True),
        ("light", "visible", False),
    ]
    for path, field, value in expectations:
        probe = probes.get(path)
        if probe is None or not probe.get("found"):
            fail("%s was not probed or not found" % path)
        if probe.get(field) != value:
            fail("%s: %s is %s, expected %s" % (path, field, probe.get(field), value))
    capture = probes.get("capture")
    if capture is None or not close(capture["x"], 520.31, 0.01) or not 77.6 <= capture["y"] <= 84.7:
        fail("the capture button did not end beside the home button: %s" % capture)
    print("ok: the beach played to its photo, replay and home")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])
