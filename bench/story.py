#!/usr/bin/env python3
"""The whole story (tests/scenarios/story.txt) through the headless driver, as its test
plays it (--strict, shots included): simulated seconds per wall second and the peak
resident memory of the driver process, median [min-max] of RUNS runs.

usage: bench/story.py BUILD_DIR [RUNS]
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
STORY = os.path.join(HERE, "..", "tests", "scenarios", "story.txt")


def one_run(driver, work):
    trace = os.path.join(work, "story.jsonl")
    writable = os.path.join(work, "data")
    shutil.rmtree(writable, ignore_errors=True)
    command = [driver, "--headless", "--strict", "--seed", "1", "--script", os.path.abspath(STORY),
               "--trace", trace, "--writable", writable]
    started = time.monotonic()
    # A fresh interpreter per run, so RUSAGE_CHILDREN holds this run's driver alone.
    probe = ("import resource, subprocess, sys; "
             "code = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode; "
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss); sys.exit(code)")
    run = subprocess.run([sys.executable, "-c", probe] + command, cwd=work, capture_output=True, text=True)
    wall = time.monotonic() - started
    if run.returncode != 0:
        sys.exit("bench/story.py: the story failed (exit %d); run its test: ctest -R scenario.story" % run.returncode)
    with open(trace) as f:
        last = json.loads(f.read().splitlines()[-1])
    return last["t"], wall, int(run.stdout.split()[-1]) / 1024.0  # kB to MB


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    driver = os.path.abspath(os.path.join(build, "moxelund"))
    rates, peaks = [], []
    with tempfile.TemporaryDirectory(prefix="moxelund-story-bench-") as work:
        for _ in range(runs):
            simulated, wall, peak = one_run(driver, work)
            rates.append(simulated / wall)
            peaks.append(peak)
    print("story through the driver (story.txt as its test plays it, shots drawn; %.0f simulated s, %d runs): "
          "%.0f [%.0f-%.0f] simulated s per wall s, peak resident memory %.0f [%.0f-%.0f] MB" %
          (simulated, runs, statistics.median(rates), min(rates), max(rates), statistics.median(peaks),
           min(peaks), max(peaks)))


if __name__ == "__main__":
    main()
