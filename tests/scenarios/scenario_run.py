"""What the scenario checks share: one strict run of the headless driver and its trace."""
import json
import os
import shutil
import subprocess
import sys


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run_driver(driver, run_dir, name, args, expect_code=0):
    """Runs `driver --headless --trace RUN_DIR/NAME.jsonl --writable RUN_DIR/NAME-data ARGS`
    in RUN_DIR with a fresh writable folder; fails unless it exits with expect_code (None:
    any non-zero code). Returns the trace events and the completed process."""
    os.makedirs(run_dir, exist_ok=True)
    trace = os.path.join(run_dir, name + ".jsonl")
    writable = os.path.join(run_dir, name + "-data")
    shutil.rmtree(writable, ignore_errors=True)
    run = subprocess.run([os.path.abspath(driver), "--headless", "--trace", trace, "--writable", writable] + args,
                         cwd=run_dir, capture_output=True, text=True)
    if expect_code is None and run.returncode == 0:
        fail("%s: the driver exited 0, expected a failure" % name)
    if expect_code is not None and run.returncode != expect_code:
        fail("%s: the driver exited %d, expected %d: %s" % (name, run.returncode, expect_code, run.stderr[-2000:]))
    with open(trace) as f:
        events = [json.loads(line) for line in f if line.strip()]
    return events, run
