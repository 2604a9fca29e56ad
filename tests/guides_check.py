#!/usr/bin/env python3
# The README and the guides in docs/ hold what they show: every relative link and picture resolves (and
# its #heading exists), and every command they show runs as written. The README stays a front door of
# at most 300 lines.
#
# A command is a shell line of a code block (indented by four or more, or fenced) or an inline `code`
# span, split at && ; | ( ); each simple command whose program is one of ours is checked, without
# running it:
#   torvane, torvane-headless   each option is one that the program's --help names
#   cmake, ctest, cpack         each option is one that the tool's --help names; cmake's -DTORVANE_*
#                               are the build's own options; ctest's -R and -L (each alternative of
#                               the pattern) match a test or a label of this build
#   tools/..., bench/...        the script exists, may be run, and names each option it is given
# and each path it is given exists (`cd` moves the folder in which the line goes on; build/ is the
# build folder). Besides, an inline span that names a file of the tree (core/..., tests/..., ...)
# must name one that exists (a file pair by its stem counts). Placeholders (NAME, DESIGN, [ARG],
# ..., $VAR, globs) are not checked.
import argparse
import os
import re
import shlex
import subprocess
import sys

OURS = {"torvane", "torvane-headless"}
TOOLS = {"cmake", "ctest", "cpack"}
TREE = ("app", "backends", "bench", "cmake", "codegen", "core", "data", "docs", "driver", "fuzz", "gui",
        "phases", "tests", "tools", "web")
PLACEHOLDER = re.compile(r"[*?\[\]$<>~…]|\.\.\.|NAME|DESIGN|SCRIPT|TARGET|SECONDS")


def guides(source):
    docs = os.path.join(source, "docs")
    return [os.path.join(source, "README.md")] + sorted(
        os.path.join(docs, f) for f in os.listdir(docs) if f.endswith(".md"))


def slug(heading):
    # As GitHub makes a heading's anchor: lower case, no punctuation but - and _, blanks as -.
    text = re.sub(r"[`*]", "", heading.strip().lower())
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(path):
    found, fenced = set(), False
    for line in open(path, encoding="utf-8"):
        if line.startswith("```"):
            fenced = not fenced
        elif not fenced and re.match(r"#{1,6} ", line):
            found.add(slug(line.lstrip("#")))
    return found


def code_lines(path):
    """(line number, text) of each code block line, and of each inline code span outside them."""
    fenced = False
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.rstrip("\n")
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced or line.startswith("    "):
            yield n, line.strip(), True
        else:
            for span in re.findall(r"`([^`]+)`", line):
                yield n, span.strip(), False


def links(path):
    fenced = False
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
        if fenced or line.startswith("    "):
            continue
        for target in re.findall(r"\]\(([^)\s]+)\)", re.sub(r"`[^`]*`", "", line)):
            yield n, target


def simple_commands(line):
    """The line split at && || ; | ( ) outside quotes."""
    parts, part, quote = [], "", None
    for c in line:
        if quote:
            quote = None if c == quote else quote
        elif c in "'\"":
            quote = c
        elif c in ";|&()":
            parts.append(part)
            part = ""
            continue
        part += c
    return parts + [part]


