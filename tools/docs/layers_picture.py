#!/usr/bin/env python3
"""Draws docs/layers.svg from the code: the layers and their modules (folders of engine/,
game/ and hosts/), which layer includes which, which modules include a backend library,
which build target compiles each folder, and the steps of one frame as Engine::runFrame,
Director::mainLoop and Director::drawFrame run them. It draws what the architecture is,
not how big it is (no file or include counts), so it changes only when that does.

    tools/docs/layers_picture.py [--root DIR] [--out FILE|-]

The output depends only on the source tree, so tools/docs/check_docs.py can regenerate
it and fail when the committed picture is stale.
"""
import argparse
import html
import os
import re
import sys
from collections import Counter, defaultdict

LAYERS = ["hosts", "game", "engine"]  # top to bottom: each may include the ones below it
# Third-party headers and the library they belong to; all but Jansson are backend
# libraries, which the game must never see.
LIBRARIES = [("SDL", "SDL2"), ("curl/", "libcurl"), ("jni.h", "JNI"), ("spng.h", "libspng"),
             ("libdeflate", "libdeflate"), ("emscripten", "emscripten"), ("jansson.h", "Jansson")]
BACKEND_LIBRARIES = {"SDL2", "libcurl", "JNI", "libspng", "libdeflate", "emscripten"}
# What each frame step does, keyed by the call as it stands in the code. A call not
# listed is drawn with its name alone, so a new step shows up as soon as it exists.
STEP_TEXT = {
    "advanceFrame": "the simulated clock moves one frame",
    "mainLoop": "the director runs the frame",
    "beginFrame": "mark the frame's start",
    "RenderBackend::beginFrame": "clear the frame to black",
    "runPending": "deliver queued input, HTTP replies, downloads, host messages",
    "update": "advance actions and timelines, then due schedules",
    "advanceSceneChange": "advance a scene change and its fade",
    "drawFrame": "draw: every frame in a window; headless only when a capture waits",
    "visit": "walk the drawn scene into draw commands",
    "sortFrame": "sort the frame's draws by global z",
    "executeList": "the backend draws the sorted list",
    "clearFrame": "empty the list, keep its memory",
    "overlay": "the fade's black overlay",
    "endFrame": "finish the frame's pixels",
    "afterFrameDrawn": "read pending captures' pixels; a worker writes the PNG",
    "afterDraw_": "the host's hook (a window presents)",
    "drain": "release what was autoreleased this frame",
}
FRAME_FUNCTIONS = [("engine/Engine.cpp", "Engine", "runFrame"),
                   ("engine/director/Director.cpp", "Director", "mainLoop"),
                   ("engine/director/Director.cpp", "Director", "drawFrame")]
SOURCE_EXT = (".h", ".cpp")
KEYWORDS = {"if", "for", "while", "switch", "return", "keep", "float", "double", "int"}
QUERIES = {"identity", "pending"}  # reads that decide, not steps


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def source_files(root, top):
    out = []
    for base, dirs, files in os.walk(os.path.join(root, top)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_EXT):
                out.append(os.path.relpath(os.path.join(base, name), root))
    return out


def module_of(path):
    """engine/scene/Node.h -> engine/scene; engine/Engine.h -> engine (its root files)."""
    parts = path.split("/")
    return "/".join(parts[:2]) if len(parts) > 2 else parts[0]


