#!/usr/bin/env python3
"""Plays the whole story (story.txt) in one run through the headless driver (--strict)
and checks its trace: the ten levels are ready in order, each once, after the shell
screens; the level-complete popup opens once in each of levels 1 to 5, 8 and 9, with its
number, and never in levels 6, 7 and 10; the photo scene follows a captured photo and
leads home to the main menu; no error line; and nothing was refused that should have been
taken: every touch down was claimed, or its handler acted on it (a popup acts on the touch
down and never claims it), so no tap of the story fell on a scene that ignored it.

usage: check_story.py DRIVER SCRIPT RUN_DIR
"""
import os
import sys

from scenario_run import fail, run_driver

SHELL = ["Policy", "Splash", "MainMenu", "GamePlaySceneSelection"]
LEVELS = ["GamePlaySceneSecond", "GamePlaySceneFirst", "GamePlaySceneThird", "GamePlaySceneSixth",
          "GamePlaySceneSeventh", "GamePlaySceneMakeUp", "GamePlaySceneDressUp", "GamePlaySceneEight",
          "GamePlaySceneNinth", "GamePlaySceneTenth"]
POPUPS = {1, 2, 3, 4, 5, 8, 9}  # the levels that end with the popup, by number
PHOTO = "GamePlaySceneSnapShot"


def main(driver, script, run_dir):
    events, _ = run_driver(driver, run_dir, "story", ["--strict", "--seed", "1", "--script", os.path.abspath(script)])
    errors = [e["text"] for e in events if e["ev"] == "error"]
    if errors:
        fail("errors in the run: %s" % errors[:5])

    ready = [(i, e["name"]) for i, e in enumerate(events) if e["ev"] == "ready"]
    names = [n for _, n in ready]
    if names != SHELL + LEVELS + [PHOTO, "MainMenu"]:
        fail("screens in order: %s" % names)

    # Each level from its ready to the next screen's ready.
    starts = [i for i, n in ready if n in LEVELS] + [next(i for i, n in ready if n == PHOTO)]
    for number, (begin, end) in enumerate(zip(starts, starts[1:]), 1):
        part = events[begin:end]
        opened = [k for k, e in enumerate(part) if e["ev"] == "anim" and e["node"] == "levelUpMenu"
                  and e["name"] == "enter"]
        want = 1 if number in POPUPS else 0
        if len(opened) != want:
            fail("level %d (%s): the popup opened %d times, expected %d" % (number, LEVELS[number - 1],
                                                                         len(opened), want))
        if want:
            probes = [e for e in part[opened[0]:] if e["ev"] == "node" and e["path"] == "levelNo"]
            shown = probes[0].get("texture") if probes else "not probed"
            if shown != "levelupNumebrs/%d.png" % number:
                fail("level %d: the popup shows %s" % (number, shown))
        elif any("levelupNumebrs" in str(e) for e in part):
            fail("level %d: a popup number was shown" % number)
        if number in (6, 7) and not any(e["ev"] == "capture" and e["ok"] for e in part):
            fail("level %d: no photo was taken" % number)

    photo = starts[-1]
    captures = [e for e in events[:photo] if e["ev"] == "capture"]
    if not captures or not captures[-1]["ok"] or not captures[-1]["path"].endswith("GalleryImageName.png"):
        fail("the photo scene was reached without a captured GalleryImageName.png")

    refused = []
    for i, e in enumerate(events):
        if e["ev"] != "touch" or e["phase"] != "down":
            continue
        result = next(k for k in range(i + 1, len(events)) if events[k]["ev"] == "touch_result")
        acted = any(x["ev"] not in ("log", "touch", "touch_result") for x in events[i + 1:result])
        if not events[result]["accepted"] and not acted:
            refused.append("t=%.4f at (%g, %g)" % (e["t"], e["x"], e["y"]))
    if refused:
        fail("touches refused that should have been taken: %s" % refused[:10])
    print("ok: the story played through ten levels, %d popups, the photo scene and home (%.1f s simulated)" %
          (len(POPUPS), events[-1]["t"]))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])