class Checker:
    def __init__(self, args):
        self.source, self.build = args.source, args.build
        self.programs = {"torvane": args.torvane, "torvane-headless": args.headless}
        self.helps = {}
        self.problems = []
        self.tests = subprocess.run(["ctest", "-N"], cwd=self.build, capture_output=True, text=True).stdout
        self.tests = [m.group(1) for m in re.finditer(r"Test +#\d+: (\S+)", self.tests)]
        out = subprocess.run(["ctest", "--print-labels"], cwd=self.build, capture_output=True, text=True).stdout
        self.labels = [l.strip() for l in out.splitlines()[1:] if l.strip()]
        self.build_options = "".join(
            open(os.path.join(d, f), encoding="utf-8").read()
            for d in (self.source, os.path.join(self.source, "cmake"))
            for f in os.listdir(d) if f == "CMakeLists.txt" or f.endswith(".cmake"))

    def say(self, where, what):
        self.problems.append(f"{where}: {what}")

    def help_of(self, program):
        if program not in self.helps:
            command = [self.programs.get(program, program), "--help"]
            self.helps[program] = subprocess.run(command, capture_output=True, text=True, timeout=60).stdout
        return self.helps[program]

    def real(self, cwd, path):
        """The file a path given in folder cwd (relative to the tree; build/ the build folder) names."""
        rel = os.path.normpath(os.path.join(cwd, path))
        if rel == "build" or rel.startswith("build/"):
            return os.path.join(self.build, rel[6:])
        return os.path.join(self.source, rel)

    def check_link(self, where, page, target):
        if re.match(r"[a-z]+:", target):
            return
        file, _, anchor = target.partition("#")
        resolved = os.path.normpath(os.path.join(os.path.dirname(page), file)) if file else page
        if not os.path.exists(resolved):
            self.say(where, f"the link {target} leads nowhere")
        elif anchor and resolved.endswith(".md") and anchor not in anchors(resolved):
            self.say(where, f"the link {target}: no heading #{anchor} in {os.path.relpath(resolved, self.source)}")

    def check_tree_path(self, where, span):
        if " " in span or PLACEHOLDER.search(span) or span.split("/")[0] not in TREE:
            return
        path = os.path.join(self.source, span)
        if not (os.path.exists(path) or os.path.exists(path + ".cpp") or os.path.exists(path + ".h")):
            self.say(where, f"`{span}` is no file of the tree")

    def check_line(self, where, line):
        line = re.sub(r"(^|\s)#.*", "", line)  # a shell comment
        line = re.sub(r"\$\([^)]*\)", "$SUB", line)  # a command's output: a placeholder
        cwd = "."
        for simple in simple_commands(line):
            try:
                words = shlex.split(simple)
            except ValueError:
                return
            while words and (words[0] in ("sudo", "do", "then", "exec") or re.match(r"\w+=", words[0])):
                words = words[1:]
            if not words:
                continue
            program = words[0]
            if program == "cd":
                target = words[1] if len(words) > 1 else "~"
                if PLACEHOLDER.search(target) or not os.path.isdir(self.real(cwd, target)):
                    return  # a folder elsewhere, or made by the line: what follows is not checked
                cwd = os.path.normpath(os.path.join(cwd, target))
                continue
            base = os.path.basename(program)
            if "/" in program and base in OURS and not PLACEHOLDER.search(program):
                if not os.path.exists(self.real(cwd, program)):
                    self.say(where, f"`{simple.strip()}`: {program} is not there")
                self.check_words(where, simple, cwd, base, words[1:])
            elif program in OURS or program in TOOLS:
                self.check_words(where, simple, cwd, program, words[1:])
            elif program.split("/")[0] in ("tools", "bench") and not PLACEHOLDER.search(program):
                script = self.real(cwd, program)
                if os.path.isdir(script) or os.path.isfile(script + ".cpp"):
                    continue  # a folder, or a program built from its source
                if not os.path.isfile(script):
                    self.say(where, f"`{simple.strip()}`: {program} is not there")
                    continue
                if program.endswith((".sh", ".py")) and not os.access(script, os.X_OK):
                    self.say(where, f"`{simple.strip()}`: {program} may not be run")
                text = open(script, encoding="utf-8", errors="replace").read()
                for w in words[1:]:
                    option = w.split("=")[0]
                    if option.startswith("-") and option != "-" and option not in text:
                        self.say(where, f"`{simple.strip()}`: {program} takes no {option}")

    def check_words(self, where, simple, cwd, program, words):
        known = self.help_of(program)
        shown = simple.strip()
        for i, w in enumerate(words):
            value = words[i + 1] if i + 1 < len(words) else ""
            if w.startswith("-") and w != "-":
                option = w.split("=")[0]
                if program == "cmake" and option.startswith("-D"):
                    name = option[2:]
                    if name.startswith("TORVANE_") and name not in self.build_options:
                        self.say(where, f"`{shown}`: the build has no option {name}")
                    continue
                if re.match(r"-[A-Za-z].", option) and not self.named(option, known):
                    option = option[:2]  # a short option with its value attached: -j4
                if not self.named(option, known):
                    self.say(where, f"`{shown}`: {program} --help names no {option}")
                if program == "ctest" and option in ("-R", "-L") and value and "--test-dir" not in words:
                    self.check_pattern(where, shown, option, value)
            elif "/" in w and not PLACEHOLDER.search(w) and not re.match(r"[a-z]+:", w):
                previous = words[i - 1] if i else ""
                made = program == "cmake" and previous in ("-B", "--install")
                if not made and not os.path.exists(self.real(cwd, w)):
                    self.say(where, f"`{shown}`: {w} is not there")

    @staticmethod
    def named(option, help_text):
        return re.search(r"(^|[\s,\[])" + re.escape(option) + r"($|[\s,=\[<])", help_text, re.M) is not None

    def check_pattern(self, where, shown, option, pattern):
        names = self.tests if option == "-R" else self.labels
        alternatives = [pattern] if "(" in pattern else pattern.split("|")
        for alt in alternatives:
            if not any(re.search(alt, n) for n in names):
                self.say(where, f"`{shown}`: {alt} matches no {'test' if option == '-R' else 'label'}")

    def run(self):
        readme = os.path.join(self.source, "README.md")
        lines = sum(1 for _ in open(readme, encoding="utf-8"))
        if lines > 300:
            self.say("README.md", f"{lines} lines: a front door has at most 300, the rest belongs in docs/")
        for page in guides(self.source):
            name = os.path.relpath(page, self.source)
            for n, target in links(page):
                self.check_link(f"{name}:{n}", page, target)
            for n, text, block in code_lines(page):
                if not block:
                    self.check_tree_path(f"{name}:{n}", text)
                self.check_line(f"{name}:{n}", text)
        return self.problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for option in ("--source", "--build", "--torvane", "--headless"):
        parser.add_argument(option, required=True)
    problems = Checker(parser.parse_args()).run()
    for p in problems:
        print(p)
    print(f"{len(problems)} problems" if problems else "every link and command of the guides holds")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