def scan_modules(root):
    files = defaultdict(list)
    edges = Counter()
    libraries = defaultdict(set)
    for layer in LAYERS:
        for path in source_files(root, layer):
            mod = module_of(path)
            files[mod].append(path)
            for m in re.finditer(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', read(os.path.join(root, path)), re.M):
                target = m.group(2)
                if m.group(1) == '"' and target.split("/")[0] in LAYERS:
                    other = module_of(target)
                    if other != mod:
                        edges[(mod, other)] += 1
                for prefix, lib in LIBRARIES:
                    if m.group(1) == "<" and target.startswith(prefix):
                        libraries[mod].add(lib)
    return files, edges, libraries


def scan_targets(root):
    """Which build target compiles which folder, from the CMakeLists.txt files: the source
    lists (file(GLOB...), or set() with list(TRANSFORM ... PREPEND)) that add_library and
    add_executable take."""
    held = defaultdict(list)
    for base, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and not d.startswith("build"))
        if "CMakeLists.txt" not in names:
            continue
        text = read(os.path.join(base, "CMakeLists.txt"))

        def folder(pattern):
            pattern = re.sub(r"\$\{(CMAKE_SOURCE_DIR|MOX_ROOT)\}/", "", pattern)
            if "${CMAKE_CURRENT_SOURCE_DIR}" in pattern or not pattern.split("/")[0] in LAYERS:
                pattern = os.path.relpath(os.path.join(base, pattern.replace("${CMAKE_CURRENT_SOURCE_DIR}", ".")), root)
            return pattern.split("/*")[0].rstrip("/")

        lists = defaultdict(set)
        for m in re.finditer(r"file\(GLOB(?:_RECURSE)?\s+(\w+)([^)]*)\)", text):
            lists[m.group(1)] |= {folder(p) for p in re.findall(r"(\S+?)/\*\*?/?\*?\.\w+", m.group(2))}
        for m in re.finditer(r"list\(TRANSFORM\s+(\w+)\s+PREPEND\s+(\S+?)/?\)", text):
            lists[m.group(1)].add(folder(m.group(2) + "/*"))
        outputs = dict(re.findall(r"set_target_properties\((\w+)\s+PROPERTIES\s+OUTPUT_NAME\s+(\w+)", text))
        suffixes = dict(re.findall(r'set_target_properties\((\w+)\s+PROPERTIES\s+SUFFIX\s+"([^"]+)"', text))
        for m in re.finditer(r"add_(library|executable)\((\w+)\s+((?:SHARED|STATIC)\s+)?((?:\$\{\w+\}\s*)+)\)", text):
            kind, name, shared, sources = m.groups()
            out = outputs.get(name, name)
            if kind == "library":
                out = "lib%s.%s" % (out, "so" if shared and "SHARED" in shared else "a")
            out += suffixes.get(name, "")
            for var in re.findall(r"\$\{(\w+)\}", sources):
                for f in sorted(lists.get(var, ())):
                    if f.split("/")[0] in LAYERS and out not in held[f]:
                        held[f].append(out)
    return held


def targets_of(held, mod):
    """The targets compiling mod: those of its folder and of every folder above it."""
    parts = mod.split("/")
    found = set()
    for i in range(1, len(parts) + 1):
        found |= set(held.get("/".join(parts[:i]), ()))
    return sorted(found)


def function_body(text, cls, name):
    m = re.search(r"\b%s::%s\([^)]*\)[^{;]*\{" % (cls, name), text)
    if not m:
        return ""
    depth, i = 1, m.end()
    while i < len(text) and depth:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return text[m.end():i - 1]


def class_bases(root):
    """Class name -> its public bases, from the engine's headers."""
    bases = {}
    for path in source_files(root, "engine"):
        for name, rest in re.findall(r"^\s*class\s+(\w+)\s*(?:final\s*)?:\s*([^{]+)\{", read(os.path.join(root, path)), re.M):
            bases[name] = re.findall(r"public\s+(?:\w+::)*(\w+)", rest)
    return bases


def definition_file(root, cls, method, bases):
    """The .cpp that defines method for a call on cls: a derived class's override first
    (the call dispatches to a backend), else cls's own, else its nearest base's; a class
    that defines it inline gives its header."""
    def defining(name):
        for path in source_files(root, "engine"):
            if path.endswith(".cpp") and re.search(r"\b%s::%s\(" % (name, method), read(os.path.join(root, path))):
                return path
        return ""
    for name in sorted(n for n, b in bases.items() if cls in b):
        found = defining(name)
        if found:
            return found
    line, seen = [cls], set()
    while line:
        name = line.pop(0)
        if name in seen:
            continue
        seen.add(name)
        found = defining(name)
        if found:
            return found
        line.extend(bases.get(name, []))
    for path in source_files(root, "engine"):  # defined inline in its class
        if path.endswith(".h") and re.search(r"^\s*(class|struct)\s+%s\b[^;]*$" % cls, read(os.path.join(root, path)), re.M):
            return path
    return ""


def closing_paren(text, open_at):
    depth = 0
    for i in range(open_at, len(text)):
        depth += {"(": 1, ")": -1}.get(text[i], 0)
        if depth == 0:
            return i
    return len(text)


def is_query(call):
    return bool(re.match(r"(get|is|has)[A-Z]", call)) or call in QUERIES


