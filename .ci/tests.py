#!/usr/bin/python3
"""Reads which tests ctest ran, or lists, from its output, and compares them
with the ones that README's test command runs.

Usage: tests.py same RUNNER REFERENCE LOG [limited|windows]
fails, naming RUNNER, unless LOG shows exactly the tests that REFERENCE
shows, each passed: REFERENCE is the output of README's test command, or of
"ctest -N". With "limited", where the sanitizers or an emulator run the
tests, the cases that tests/skips marks "limited" may skip, and no others;
with "windows", where wine runs them on the Windows program, those that it
marks "wine", and LOG shows wine's server started before them.
       tests.py names LOG
prints the names of the tests that LOG shows, one a line.
       tests.py program JUNIT [PROGRAM failed]
prints the one program that the tests of JUNIT, CTest's JUnit record,
name as the program under test, and fails where they name none or more
than one. Given PROGRAM and "failed", fails unless they name PROGRAM, and
a test that names it failed.
       tests.py counts JUNIT
prints what the tests of JUNIT did, from its cases, as packaging/release's
lines say it: "(N tests passed, K skipped)", or "(N tests passed)"."""

import os
import re
import sys
import xml.etree.ElementTree as ET


# The test of the Windows build that starts wine's server before the others.
WINE_SERVER = "wine-server"


def skippable(where):
    """The cases that tests/skips lets skip where they run, "limited" or
    "wine", each a test of GoogleTest (SUITE.TEST)."""
    listed = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "skips")
    with open(listed, encoding="utf-8") as f:
        lines = [line.split() for line in f if line.strip() and not line.startswith("#")]
    named = {case for case, *runs in lines if where in runs}
    if not named:
        sys.exit(f"ci: tests/skips names no case that may skip {where}")
    return named


def case_of(name):
    """The GoogleTest test (SUITE.TEST) that a CTest name runs: the name
    itself, or one case of it, PREFIX/SUITE.TEST/CASE."""
    found = re.fullmatch(r"(?:[^/.]+/)?([^/.]+\.[^/.]+)(?:/[^/]+)?", name)
    return found.group(1) if found else name


def ran(path):
    """The tests that ctest's output names, each with its status, or None
    where the output only lists them."""
    with open(path, encoding="utf-8", errors="replace") as f:
        found = re.findall(r"Test +#\d+: (\S+)(?: \.+\s*(\S+))?", f.read())
    return {name: status or None for name, status in found}


def program(junit, wanted=None):
    """The program that the tests of a JUnit record ran; given the program
    wanted, fails unless it is that one and a test of it failed."""
    named, failed = set(), 0
    for case in ET.parse(junit).getroot().iter("testcase"):
        out = case.findtext("system-out") or ""
        found = set(re.findall(r"^program under test: (.*)$", out, re.M))
        named |= found
        failed += bool(found) and case.find("failure") is not None
    if len(named) != 1:
        sys.exit(f"ci: the tests of {junit} name {sorted(named) or 'no program'} as the program under "
                 "test, not one")
    name = named.pop()
    if wanted is not None and (name != wanted or not failed):
        sys.exit(f"ci: the tests of {junit} ran {name}, where {failed} failed, not {wanted}, where one "
                 "fails at least")
    return name


def counts(junit):
    """The cases of a JUnit record that passed, and those skipped, as the
    release's lines say them."""
    cases = list(ET.parse(junit).getroot().iter("testcase"))
    passed = sum(case.get("status") == "run" and case.find("failure") is None for case in cases)
    skipped = sum(case.get("status") == "notrun" for case in cases)
    return f"({passed} tests passed, {skipped} skipped)" if skipped else f"({passed} tests passed)"


def differ(runner, wanted, got, source):
    """What is wrong with the tests that a runner ran, compared with the
    names wanted, which the source given shows: one line, or None."""
    if set(got) != set(wanted):
        return (f"{runner} did not run the tests of {source}: "
                f"lacking {sorted(set(wanted) - set(got))}, more {sorted(set(got) - set(wanted))}")
    return None


if __name__ == "__main__":
    if sys.argv[1:2] == ["names"] and len(sys.argv) == 3:
        print("\n".join(ran(sys.argv[2])))
        sys.exit(0)
    if sys.argv[1:2] == ["counts"] and len(sys.argv) == 3:
        print(counts(sys.argv[2]))
        sys.exit(0)
    if sys.argv[1:2] == ["program"] and (len(sys.argv) == 3 or sys.argv[4:] == ["failed"]):
        print(program(*sys.argv[2:4]))
        sys.exit(0)
    if sys.argv[1:2] != ["same"] or len(sys.argv) not in (5, 6) or \
            sys.argv[5:] not in ([], [""], ["limited"], ["windows"]):
        sys.exit(__doc__)
    runner, reference, log = sys.argv[2:5]
    kind = sys.argv[5] if sys.argv[5:] else ""
    skips = skippable("wine" if kind == "windows" else kind) if kind else set()
    wanted, got = ran(reference), ran(log)
    if not wanted:
        sys.exit(f"ci: {reference} shows no tests")
    failures = []
    if kind == "windows" and got.pop(WINE_SERVER, None) not in ("Passed", None):
        failures.append(f"{runner}: {WINE_SERVER} did not pass")
    elif kind == "windows" and WINE_SERVER not in ran(log):
        failures.append(f"{runner}: {WINE_SERVER} did not run")
    failures.append(differ(runner, wanted, got, reference))
    failures += [f"{runner}: {name}: {status}" for name, status in sorted(got.items())
                 if status != "Passed" and not (status == "***Skipped" and case_of(name) in skips)]
    failures = [f for f in failures if f]
    for failure in failures:
        print(f"ci: {failure}", file=sys.stderr)
    sys.exit(1 if failures else 0)
