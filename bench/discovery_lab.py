#!/usr/bin/env python3
"""How fast one installation finds another, in a private namespace lab (needs root).

For each discovery path it starts peer A, then peer B, and measures the time until A's registry holds B:
  multicast  B's start (server up, announcement sent) until A has introduced and recorded it
  dnssd      B's start until A's DNS-SD browse has verified and recorded it (multicast off)
  sweep      A's smart scan of the /24 until B is recorded (multicast and DNS-SD off; the other
             addresses of the subnet answer nothing)
The first round of each path is a warm-up (it makes B's identity) and is not counted. Prints the
median of the counted rounds against the goal of each path.

    sudo bench/discovery_lab.py [--build build] [--rounds 5]
"""

import argparse
import os
import selectors
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "scripts", "test-netns")
GOALS = {"multicast": 1.0, "dnssd": 3.0, "sweep": 5.0}
SETTINGS = {
    "multicast": ("mdns=0 fullnet=0", "mdns=0 fullnet=0"),
    "dnssd": ("multicast=0 fullnet=0", "multicast=0 fullnet=0"),
    "sweep": ("multicast=0 mdns=0 fullnet=1", "multicast=0 mdns=0 fullnet=0"),
}
B_ADDRESS = "10.200.0.2"


class Peer:
    def __init__(self, lab, host, binary):
        home = os.path.join(lab, "host%d" % host, "home")
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
                   XDG_CACHE_HOME=home + "/cache", XDG_RUNTIME_DIR=home + "/runtime")
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.process = subprocess.Popen(["bash", SCRIPT, "exec", lab, str(host), binary], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.process.stdout, selectors.EVENT_READ)
        self.buffer = b""

    def send(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def wait_for(self, predicate, timeout=60.0):
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                text = line.decode(errors="replace")
                if predicate(text):
                    return text
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not self.selector.select(remaining):
                raise TimeoutError("peer did not report in time")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise EOFError("peer ended")
            self.buffer += chunk

    def stop(self):
        try:
            self.process.stdin.close()
            self.process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()


def holds_b(line):
    return line.startswith("devices ") and any(entry.startswith(B_ADDRESS + "/")
                                               for entry in line[8:].split(","))


def start(peer, host, settings):
    peer.wait_for(lambda line: line == "ready")
    peer.send("start alias=Peer%d port=41287 %s" % (host, settings))
    peer.wait_for(lambda line: line.startswith("started "))


def one_round(lab, binary, path):
    a_settings, b_settings = SETTINGS[path]
    a = Peer(lab, 1, binary)
    b = Peer(lab, 2, binary)
    try:
        start(a, 1, a_settings)
        if path == "sweep":
            start(b, 2, b_settings)
            began = time.monotonic()
            a.send("smart-scan")
        else:
            b.wait_for(lambda line: line == "ready")
            began = time.monotonic()
            b.send("start alias=Peer2 port=41287 %s" % b_settings)
        a.wait_for(holds_b)
        return time.monotonic() - began
    finally:
        b.stop()
        a.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--rounds", type=int, default=5)
    options = parser.parse_args()
    binary = os.path.join(os.path.abspath(options.build), "tests", "lab_peer")
    if subprocess.run(["bash", SCRIPT, "check"]).returncode != 0:
        sys.exit("no namespace lab can be made here")
    failed = False
    for path in ("multicast", "dnssd", "sweep"):
        with tempfile.TemporaryDirectory(prefix="vistrela-bench-") as lab:
            subprocess.run(["bash", SCRIPT, "up", lab, "2"] + (["--avahi"] if path == "dnssd" else []), check=True)
            try:
                one_round(lab, binary, path)
                times = [one_round(lab, binary, path) for _ in range(options.rounds)]
            finally:
                subprocess.run(["bash", SCRIPT, "down", lab])
        median = statistics.median(times)
        verdict = "ok" if median <= GOALS[path] else "over the goal"
        failed |= median > GOALS[path]
        print("%-9s median %.3f s (goal %.1f s, rounds %s) %s"
              % (path, median, GOALS[path], " ".join("%.3f" % t for t in times), verdict))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