def calls_of(root, path, cls, func, context_types, bases):
    text = read(os.path.join(root, path))
    header = read(os.path.join(root, path.replace(".cpp", ".h")))
    members = dict((n, t) for t, n in re.findall(r"(?:RefPtr<|unique_ptr<)?(\w+)>?\*?\s+(\w+_)\s*[;=]", header))
    body = re.sub(r"//[^\n]*", "", function_body(text, cls, func))
    local = dict((n, t) for t, n in re.findall(r"(\w+)\*\s+(\w+)\s*=", body))
    calls = []
    # In the order they finish, so f(g()) gives g, then f.
    matches = sorted(re.finditer(r"(?:(?:context_\.)?(\w+)(?:->|\.))?(\w+)\(", body),
                     key=lambda m: closing_paren(body, m.end() - 1))
    for m in matches:
        obj, call = m.group(1), m.group(2)
        if call in KEYWORDS or is_query(call):
            continue
        if call.endswith("_"):  # a std::function member: a hook the host sets
            owner, file = cls, path
        else:
            owner = local.get(obj) or context_types.get(obj) or members.get(obj) or (cls if not obj else obj)
            file = definition_file(root, owner, call, bases) or path
        text = STEP_TEXT.get("%s::%s" % (owner, call), STEP_TEXT.get(call, ""))
        calls.append({"call": call, "owner": owner, "file": file, "text": text})
    return calls


def frame_steps(root):
    """The frame's calls in order, each function of FRAME_FUNCTIONS opened where it is
    called; depth 0 is Engine::runFrame."""
    if not all(os.path.exists(os.path.join(root, p)) for p, _, _ in FRAME_FUNCTIONS):
        return []
    context = read(os.path.join(root, "engine/Context.h"))
    context_types = dict((n, t) for t, n in re.findall(r"^\s*(\w+)\*\s+(\w+)\s*=", context, re.M))
    bases = class_bases(root)
    bodies = {(cls, func): calls_of(root, path, cls, func, context_types, bases) for path, cls, func in FRAME_FUNCTIONS}
    steps = []

    def walk(key, depth):
        for c in bodies[key]:
            steps.append(dict(c, depth=depth))
            inner = (c["owner"], c["call"])
            if inner in bodies and inner != key:
                walk(inner, depth + 1)

    walk(FRAME_FUNCTIONS[0][1:], 0)
    return steps


# Drawing

def esc(s):
    return html.escape(s, quote=True)


def text(x, y, s, size=12, weight="normal", anchor="start", fill="#222"):
    return ('<text x="%d" y="%d" font-size="%d" font-weight="%s" text-anchor="%s" fill="%s">%s</text>'
            % (x, y, size, weight, anchor, fill, esc(s)))


def rect(x, y, w, h, fill, stroke="#555", rx=6):
    return '<rect x="%d" y="%d" width="%d" height="%d" rx="%d" fill="%s" stroke="%s"/>' % (x, y, w, h, rx, fill, stroke)


