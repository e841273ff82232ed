#!/usr/bin/env python3
"""Times email-suffix against /bin/true and the usual text filters.

Usage: measure.py PROGRAM [ROUNDS [NAME=PATH ...]]

Each NAME=PATH is another build of the program, timed beside it on the
typical address.

Every figure is a ratio of medians taken in one run, with the programs run
in turn, round after round, so that they share whatever else the machine is
doing. Each program is started with posix_spawn, its standard input a file
and its standard output /dev/null.
"""

import os
import random
import statistics
import sys
import tempfile
import time

PYTHON_SUFFIX = (
    "import sys\n"
    "w = sys.stdin.buffer.read().split(maxsplit=1)\n"
    "w = w[0] if w else b''\n"
    "i = w.find(b'@')\n"
    "sys.stdout.buffer.write((w[i:] if i >= 0 else b'') + b'\\n')\n"
)


def write_word(path, size, at):
    """Writes a word of size bytes with its one "@" at index at, and a line
    feed, without holding it in memory: a child started with posix_spawn
    shares this process's memory until it execs, and its peak RSS counts it."""
    chunk = b"c" * (1 << 20)
    with open(path, "wb") as f:
        for start in range(0, size, len(chunk)):
            piece = bytearray(chunk[: min(len(chunk), size - start)])
            if start <= at < start + len(piece):
                piece[at - start] = ord("@")
            f.write(piece)
        f.write(b"\n")


def run(argv, input_path):
    """Runs argv once; returns its wall time in seconds and peak RSS in bytes."""
    with open(input_path, "rb") as stdin, open(os.devnull, "wb") as stdout:
        actions = [
            (os.POSIX_SPAWN_DUP2, stdin.fileno(), 0),
            (os.POSIX_SPAWN_DUP2, stdout.fileno(), 1),
        ]
        start = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"measure: {argv[0]} failed with status {status}")
    return elapsed, usage.ru_maxrss * 1024


def race(programs, input_path, rounds):
    """Returns each program's median time and largest peak RSS over rounds."""
    times = {name: [] for name in programs}
    peaks = {name: 0 for name in programs}
    names = list(programs)
    for _ in range(rounds):
        random.shuffle(names)
        for name in names:
            elapsed, peak = run(programs[name], input_path)
            times[name].append(elapsed)
            peaks[name] = max(peaks[name], peak)
    return {n: statistics.median(t) for n, t in times.items()}, peaks


def main():
    program = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    builds = dict(arg.split("=", 1) for arg in sys.argv[3:])
    ours = "email-suffix"
    filters = {
        "sed": ["sed", "s/^[^@]*//"],
        "cut": ["cut", "-d@", "-f2-"],
        "grep -o": ["grep", "-o", "@.*"],
    }
    with tempfile.TemporaryDirectory() as scratch:
        address = os.path.join(scratch, "address")
        with open(address, "wb") as f:
            f.write(b"ann.example@mail.example.org\n")
        programs = {ours: [program], "/bin/true": ["/bin/true"], **filters}
        programs.update((name, [os.path.abspath(path)])
                        for name, path in builds.items())
        for name in programs:  # warm the page cache
            run(programs[name], address)
        medians, _ = race(programs, address, rounds)
        print(f"One run on a typical address ({rounds} rounds, medians):")
        for name, seconds in medians.items():
            print(f"  {name:18} {seconds * 1e6:8.0f} us")
        for name in ["/bin/true", *filters]:
            ratio = medians[ours] / medians[name]
            print(f"  {'email-suffix / ' + name:30} {ratio:5.2f}x")
        for name in builds:
            ratio = medians[name] / medians["/bin/true"]
            print(f"  {name + ' / /bin/true':30} {ratio:5.2f}x")

        big = 256 << 20
        large = {
            ours: [program],
            "sed": ["sed", "s/^[^@]*//"],
            "grep -o": ["grep", "-o", "@.*"],
            "python3": [sys.executable, "-c", PYTHON_SUFFIX],
        }
        path = os.path.join(scratch, "word")
        print()
        print("A 256 MiB word (5 rounds, medians; peak RSS over the word):")
        for shape, at in (("@ near the start", 2), ("@ near the end", big - 3)):
            write_word(path, big, at)
            medians, peaks = race(large, path, 5)
            fastest = min(s for n, s in medians.items() if n != ours)
            print(f"  {shape}:")
            for name, seconds in medians.items():
                print(f"    {name:12} {seconds:6.3f} s  "
                      f"peak {peaks[name] / big:4.2f}x")
            print(f"    email-suffix / fastest filter {medians[ours] / fastest:4.2f}x")

        print()
        print("Growth with the word's length (@ near the start, 5 rounds):")
        base = None
        for size in (16 << 20, 64 << 20, 256 << 20):
            write_word(path, size, 2)
            medians, _ = race({ours: [program]}, path, 5)
            per_mib = medians[ours] / (size >> 20)
            base = base or per_mib
            print(f"  {size >> 20:4} MiB  {medians[ours]:6.3f} s  "
                  f"{per_mib * 1e3:6.2f} ms/MiB  ({per_mib / base:4.2f}x of 16 MiB)")


if __name__ == "__main__":
    main()
