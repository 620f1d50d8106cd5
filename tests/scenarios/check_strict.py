#!/usr/bin/env python3
"""What fails a --strict run of the real game and what does not: a content server whose
rules file has too many fields is bad outside input, written as an error and handled, and
the strict run exits 0; an asset set with a missing image fails the strict run.

usage: check_strict.py DRIVER SOURCE_DIR ASSETS_DIR RUN_DIR
"""
import os
import shutil
import subprocess
import sys

from scenario_run import fail, run_driver

RULES = "vostrel_extra/universal/start_universal_landscape.txt"
MISSING = "misc/splash/logo.png"  # the splash's logo, drawn from the first seconds


def too_many_fields(driver, source_dir, run_dir):
    root = os.path.join(run_dir, "server")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.dirname(os.path.join(root, RULES)))
    with open(os.path.join(root, RULES), "w") as f:
        f.write("|".join(["r0=on", "r1=on", "u=2", "l=5", "s=1", "ids=a,b", "thumb=", "app=x", "ad="] +
                         ["extra%d=1" % i for i in range(6)]))
    server = subprocess.Popen([sys.executable, os.path.join(source_dir, "tests/net/promotion_server.py"), root],
                              stdout=subprocess.PIPE, text=True)
    try:
        port = int(server.stdout.readline())
        events, _ = run_driver(driver, run_dir, "too-many-fields",
                               ["--strict", "--duration", "3", "--content-server", "http://127.0.0.1:%d" % port])
    finally:
        server.kill()
        server.wait()
    if not any(e["ev"] == "error" and "more than" in e["text"] for e in events):
        fail("too many fields: no error line names the overlong rules file")
    if not any(e["ev"] == "http" and e["ok"] and RULES in e["url"] for e in events):
        fail("too many fields: the rules file was not fetched")


def missing_image(driver, assets_dir, run_dir):
    assets = os.path.join(run_dir, "assets-missing-image")
    shutil.rmtree(assets, ignore_errors=True)
    shutil.copytree(assets_dir, assets, symlinks=True)
    os.remove(os.path.join(assets, MISSING))
    events, _ = run_driver(driver, run_dir, "missing-image",
                           ["--strict", "--duration", "3", "--assets", assets], expect_code=None)
    if not any(e["ev"] == "error" and "logo.png" in e["text"] for e in events):
        fail("missing image: no error line names %s" % MISSING)


def main(driver, source_dir, assets_dir, run_dir):
    too_many_fields(driver, source_dir, run_dir)
    missing_image(driver, assets_dir, run_dir)
    print("ok: bad remote input passes a strict run, a missing image fails it")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__)
        sys.exit(2)
    main(*sys.argv[1:])
