#!/usr/bin/env python3
"""Stands in for the headless driver in the storm's own test. Reference runs (scripts
with time marks) get one mark a line; storm runs write a little trace, then misbehave as
STORM_FAKE says: ok, segv, asan, hang, error, or expected (an error bad input explains)."""
import os
import signal
import sys
import time

args = sys.argv
trace = args[args.index("--trace") + 1]
script = open(args[args.index("--script") + 1]).read().splitlines()
mode = os.environ.get("STORM_FAKE", "ok")
with open(trace, "w") as t:
    marks = [line for line in script if "__storm_mark" in line]
    for i, _ in enumerate(marks):
        t.write('{"t":%.4f,"ev":"node","path":"__storm_mark","found":false}\n' % (i * 0.1))
    if marks:
        sys.exit(0)
    t.write('{"t":1.0000,"ev":"log","text":"started"}\n')
    t.flush()
    if mode == "segv":
        os.kill(os.getpid(), signal.SIGSEGV)
    if mode == "asan":
        sys.stderr.write("==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\n")
        sys.exit(1)
    if mode == "hang":
        time.sleep(60)
    if mode == "error":
        t.write('{"t":2.0000,"ev":"error","text":"image watch.png not found"}\n')
    if mode == "expected":
        t.write('{"t":2.0000,"ev":"error","text":"host message without \\"calling_method_name\\": dropped"}\n')
    duration = float(args[args.index("--duration") + 1])
    t.write('{"t":%.4f,"ev":"exit","code":0}\n' % duration)
