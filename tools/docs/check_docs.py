#!/usr/bin/env python3
"""Checks the engineer's pages against the code, so they cannot drift from it:

- every repository path they name exists (globs and <placeholders> must match a file),
  every build/ path is an output of the build, every link leads to a file;
- every command they show runs something that exists: make targets and variables,
  CMake targets and labels, build outputs, scripts, and each --option of our own programs;
- every C++ name in backticks or in a cpp block is a word of the code, and every
  "quoted text" is a string the code or the asset sources hold;
- docs/layers.svg is what tools/docs/layers_picture.py draws from the code now;
- every module folder of engine/, game/ and hosts/ is named on the architecture page,
  and every host on the host page;
- game/ includes no SDL, curl or JNI header (the rule the architecture page states).

    tools/docs/check_docs.py [--root DIR] [PAGE...]   (default: the three pages)

Exits 1 with one line per problem ("PAGE:LINE: ..."), 0 when all holds.
"""
import argparse
import glob
import os
import re
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers_picture  # noqa: E402

PAGES = ["docs/architecture.md", "docs/hosts.md", "docs/assets.md"]
PICTURE = "docs/layers.svg"
CODE_DIRS = ["engine", "game", "hosts", "tools", "tests", "assets", "scripts", "bench", "fuzz", ".ci"]
CODE_FILES = ["Makefile", "CMakeLists.txt"]
NOT_CODE = {"tools/docs", "tests/docs"}  # the check and its test name things on purpose
TOP = set(CODE_DIRS) | set(CODE_FILES) | {"docs", "README.md", ".clang-format", ".gitignore", "build"}
# Our programs and where their options are parsed.
PROGRAMS = {"moxelund": ["hosts/desktop", "hosts/web"], "mox_assetcheck": ["tools/assetcheck"],
            "mox_assetgen": ["tools/assetgen"]}
EXTENSIONS = (".md", ".h", ".cpp", ".txt", ".py", ".sh", ".cmake", ".svg", ".png", ".json", ".java", ".js", ".html")
CPP_KEYWORDS = set("""auto bool break case char class const constexpr continue default delete do double else enum
explicit extern false float for if int long namespace new nullptr operator override private protected public
return short static struct switch template this true typename unsigned using virtual void while std unique_ptr
make_unique string vector move include pragma once size_t""".split())


class Repo:
    def __init__(self, root):
        self.root = root
        texts = []
        for d in CODE_DIRS:
            for base, dirs, files in os.walk(os.path.join(root, d)):
                dirs[:] = sorted(x for x in dirs if x != "__pycache__"
                                 and os.path.relpath(os.path.join(base, x), root) not in NOT_CODE)
                for name in sorted(files):
                    if name.endswith((".png", ".mp3", ".pyc")):
                        continue
                    texts.append(self._read(os.path.join(base, name)))
        for name in CODE_FILES:
            texts.append(self._read(os.path.join(root, name)))
        self.corpus = "\n".join(texts)
        self.words = set(re.findall(r"[A-Za-z_~][A-Za-z0-9_]*", self.corpus))
        self.makefile = self._read(os.path.join(root, "Makefile"))
        self.make_targets = set(re.findall(r"^([\w.-]+)\s*:", self.makefile, re.M))
        for m in re.finditer(r"^\.PHONY:(.*)$", self.makefile, re.M):
            self.make_targets |= set(m.group(1).split())
        self.cmake = "\n".join(self._read(p) for p in self._cmake_files())
        self.cmake_targets = set(re.findall(r"add_(?:custom_target|executable|library)\(\s*([\w-]+)", self.cmake))
        self.outputs = set(self.cmake_targets)
        self.outputs |= set(re.findall(r"OUTPUT_NAME\s+(\w+)", self.cmake))
        self.outputs |= {"lib%s.so" % t for t in self.cmake_targets}
        self.labels = set()
        for m in re.finditer(r'LABELS\s+"?([\w;$ {}]+?)"?[\s)]', self.cmake):
            self.labels |= set(re.split(r"[;\s]+", m.group(1)))
        self.labels |= {d for d in os.listdir(os.path.join(root, "tests")) if os.path.isdir(os.path.join(root, "tests", d))}

    def _cmake_files(self):
        for base, dirs, files in os.walk(self.root):
            dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")) and d != "node_modules")
            for name in sorted(files):
                if name == "CMakeLists.txt" or name.endswith(".cmake"):
                    yield os.path.join(base, name)

    @staticmethod
    def _read(path):
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def program_source(self, program):
        texts = []
        for d in PROGRAMS.get(program, []):
            for p in sorted(glob.glob(os.path.join(self.root, d, "**", "*"), recursive=True)):
                if os.path.isfile(p):
                    texts.append(self._read(p))
        return "\n".join(texts)


