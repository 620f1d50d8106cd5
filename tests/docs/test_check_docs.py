"""The drift check of the engineer's pages: it must catch what disappears from the code."""
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "docs"))
import check_docs  # noqa: E402
import layers_picture  # noqa: E402

REPO = check_docs.Repo(ROOT)


def problems_of(page_text):
    with tempfile.NamedTemporaryFile("w", suffix=".md", delete=False) as f:
        f.write(page_text)
    try:
        checker = check_docs.Checker(REPO)
        checker.check_page(f.name)
        return [p.split(": ", 1)[1] for p in checker.problems]
    finally:
        os.unlink(f.name)


def write(root, path, text):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), "w") as f:
        f.write(text)


class PageNames(unittest.TestCase):
    # (what the page says, the problem it must give; None: it holds)
    CASES = [
        ("`engine/Engine.h`", None),
        ("`engine/Gone.h`", "no file or folder engine/Gone.h"),
        ("`assets/manifest/<Screen>.txt`", None),
        ("`tests/scenarios/*.nope`", "no file or folder tests/scenarios/*.nope"),
        ("`build/moxelund`", None),
        ("`build/nothing`", "build/nothing is not an output of the build"),
        ("`make test JOBS=6`", None),
        ("`make gone`", "the Makefile has no target gone"),
        ("`make test NOPE=1`", "the Makefile has no variable NOPE"),
        ("`ctest --test-dir build -L engine`", None),
        ("`ctest --test-dir build -L gone`", "no CTest label gone"),
        ("`cmake --build build --target assets-check`", None),
        ("`cmake --build build --target gone`", "no CMake target gone"),
        ("`build/moxelund --headless --assets DIR`", None),
        ("`build/moxelund --headless --gone`", "build/moxelund has no option --gone"),
        ("`--gone`", "no program of ours has the option --gone"),
        ("`Engine::runFrame`", None),
        ("`Engine::runFrameGone`", "no C++ name runFrameGone in the code"),
        ('`"returnFromBanner"`', None),
        ('`"goneMessageName"`', 'the code and assets hold no text "goneMessageName"'),
        ("[a page](scene-format.md)", "the link scene-format.md leads nowhere"),
        ("```sh\ntools/contact-sheet.sh\ntools/gone.sh\n```", "no file or folder tools/gone.sh"),
        ("```cpp\nengine::Engine world(std::move(options));\nworld.goneCall();\n```",
         "no C++ name goneCall in the code"),
    ]

    def test_each_name_is_checked(self):
        for text, problem in self.CASES:
            with self.subTest(text=text):
                self.assertEqual(problems_of(text + "\n"), [problem] if problem else [])


class Picture(unittest.TestCase):
    def test_a_stale_picture_fails(self):
        checker = check_docs.Checker(REPO)
        with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
            f.write(layers_picture.draw(ROOT).replace("engine/", "engine-old/", 1))
        try:
            checker.check_picture(f.name)
            self.assertEqual(len(checker.problems), 1)
            self.assertIn("stale", checker.problems[0])
        finally:
            os.unlink(f.name)

    def test_the_picture_follows_the_code_and_the_rule_is_checked(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "engine/core/Ref.h", "#pragma once\n")
            write(root, "game/app/Start.cpp", '#include "engine/core/Ref.h"\n')
            before = layers_picture.draw(root)
            self.assertIn("game/ includes engine/", before)
            write(root, "engine/audio/Mixer.cpp", "#include <SDL_mixer.h>\n")
            after = layers_picture.draw(root)
            self.assertNotEqual(before, after)
            self.assertIn("audio/", after)
            checker = check_docs.Checker.__new__(check_docs.Checker)
            checker.repo, checker.problems = type("R", (), {"root": root})(), []
            checker.check_layer_rule()
            self.assertEqual(checker.problems, [])
            write(root, "game/app/Sound.cpp", "#include <SDL_mixer.h>\n")
            checker.check_layer_rule()
            self.assertEqual(len(checker.problems), 1)
            self.assertIn("game/app/: includes a backend header (SDL2)", checker.problems[0])


class Modules(unittest.TestCase):
    def test_a_module_the_pages_do_not_name_is_reported(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, "engine/core/Ref.h", "#pragma once\n")
            write(root, "hosts/tv/main.cpp", "int main() {}\n")
            write(root, "docs/architecture.md", "`core/` and `hosts/tv/`\n")
            write(root, "docs/hosts.md", "nothing yet\n")
            checker = check_docs.Checker.__new__(check_docs.Checker)
            checker.repo, checker.problems = type("R", (), {"root": root})(), []
            checker.check_modules_named()
            self.assertEqual(checker.problems, ["docs/hosts.md: names no `hosts/tv/` (nor `tv/`): say what the module is"])


if __name__ == "__main__":
    unittest.main()
