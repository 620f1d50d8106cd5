#!/usr/bin/env python3
"""`make configure` runs CMake's configure step only when the build folder is new, its
options changed or a CMake file is newer than the last configure (checked with make -n
on a scratch build folder, so nothing is configured for real).

usage: check_configure.py SOURCE_DIR SCRATCH_DIR
"""
import os
import shutil
import subprocess
import sys
import time


def configures(source, build, sanitize="0"):
    run = subprocess.run(["make", "-s", "-n", "-C", source, "configure", "BUILD=" + build, "TYPE=Debug",
                          "SANITIZE=" + sanitize], capture_output=True, text=True)
    if run.returncode != 0:
        print("FAIL: make -n configure: " + run.stderr)
        sys.exit(1)
    return "cmake -S" in run.stdout


def main(source, scratch):
    build = os.path.join(os.path.abspath(scratch), "build")
    shutil.rmtree(build, ignore_errors=True)
    cases = []
    cases.append(("a new build folder", configures(source, build), True))
    os.makedirs(build)
    stamp = os.path.join(build, ".configured-Debug-sanitize0")
    for path in (os.path.join(build, "build.ninja"), stamp):
        open(path, "w").close()
    cases.append(("a configured folder", configures(source, build), False))
    cases.append(("other options", configures(source, build, sanitize="1"), True))
    old = time.time() - 10 * 365 * 24 * 3600
    os.utime(stamp, (old, old))
    cases.append(("a CMake file newer than the configure", configures(source, build), True))
    os.utime(stamp, None)
    os.remove(os.path.join(build, "build.ninja"))
    cases.append(("a folder without build.ninja", configures(source, build), True))
    wrong = [(name, got) for name, got, want in cases if got != want]
    if wrong:
        print("FAIL: " + "; ".join("%s: %s" % (name, "configures" if got else "does not configure")
                                   for name, got in wrong))
        sys.exit(1)
    print("ok: configure runs only when it is needed")


if __name__ == "__main__":
    main(*sys.argv[1:])