def is_repo_path(token):
    first = token.split("/")[0]
    return first in TOP and (first != token or token in CODE_FILES or token in TOP and "." in token)


class Checker:
    def __init__(self, repo):
        self.repo = repo
        self.problems = []

    def report(self, where, message):
        self.problems.append("%s: %s" % (where, message))

    # Paths

    def check_path(self, where, token):
        token = token.rstrip(".,;:")
        if token.startswith("build/") or token == "build":
            return self.check_build_path(where, token)
        pattern = re.sub(r"<[^>]+>", "*", token)
        pattern = re.sub(r"\{[^}]*\}", "*", pattern)
        matches = glob.glob(os.path.join(self.repo.root, pattern))
        if not matches:
            self.report(where, "no file or folder %s" % token)

    def check_build_path(self, where, token):
        rest = token[len("build/"):].rstrip("/")
        if not rest:
            return
        base = os.path.basename(rest)
        if base in self.repo.outputs or ("${CMAKE_BINARY_DIR}/" + rest.split("/")[0]) in self.repo.cmake:
            return
        self.report(where, "%s is not an output of the build" % token)

    # Commands

    def check_command_line(self, where, line):
        line = line.strip()
        if not line or line.startswith("#"):
            return
        if line.startswith("$ "):
            line = line[2:]
        try:
            tokens = shlex.split(line, comments=True)
        except ValueError as e:
            self.report(where, "cannot read the command: %s" % e)
            return
        command = []
        for t in tokens + [";"]:
            if t in ("&&", "||", ";", "|"):
                if command:
                    self.check_command(where, command)
                command = []
            else:
                command.append(t)

    def check_command(self, where, words):
        while words and re.match(r"^[A-Z_][A-Z0-9_]*=", words[0]):
            name = words[0].split("=", 1)[0]
            if name not in self.repo.words:
                self.report(where, "the code reads no variable %s" % name)
            words = words[1:]
        if not words:
            return
        program, args = words[0], words[1:]
        name = os.path.basename(program)
        if program == "make":
            for a in args:
                if "=" in a:
                    if not re.search(r"^%s\s*\?=" % re.escape(a.split("=")[0]), self.repo.makefile, re.M):
                        self.report(where, "the Makefile has no variable %s" % a.split("=")[0])
                elif not a.startswith("-") and a not in self.repo.make_targets:
                    self.report(where, "the Makefile has no target %s" % a)
            return
        if program == "cmake":
            for flag, value in zip(args, args[1:] + [""]):
                if flag == "--target" and value not in self.repo.cmake_targets:
                    self.report(where, "no CMake target %s" % value)
                if flag.startswith("-DMOX_") and flag[2:].split("=")[0] not in self.repo.cmake:
                    self.report(where, "no CMake option %s" % flag[2:].split("=")[0])
            self.check_path_args(where, args)
            return
        if program == "ctest":
            for flag, value in zip(args, args[1:] + [""]):
                if flag == "-L" and value not in self.repo.labels:
                    self.report(where, "no CTest label %s" % value)
            self.check_path_args(where, args)
            return
        if program in ("python3", "bash", "sh") and args:
            program, args, name = args[0], args[1:], os.path.basename(args[0])
        if "/" in program and not program.startswith(("$", "~", "/")):
            self.check_path(where, program)
        if name in PROGRAMS or "/" in program and is_repo_path(program):
            source = self.repo.program_source(name) if name in PROGRAMS else \
                Repo._read(os.path.join(self.repo.root, program))
            if name in PROGRAMS and name not in self.repo.outputs:
                self.report(where, "the build makes no program %s" % name)
            for a in args:
                option = a.split("=")[0]
                if option.startswith("--") and ('"%s"' % option) not in source and option + " " not in source:
                    self.report(where, "%s has no option %s" % (program, option))
        self.check_path_args(where, args)

    def check_path_args(self, where, args):
        for a in args:
            if "/" in a and is_repo_path(a):
                self.check_path(where, a)

    # Names

    def check_name(self, where, token):
        name = token[:-2] if token.endswith("()") else token
        for part in name.split("::"):
            if part and part not in self.repo.words:
                self.report(where, "no C++ name %s in the code" % part)
                return

    def check_quoted(self, where, text):
        if '"%s"' % text not in self.repo.corpus and text not in self.repo.corpus:
            self.report(where, "the code and assets hold no text \"%s\"" % text)

    def check_span(self, where, span):
        span = span.strip()
        first = span.split()[0] if span.split() else ""
        if re.match(r'^"[^"]+"$', span):
            return self.check_quoted(where, span[1:-1])
        if first in ("make", "ctest", "cmake", "python3", "bash") or first.startswith(("build/", "tools/", "scripts/")) \
                and len(span.split()) > 1:
            return self.check_command_line(where, span)
        if span.startswith("--"):
            option = first.split("=")[0]
            if not any(('"%s"' % option) in self.repo.program_source(p) for p in PROGRAMS):
                self.report(where, "no program of ours has the option %s" % option)
            return
        if " " not in span and ("/" in span or span.endswith(EXTENSIONS)) and is_repo_path(span):
            return self.check_path(where, span)
        if re.match(r"^~?[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*(\(\))?$", span):
            return self.check_name(where, span)

    def check_cpp_block(self, where, code):
        code = re.sub(r"//[^\n]*", "", code)
        code = re.sub(r'"[^"\n]*"', '""', code)
        for token in sorted(set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", code))):
            if token not in CPP_KEYWORDS and token not in self.repo.words:
                self.report(where, "no C++ name %s in the code" % token)

    # Pages

    def check_page(self, page):
        path = page if os.path.isabs(page) else os.path.join(self.repo.root, page)
        label = os.path.relpath(path, self.repo.root) if not os.path.isabs(page) else page
        try:
            lines = open(path, encoding="utf-8").read().split("\n")
        except OSError:
            self.report(label, "the page is missing")
            return
        fence, fence_lang, block, block_start = None, "", [], 0
        for number, line in enumerate(lines, 1):
            where = "%s:%d" % (label, number)
            m = re.match(r"^\s*(```+)\s*(\w*)", line)
            if m:
                if fence is None:
                    fence, fence_lang, block, block_start = m.group(1), m.group(2), [], number
                else:
                    if fence_lang == "cpp":
                        self.check_cpp_block("%s:%d" % (label, block_start), "\n".join(block))
                    fence = None
                continue
            if fence is not None:
                if fence_lang == "sh":
                    self.check_command_line(where, line)
                block.append(line)
                continue
            for span in re.findall(r"`([^`]+)`", line):
                self.check_span(where, span)
            for target in re.findall(r"\]\(([^)\s]+)\)", line):
                if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                    continue
                if not os.path.exists(os.path.join(os.path.dirname(path), target.split("#")[0])):
                    self.report(where, "the link %s leads nowhere" % target)
        if fence is not None:
            self.report("%s:%d" % (label, block_start), "a code block is not closed")

    def check_picture(self, svg_path):
        drawn = layers_picture.draw(self.repo.root)
        if Repo._read(svg_path) != drawn:
            self.report(os.path.relpath(svg_path, self.repo.root),
                        "stale: it differs from what the code draws now; run tools/docs/layers_picture.py")

    def check_modules_named(self):
        """Every module folder is named on the architecture page, and every host on the
        host page, so a new one cannot land unexplained."""
        files, _, _ = layers_picture.scan_modules(self.repo.root)
        pages = {page: Repo._read(os.path.join(self.repo.root, page)) for page in PAGES}
        for mod in sorted(m for m in files if "/" in m):
            layer, name = mod.split("/", 1)
            wanted = [PAGES[0]] + ([PAGES[1]] if layer == "hosts" else [])
            for page in wanted:
                if ("`%s/`" % mod) not in pages[page] and ("`%s/`" % name) not in pages[page]:
                    self.report(page, "names no `%s/` (nor `%s/`): say what the module is" % (mod, name))

    def check_layer_rule(self):
        files, _, libraries = layers_picture.scan_modules(self.repo.root)
        for mod in sorted(files):
            if mod.split("/")[0] == "game":
                bad = sorted(layers_picture.BACKEND_LIBRARIES & libraries.get(mod, set()))
                if bad:
                    self.report(mod + "/", "includes a backend header (%s); the game sees only engine/" % ", ".join(bad))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(here)))
    parser.add_argument("pages", nargs="*")
    args = parser.parse_args()
    checker = Checker(Repo(args.root))
    for page in args.pages or PAGES:
        checker.check_page(page)
    if not args.pages:
        checker.check_picture(os.path.join(args.root, PICTURE))
        checker.check_layer_rule()
        checker.check_modules_named()
    for p in checker.problems:
        print(p, file=sys.stderr)
    pages = len(args.pages or PAGES)
    if checker.problems:
        print("check_docs: %d problem(s) in %d page(s)" % (len(checker.problems), pages), file=sys.stderr)
        return 1
    print("check_docs: %d page(s) match the code%s" % (pages, "" if args.pages else "; the picture is current"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
