#!/usr/bin/env python3
"""The storm judges runs rightly: with a stand-in driver that crashes, reports a sanitizer
error, hangs, logs an unexplained error or behaves, tools/storm reports exactly that, keeps
the failing seed (with a minimised script) and sets its exit status.

Usage: check_storm.py WORK_DIR"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STORM = os.path.join(HERE, "..", "..", "tools", "storm")
work = os.path.abspath(sys.argv[1])
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
os.symlink(os.path.join(HERE, "storm_fake_driver.py"), os.path.join(work, "moxelund"))

cases = [("ok", 0, "0 crashes, 0 sanitizer reports, 0 hangs, 0 unexpected errors"),
         ("expected", 0, "0 unexpected errors"),
         ("segv", 1, "seed 3: crash: killed by signal 11"),
         ("asan", 1, "seed 3: sanitizer:"),
         ("hang", 1, "seed 3: hang:"),
         ("error", 1, "seed 3: error: image watch.png not found")]
failed = False
for mode, status, expect in cases:
    env = dict(os.environ, STORM_FAKE=mode)
    shutil.rmtree(os.path.join(work, "storm"), ignore_errors=True)
    r = subprocess.run([sys.executable, STORM, "--build", work, "--seed", "3", "--runs", "1", "--sim-minutes", "0.1",
                        "--jobs", "1", "--stall", "2", "--minimise-seconds", "3"],
                       env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    kept = os.path.join(work, "storm", "failures", "seed-3")
    ok = r.returncode == status and expect in r.stdout
    if status:
        ok = ok and all(os.path.exists(os.path.join(kept, f)) for f in ("script.txt", "minimised.txt", "verdict.txt"))
    else:
        ok = ok and not os.path.exists(kept)
    print("%s: %s" % (mode, "as expected" if ok else "WRONG"))
    if not ok:
        failed = True
        print(r.stdout)
sys.exit(1 if failed else 0)
