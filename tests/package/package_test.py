#!/usr/bin/env python3
"""The Debian package made from a finished build: what it holds, what it
declares, that its programs run from where it puts them, and lintian's word.

    package_test.py CPACK BUILD_DIR VERSION
"""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile

EXPECTED_FILES = {
    "usr/bin/kolve": "program",
    "usr/bin/kolve-path": "program",
    "usr/bin/kolve-atari800": "program",
    "usr/bin/kolve-stand-in-tool": "program",
    "usr/share/man/man1/kolve.1.gz": "file",
    "usr/share/man/man1/kolve-path.1.gz": "link to kolve.1.gz",
    "usr/share/man/man1/kolve-atari800.1.gz": "link to kolve.1.gz",
    "usr/share/man/man1/kolve-stand-in-tool.1.gz": "link to kolve.1.gz",
    "usr/share/doc/kolve/README.md": "file",
    "usr/share/doc/kolve/copyright": "file",
    "usr/share/doc/kolve/changelog.gz": "file",
}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(argv, **kwargs):
    try:
        return subprocess.run(argv, capture_output=True, text=True, **kwargs)
    except OSError as error:  # a program the package lacks
        return subprocess.CompletedProcess(argv, -1, "", str(error))


def build_package(cpack, build, out):
    result = run([cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"),
                  "-B", out])
    debs = [name for name in os.listdir(out) if name.endswith(".deb")]
    if result.returncode != 0 or len(debs) != 1:
        sys.exit("cpack failed (%d), made %r:\n%s%s" %
                 (result.returncode, debs, result.stdout, result.stderr))
    return os.path.join(out, debs[0])


def kind_of(path):
    if os.path.islink(path):
        return "link to " + os.readlink(path)
    if os.access(path, os.X_OK):
        return "program"
    return "file"


def check_files(root):
    found = {}
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = kind_of(path)
    for path, kind in sorted(EXPECTED_FILES.items()):
        check(found.get(path) == kind, "%s: %s, expected %s" % (path, found.get(path), kind))
    for path in sorted(set(found) - set(EXPECTED_FILES)):
        check(False, "unexpected file in the package: " + path)


def check_control(deb, version):
    def field(name):
        return run(["dpkg-deb", "-f", deb, name]).stdout.strip()

    check(field("Package") == "kolve", "Package: %r" % field("Package"))
    check(field("Version") == version, "Version: %r, expected %r" % (field("Version"), version))
    depends = [entry.split()[0] for entry in field("Depends").split(",") if entry.strip()]
    # Computed from the binaries: the C library and the ncurses the launcher uses.
    for library in ("libc6", "libncursesw6"):
        check(library in depends, "Depends lacks %s: %r" % (library, field("Depends")))
    check(field("Suggests") == "dosbox, atari800", "Suggests: %r" % field("Suggests"))


def check_documents(root, version):
    with gzip.open(os.path.join(root, "usr/share/man/man1/kolve.1.gz"), "rt") as page:
        first = page.readline()
    check(first.startswith(".TH KOLVE 1") and ("KOLVE %s" % version) in first,
          "manual page header: %r" % first)
    with gzip.open(os.path.join(root, "usr/share/doc/kolve/changelog.gz"), "rt") as log:
        first = log.readline()
    check(first.startswith("kolve (%s)" % version), "changelog's latest entry: %r" % first)
    # The copyright file carries the project's own licence, word for word.
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "LICENSE")
    with open(source, encoding="utf-8") as licence:
        lines = licence.read().splitlines()
    with open(os.path.join(root, "usr/share/doc/kolve/copyright"), encoding="utf-8") as copyright:
        text = copyright.read()
    check("\nLicense: Expat\n" in text, "copyright names no Expat (MIT) licence")
    check("Copyright: " + lines[2].replace("Copyright (c) ", "") in text,
          "copyright does not name the holder of LICENSE")
    body = "".join(" %s\n" % line if line else " .\n" for line in lines[4:])
    check(text.endswith(body), "copyright does not end with the text of LICENSE")


def check_programs(root, work, version):
    bin_dir = os.path.join(root, "usr/bin")
    empty = os.path.join(work, "cwd")
    os.mkdir(empty)
    env = dict(os.environ, KOLVE_DRIVES="C=" + empty)

    result = run([os.path.join(bin_dir, "kolve"), "--version"], cwd=empty, env=env,
                 stdin=subprocess.DEVNULL)
    check(result.returncode == 0 and result.stdout == "KOLVE %s\n" % version,
          "kolve --version: %d %r %r" % (result.returncode, result.stdout, result.stderr))

    result = run([os.path.join(bin_dir, "kolve-path"), "C:\\GAME.ATR"], cwd=empty, env=env)
    check(result.returncode == 0 and result.stdout == os.path.join(empty, "GAME.ATR") + "\n",
          "kolve-path: %d %r %r" % (result.returncode, result.stdout, result.stderr))

    result = run([os.path.join(bin_dir, "kolve-stand-in-tool"), "-X", "C:\\GAME.ATR"], cwd=empty,
                 env=dict(env, KOLVE_COMMAND_TAIL="-X C:\\GAME.ATR"), stdin=subprocess.DEVNULL)
    check(result.returncode == 0 and "-X C:\\GAME.ATR" in result.stdout,
          "kolve-stand-in-tool: %d %r %r" % (result.returncode, result.stdout, result.stderr))

    # Without atari800 on PATH it says so and starts nothing.
    result = run([os.path.join(bin_dir, "kolve-atari800"), "-A", "-N", "!!"], cwd=empty,
                 env=dict(env, PATH=empty), stdin=subprocess.DEVNULL)
    check(result.returncode == 127 and "atari800 is not installed" in result.stderr,
          "kolve-atari800: %d %r %r" % (result.returncode, result.stdout, result.stderr))

    check(os.listdir(empty) == [], "the programs left files behind: %r" % os.listdir(empty))


def check_lintian(deb):
    if shutil.which("lintian") is None:
        print("lintian is not installed: not run")
        return
    result = run(["lintian", "--fail-on", "error", deb])
    errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
    check(result.returncode == 0 and not errors,
          "lintian (%d):\n%s%s" % (result.returncode, result.stdout, result.stderr))
    print(result.stdout, end="")


def main():
    cpack, build, version = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        deb = build_package(cpack, build, os.path.join(work, "out"))
        root = os.path.join(work, "root")
        unpacked = run(["dpkg-deb", "-x", deb, root])
        if unpacked.returncode != 0:
            sys.exit("dpkg-deb -x failed: " + unpacked.stderr)
        check_files(root)
        check_control(deb, version)
        check_documents(root, version)
        check_programs(root, work, version)
        check_lintian(deb)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
