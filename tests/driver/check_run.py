"""Runs the headless driver and checks its exit status, its messages and its trace.

usage: check_run.py [--expect-fail] [--stderr-has TEXT]... [--trace FILE]
                    [--expect-event KIND[:TEXT]]... [--clock-checks]
                    [--slow-server SECONDS] [--write-file PATH TEXT]... -- COMMAND...
Every line of the trace must be one JSON object with a numeric "t" that never
decreases and sits on a frame of 1/30 s, and a string "ev".
--slow-server starts a loopback HTTP server that answers each GET after SECONDS and
puts its URL in place of @SERVER@ in COMMAND; the simulated time of every reply must
then stay within the real time the run took (the driver paces its clock to real time
while a request is in flight). --write-file writes TEXT to PATH before the run (a corrupt
settings file, say). The trace must hold exactly one exit event, its last line, and read in
causal order: each touch is followed by its touch_result (same phase) before the next
input. --expect-before A B: the first event matching A comes before the first matching B
(each KIND[:TEXT]).
"""
import http.server
import json
import os
import subprocess
import sys
import threading
import time


def fail(message):
    print("check_run: " + message, file=sys.stderr)
    sys.exit(1)


def read_trace(path):
    events = []
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            try:
                event = json.loads(line)
            except ValueError as e:
                fail(f"{path}:{number}: not JSON ({e}): {line!r}")
            if not isinstance(event, dict) or not isinstance(event.get("ev"), str):
                fail(f"{path}:{number}: not an event object: {line!r}")
            t = event.get("t")
            if not isinstance(t, (int, float)) or isinstance(t, bool):
                fail(f"{path}:{number}: no numeric t: {line!r}")
            if events and t < events[-1]["t"]:
                fail(f"{path}:{number}: time runs backwards: {line!r}")
            if abs(t * 30 - round(t * 30)) > 0.01:
                fail(f"{path}:{number}: t={t} is not on a frame")
            events.append(event)
    return events


def first_index(events, spec):
    kind, _, text = spec.partition(":")
    return next((i for i, e in enumerate(events)
                 if e["ev"] == kind and text in json.dumps(e, separators=(",", ":"))), None)


def frames(event):
    return round(event["t"] * 30)


def of(events, kind, **fields):
    return [e for e in events if e["ev"] == kind and all(e.get(k) == v for k, v in fields.items())]


def clock_checks(events):
    """Frame counts of the taps script: tap 2, drag steps 5 → 7, rub times 4 → 6."""
    touches = of(events, "touch")
    downs = [i for i, e in enumerate(touches) if e["phase"] == "down"]
    if len(downs) < 4:
        fail(f"expected at least 4 touch-downs, saw {len(downs)}")
    tap = touches[downs[0]:downs[1]]
    if [e["phase"] for e in tap] != ["down", "up"] or frames(tap[1]) - frames(tap[0]) != 1:
        fail(f"tap is not down, one frame, up: {tap}")
    drag = [e for e in touches[downs[2]:downs[3]]]
    if [e["phase"] for e in drag] != ["down"] + ["move"] * 5 + ["up"]:
        fail(f"drag steps 5 phases wrong: {[e['phase'] for e in drag]}")
    if [frames(e) - frames(drag[0]) for e in drag] != list(range(7)):
        fail("drag steps 5 does not take one frame per input")
    last_move = drag[-2]
    if abs(last_move["x"] - 800) > 0.01 or abs(last_move["y"] - 100) > 0.01:
        fail(f"drag does not end on its second target: {last_move}")
    rub = touches[downs[3]:]
    rub = rub[: next(i for i, e in enumerate(rub) if e["phase"] == "up") + 1]
    if [e["phase"] for e in rub] != ["down"] + ["move"] * 4 + ["up"]:
        fail(f"rub times 4 phases wrong: {[e['phase'] for e in rub]}")
    xs = [round(e["x"]) for e in rub[1:5]]
    start = round(rub[0]["x"])
    if xs[1] != start or xs[3] != start or xs[0] == start or xs[0] != xs[2]:
        fail(f"rub moves do not alternate between its targets: start {start}, moves {xs}")


def start_slow_server(delay):
    class Slow(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            time.sleep(delay)
            body = b"slow reply\n"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Slow)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}"


def main(argv):
    if "--" not in argv:
        fail("no command after --")
    split = argv.index("--")
    options, command = argv[:split], argv[split + 1:]
    expect_fail = "--expect-fail" in options
    stderr_has = [options[i + 1] for i, o in enumerate(options) if o == "--stderr-has"]
    expected = [options[i + 1] for i, o in enumerate(options) if o == "--expect-event"]
    trace = next((options[i + 1] for i, o in enumerate(options) if o == "--trace"), None)

    slow = next((float(options[i + 1]) for i, o in enumerate(options) if o == "--slow-server"), None)
    if slow is not None:
        server, url = start_slow_server(slow)
        command = [arg.replace("@SERVER@", url) for arg in command]

    for i, o in enumerate(options):
        if o == "--write-file":
            path, text = options[i + 1], options[i + 2]
            os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
            with open(path, "w") as f:
                f.write(text)

    started = time.monotonic()
    run = subprocess.run(command, capture_output=True, text=True, timeout=120)
    wall = time.monotonic() - started
    sys.stderr.write(run.stderr)
    if expect_fail and run.returncode == 0:
        fail("the run succeeded but was expected to fail")
    if not expect_fail and run.returncode != 0:
        fail(f"the run failed with status {run.returncode}")
    for text in stderr_has:
        if text not in run.stderr:
            fail(f"standard error does not mention {text!r}")
    if trace:
        events = read_trace(trace)
        if not events or events[-1]["ev"] != "exit":
            fail("the trace does not end with an exit event")
        exits = of(events, "exit")
        if len(exits) != 1:
            fail(f"{len(exits)} exit events, expected one")
        if events[-1]["code"] != run.returncode:
            fail(f"exit event code {events[-1]['code']} but status {run.returncode}")
        for spec in expected:
            if first_index(events, spec) is None:
                fail(f"no event matching {spec!r}")
        for i, o in enumerate(options):
            if o == "--expect-before":
                a, b = first_index(events, options[i + 1]), first_index(events, options[i + 2])
                if a is None or b is None or a > b:
                    fail(f"{options[i + 1]!r} does not come before {options[i + 2]!r}")
        inputs = [e for e in events if e["ev"] in ("touch", "touch_result", "key", "host_in")]
        for k, e in enumerate(inputs):
            if e["ev"] == "touch":
                after = inputs[k + 1] if k + 1 < len(inputs) else None
                if not after or after["ev"] != "touch_result" or after["phase"] != e["phase"]:
                    fail(f"touch at t={e['t']} is not followed by its touch_result: {after}")
        if "--clock-checks" in options:
            clock_checks(events)
        if slow is not None:
            replies = of(events, "http")
            if not replies:
                fail("no http reply in the trace")
            for reply in replies:
                if reply["t"] > wall + 0.1:
                    fail(f"reply at simulated {reply['t']} s but the run took only {wall:.2f} s of real time")


main(sys.argv[1:])
