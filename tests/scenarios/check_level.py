#!/usr/bin/env python3
"""Plays a level's scenario through the headless driver (--strict) and checks its trace:
the level is reached and writes its "currScene"; the level-complete popup opens exactly
once, with the level's number image; its next button leads to the given class, which is
ready after the 0.5 s fade; optionally the popup's delay after a given effect.

usage: check_level.py DRIVER SCRIPT RUN_DIR --level CLASS --number N --next CLASS
                      [--curr-scene N] [--popup-after FILE SECONDS]
The script must `probe levelNo` once the popup is up.
"""
import argparse
import os

from scenario_run import fail, run_driver

FRAME = 1.0 / 30  # trace times carry four decimals, hence the 1e-3 slack below


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("driver")
    ap.add_argument("script")
    ap.add_argument("run_dir")
    ap.add_argument("--level", required=True)
    ap.add_argument("--number", type=int, required=True)
    ap.add_argument("--next", required=True)
    ap.add_argument("--curr-scene", type=int)
    ap.add_argument("--popup-after", nargs=2, metavar=("FILE", "SECONDS"))
    args = ap.parse_args()

    events, _ = run_driver(args.driver, args.run_dir, "trace",
                           ["--strict", "--seed", "1", "--script", os.path.abspath(args.script)])

    entered = [i for i, e in enumerate(events) if e["ev"] == "ready" and e["name"] == args.level]
    if len(entered) != 1:
        fail("%s was ready %d times, expected once" % (args.level, len(entered)))
    start = entered[0]
    curr = args.number if args.curr_scene is None else args.curr_scene
    if not any(e["ev"] == "store" and e["key"] == "currScene" and e["value"] == curr for e in events[:start]):
        fail('"currScene" = %d was not written when %s was built' % (curr, args.level))

    opened = [i for i, e in enumerate(events)
              if i > start and e["ev"] == "anim" and e["node"] == "levelUpMenu" and e["name"] == "enter"]
    if len(opened) != 1:
        fail("the popup opened %d times, expected once" % len(opened))
    popup = opened[0]
    numbers = [e for e in events[popup:] if e["ev"] == "node" and e["path"] == "levelNo"]
    want = "levelupNumebrs/%d.png" % args.number
    if not numbers or numbers[0].get("texture") != want:
        fail("the popup's number is %s, expected %s" % (numbers[0].get("texture") if numbers else "not probed", want))

    if args.popup_after:
        cue, seconds = args.popup_after[0], float(args.popup_after[1])
        cues = [e["t"] for e in events[start:popup] if e["ev"] == "effect" and e["file"] == cue]
        if not cues:
            fail("no effect %s before the popup" % cue)
        delay = events[popup]["t"] - cues[-1]
        if abs(delay - seconds) > 2 * FRAME + 1e-3:
            fail("the popup opened %.4f s after %s, expected %.2f" % (delay, cue, seconds))

    changes = [e for e in events[popup:] if e["ev"] == "scene"]
    if not changes or changes[0]["name"] != args.next:
        fail("after the popup the scene changed to %s, expected %s" % (changes[0]["name"] if changes else "nothing",
                                                                        args.next))
    ready = [e for e in events[popup:] if e["ev"] == "ready" and e["name"] == args.next]
    if not ready or abs(ready[0]["t"] - changes[0]["t"] - 0.5) > FRAME + 1e-3:
        fail("%s was not ready 0.5 s after the change" % args.next)
    print("%s: popup %d once, next leads to %s" % (args.level, args.number, args.next))


if __name__ == "__main__":
    main()