def draw(root):
    files, edges, libraries = scan_modules(root)
    held = scan_targets(root)
    steps = frame_steps(root)
    layer_mods = {l: sorted(m for m in files if m.split("/")[0] == l) for l in LAYERS}
    most_targets = max([len(targets_of(held, m)) for m in files] + [1])
    per_row, box_w, box_h, gap = 6, 128, 48 + 11 * most_targets, 10
    left, band_w = 20, per_row * (box_w + gap) + gap + 40
    out, y = [], 60
    layer_fill = {"hosts": "#fdf0d5", "game": "#e3f2e1", "engine": "#e1ecf7"}
    band_top = {}
    for layer in LAYERS:
        mods = layer_mods[layer]
        rows = max(1, (len(mods) + per_row - 1) // per_row)
        band_h = 34 + rows * (box_h + gap) + 22
        band_top[layer] = (y, band_h)
        out.append(rect(left, y, band_w, band_h, layer_fill[layer], "#888", 10))
        out.append(text(left + 12, y + 22, layer + "/", 15, "bold"))
        for i, mod in enumerate(mods):
            bx = left + gap + 10 + (i % per_row) * (box_w + gap)
            by = y + 34 + (i // per_row) * (box_h + gap)
            libs = sorted(libraries.get(mod, ()))
            backend = bool(BACKEND_LIBRARIES & set(libs))
            out.append(rect(bx, by, box_w, box_h, "#ffffff" if not backend else "#fbe3e3",
                            "#b33" if backend else "#555"))
            name = mod.split("/", 1)[1] + "/" if "/" in mod else "(root files)"
            out.append(text(bx + box_w // 2, by + 18, name, 12, "bold", "middle"))
            targets = targets_of(held, mod)
            for k, target in enumerate(targets or ["in no target"]):
                out.append(text(bx + box_w // 2, by + 48 + 11 * k, target, 9, anchor="middle",
                                fill="#36c" if targets else "#b33"))
            if libs:
                out.append(text(bx + box_w // 2, by + 35, "+ " + ", ".join(libs), 9, anchor="middle",
                                fill="#b33" if backend else "#555"))
        y += band_h + 46
    # Which layer includes which: down is the rule, up is a fault. Only whether, not how
    # often, so the picture changes with the architecture and not with every file.
    layer_edges = {(a.split("/")[0], b.split("/")[0]) for a, b in edges}
    for upper, lower in zip(LAYERS, LAYERS[1:]):
        uy, uh = band_top[upper]
        ly, _ = band_top[lower]
        mid = left + band_w // 2
        if (upper, lower) in layer_edges:
            out.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#444" stroke-width="2" marker-end="url(#arrow)"/>'
                       % (mid, uy + uh + 4, mid, ly - 4))
            out.append(text(mid + 16, uy + uh + 28, "%s/ includes %s/" % (upper, lower), 11))
        up = (lower, upper) in layer_edges
        out.append(text(mid - 16, uy + uh + 28, "%s/ %s %s/" % (lower, "INCLUDES" if up else "never includes", upper),
                        11, anchor="end", fill="#b33" if up else "#555"))
    game_backends = sorted(BACKEND_LIBRARIES & {l for m in layer_mods["game"] for l in libraries.get(m, ())})
    rule = "game/ includes no backend header (SDL, curl, JNI, libspng, libdeflate, emscripten)" if not game_backends else \
        "RULE BROKEN: game/ includes " + ", ".join(game_backends)
    direct = "; hosts/ include engine/ directly too" if ("hosts", "engine") in layer_edges else ""
    out.append(text(left, y - 10, rule + direct, 12, "bold", fill="#b33" if game_backends else "#222"))
    out.append(text(left, y + 8, "red boxes: modules with files that include a backend library; blue: the build targets that compile them", 11, fill="#b33"))
    height_layers = y + 20

    # The frame
    fx, fw = left + band_w + 40, 520
    fy = 60
    out.append(text(fx, fy - 20, "One frame (1/30 s): Engine::runFrame", 15, "bold"))
    for number, step in enumerate(steps, 1):
        indent = 18 * step["depth"]
        h = 40
        out.append(rect(fx + indent, fy, fw - indent, h - 4, ["#ffffff", "#fafafa", "#f0f0f0"][min(step["depth"], 2)]))
        out.append(text(fx + indent + 8, fy + 15, "%d. %s::%s" % (number, step["owner"], step["call"]), 12, "bold"))
        out.append(text(fx + fw - 8, fy + 15, step["file"], 10, anchor="end", fill="#555"))
        if step["text"]:
            out.append(text(fx + indent + 24, fy + 30, step["text"], 11, fill="#333"))
        fy += h
    out.append(text(fx, fy + 16, "Worker threads (curl transfers, the engine's WorkerPool) never touch game state.", 11))
    width = fx + fw + 20
    height = max(height_layers, fy + 30)
    head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
            'font-family="DejaVu Sans, Verdana, sans-serif">\n'
            '<defs><marker id="arrow" markerWidth="10" markerHeight="10" refX="8" refY="5" orient="auto">'
            '<path d="M0,0 L10,5 L0,10 z" fill="#444"/></marker></defs>\n'
            '<rect width="100%%" height="100%%" fill="#ffffff"/>\n'
            % (width, height, width, height))
    title = text(left, 34, "Moxelund: layers, modules and one frame (drawn by tools/docs/layers_picture.py)", 17, "bold")
    return head + title + "\n" + "\n".join(out) + "\n</svg>\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(here)))
    parser.add_argument("--out", default=None, help="default: ROOT/docs/layers.svg; - for standard output")
    args = parser.parse_args()
    svg = draw(args.root)
    if args.out == "-":
        sys.stdout.write(svg)
        return 0
    out = args.out or os.path.join(args.root, "docs", "layers.svg")
    with open(out, "w", encoding="utf-8") as f:
        f.write(svg)
    return 0


if __name__ == "__main__":
    sys.exit(main())
