#!/usr/bin/env python3
"""Runs the README's shell examples in order, as a reader would, and checks their output.

    run_readme.py README.md BIN_DIR

Every ```sh block runs, in the order of the file, in one bash session (so a variable or a
`cd` of one block holds in the next) with `set -e -o pipefail`, in a scratch HOME and
working folder, with the folder BIN_DIR (where coffrel-cli is) first on PATH. A ```text
block that follows a ```sh block with nothing but blank lines between holds that block's
output, standard output and standard error together, and must match it exactly. Other
```text blocks and indented blocks are only shown.
"""
import os
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```(\w*)\s*$")


def read_blocks(path):
    """The fenced blocks of the file in order: (language, first line number, text)."""
    blocks = []
    language = None
    lines = []
    start = 0
    with open(path, encoding="utf-8") as readme:
        for number, line in enumerate(readme, 1):
            fence = FENCE.match(line.rstrip("\n"))
            if language is None:
                if fence:
                    language, lines, start = fence.group(1), [], number + 1
                elif line.strip() and blocks:
                    blocks.append(("prose", number, line))
            elif line.rstrip("\n") == "```":
                blocks.append((language, start, "".join(lines)))
                language = None
            else:
                lines.append(line)
    return blocks


def examples(blocks):
    """The shell blocks with the output each must give, or None where none is shown."""
    result = []
    for index, (language, start, text) in enumerate(blocks):
        if language != "sh":
            continue
        following = blocks[index + 1] if index + 1 < len(blocks) else None
        expected = following[2] if following and following[0] == "text" else None
        result.append((start, text, expected))
    return result


def write_runner(folder, shown):
    """A bash script that sources each block into its own output file, in turn."""
    script = ["set -e -o pipefail", "exec </dev/null"]
    for number, (start, text, _) in enumerate(shown):
        block = os.path.join(folder, "block%d.sh" % number)
        with open(block, "w", encoding="utf-8") as out:
            out.write(text)
        script.append("echo %d > %s/current" % (number, folder))
        script.append("source %s > %s/output%d 2>&1" % (block, folder, number))
    script.append("echo done > %s/current" % folder)
    runner = os.path.join(folder, "runner.sh")
    with open(runner, "w", encoding="utf-8") as out:
        out.write("\n".join(script) + "\n")
    return runner


def environment(home, bin_dir):
    keep = {name: os.environ[name] for name in ("PATH", "TMPDIR") if name in os.environ}
    keep.update({
        "PATH": bin_dir + os.pathsep + keep.get("PATH", "/usr/bin:/bin"),
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "LC_ALL": "C.UTF-8",
        "TZ": "UTC",
        # The examples that commit to git run as a person whose name git knows.
        "GIT_AUTHOR_NAME": "Ann Example",
        "GIT_AUTHOR_EMAIL": "ann@example.org",
        "GIT_COMMITTER_NAME": "Ann Example",
        "GIT_COMMITTER_EMAIL": "ann@example.org",
        "GIT_CONFIG_NOSYSTEM": "1",
    })
    return keep


def main():
    readme, bin_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shown = examples(read_blocks(readme))
    if not shown:
        print("%s has no ```sh block" % readme)
        return 1
    with tempfile.TemporaryDirectory(prefix="coffrel-readme.") as scratch:
        home, work, folder = (os.path.join(scratch, name) for name in ("home", "work", "run"))
        for made in (home, work, folder):
            os.mkdir(made, 0o700)
        runner = write_runner(folder, shown)
        finished = subprocess.run(["bash", runner], cwd=work, env=environment(home, bin_dir))
        with open(os.path.join(folder, "current"), encoding="utf-8") as current:
            reached = current.read().strip()
        failures = 0
        for number, (start, text, expected) in enumerate(shown):
            if reached != "done" and number > int(reached):
                break
            with open(os.path.join(folder, "output%d" % number), encoding="utf-8") as out:
                output = out.read()
            if reached != "done" and number == int(reached):
                print("README.md:%d: this block failed (exit code %d):\n%s\nIts output:\n%s"
                      % (start, finished.returncode, text, output))
                return 1
            if expected is not None and output != expected:
                failures += 1
                print("README.md:%d: the output differs from the one shown.\nShown:\n%s\n"
                      "Printed:\n%s" % (start, expected, output))
        if failures:
            return 1
    print("the README's examples ran as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())
