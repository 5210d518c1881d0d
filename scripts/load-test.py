#!/usr/bin/env python3
"""The ticket folder under load: many tickets dropped at once into a running `tavrel`.

Starts the release build of `tavrel` (offscreen) in a copy of its program folder under a
temporary folder, with Tavrel.ini choosing the PDF action and an output folder, then
drops N tickets (default 1,000), each with its own data file (the sample invoice of
samples/faktura with its own number), and watches until every job is done. Checks:

- every job writes its PDF exactly once (a file that is replaced later counts twice),
  under the name its invoice number gives, with that number inside;
- the PDFs come out in queue order: the scan meets tickets in the order the file
  system lists the folder, and the queue runs them first in, first out;
- every ticket and every data file is removed, nothing else is touched (checksums and
  listings of every other file before and after), no staged output is left behind;
- the queue never holds a job twice: a second entry for a job would run after its data
  file was deleted and stop the program at an error box; the run stops with a failure
  when no job ends for a minute, and every PDF must be written once;
- resident memory stays flat: VmRSS at the end within 20% of VmRSS once the first jobs
  have warmed the program up (fonts, script engine, caches; --warm-up, default 20
  jobs: the RSS curve printed at the end shows where it levels off).

The timer runs one job per second, so 1,000 jobs take about 17 minutes. Prints the
figures (jobs per second, CPU time per job, RSS along the run) and exits 0 when every
check holds, 1 otherwise.

    scripts/load-test.py [--tickets N] [--warm-up K] [--keep] [--no-build]
"""
import argparse
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE = os.path.join(ROOT, "samples", "faktura")
STALL_SECONDS = 60
PLATFORM_NOTES = re.compile(r"^(qt\.|QStandardPaths: |This plugin does not support )")


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tickets", type=int, default=1000, help="tickets dropped at once (default 1000)")
    parser.add_argument("--warm-up", type=int, default=20,
                        help="jobs done before the starting RSS is taken (default 20)")
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "bin"),
                        help="the folder holding the built programs (default build/release/bin)")
    parser.add_argument("--no-build", action="store_true", help="do not run scripts/build.sh release first")
    parser.add_argument("--whole-fonts", action="store_true",
                        help="embed whole fonts (about 1 MB per PDF) instead of subsets")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder")
    return parser.parse_args()


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def snapshot(folders, skip):
    """Every entry under the folders (but the skipped paths) with its checksum."""
    found = {}
    for folder in folders:
        for parent, dirs, files in os.walk(folder):
            for name in dirs + files:
                path = os.path.join(parent, name)
                if path in skip:
                    continue
                found[path] = sha256(path) if os.path.isfile(path) and not os.path.islink(path) else "entry"
    return found


def first_invoice(data):
    """The sample data file's first invoice (its keys and its tables), as bytes."""
    lines = data.split(b"\r\n")
    starts = [i for i, line in enumerate(lines) if line.startswith(b"1=")]
    end = starts[1] if len(starts) > 1 else len(lines)
    return b"\r\n".join(lines[:end]) + b"\r\n"


def invoice_number(n):
    return "FV %04d/12/2026" % n


def pdf_name(n):
    # The document name with blanks and "/" made "_", as the program names its files.
    return invoice_number(n).replace(" ", "_").replace("/", "_") + ".pdf"


def data_file(template, n):
    text = re.sub(rb"(?m)^95=.*$", ("95=" + invoice_number(n)).encode("cp1250"), template)
    return re.sub(rb"(?m)^(1=[^\r\n]*)", lambda m: m.group(1) + (" (zlecenie %04d)" % n).encode("cp1250"),
                  text, count=1)


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Run:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.program = os.path.join(work, "program")
        self.data = os.path.join(work, "dane")
        self.templates = os.path.join(work, "wzory")
        self.output = os.path.join(work, "wydruki")
        self.staging = os.path.join(work, "zlecenia")
        self.failures = []

    def fail(self, text):
        self.failures.append(text)
        print("FAIL: " + text, flush=True)

    # -- setting up ------------------------------------------------------------------

    def set_up(self):
        n = self.args.tickets
        os.makedirs(self.program)
        # The program folder as installed: the programs (the build folder also holds
        # the tests and benchmarks).
        for name in ("tavrel", "tavrel-render"):
            shutil.copy2(os.path.join(self.args.bin, name), self.program)
        os.chmod(self.program, 0o755)  # writable by the user alone: no start-up notice
        with open(os.path.join(self.program, "Tavrel.ini"), "wb") as f:
            f.write(b"[MAIN]\r\nAKCJA=2\r\nKATALOG_PDF=" + self.output.encode() + b"\r\n")
            if not self.args.whole_fonts:
                f.write(b"PDF_PODZBIOR_CZCIONEK=1\r\n")
        # Files a careless deletion or a stray write would touch.
        for folder, name, body in [(self.program, "notatki.txt", b"nie ruszac\r\n"),
                                   (self.program, "stare.prn.bak", b"[DRUKUJ]\r\nPLIK=/etc/hostname\r\n"),
                                   (self.data, "umowa.odt", b"umowa najmu"),
                                   (self.output, "poprzedni.pdf", b"%PDF-1.5\n%%EOF\n")]:
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, name), "wb") as f:
                f.write(body)
        os.makedirs(self.templates)
        for name in ("faktura.fr3", "faktura.rpt"):
            shutil.copy2(os.path.join(SAMPLE, name), self.templates)
        with open(os.path.join(SAMPLE, "fv_2026_0012.txt"), "rb") as f:
            invoice = first_invoice(f.read())
        self.data_files = [os.path.join(self.data, "fv_%04d.txt" % i) for i in range(1, n + 1)]
        for i, path in enumerate(self.data_files, 1):
            with open(path, "wb") as f:
                f.write(data_file(invoice, i))
        # Tickets are made beside the program folder, on the same file system, and moved
        # in whole, as a parent application that writes a ticket and renames it does.
        os.makedirs(self.staging)
        self.ticket_names = ["zlecenie_%04d.prn" % i for i in range(1, n + 1)]
        layout = os.path.join(self.templates, "faktura.rpt")
        for name, data in zip(self.ticket_names, self.data_files):
            with open(os.path.join(self.staging, name), "wb") as f:
                f.write(("[DRUKUJ]\r\nPLIK=%s\r\nARKUSZ=%s\r\nKOPII=1\r\n" % (data, layout)).encode())
        # The order the file system lists these names in; a fresh folder of the same
        # file system lists them in the same order, so the drop goes in that order and
        # every scan, whenever it falls, meets the next run of tickets in queue order.
        self.listed = [name for name in os.listdir(self.staging)]
        self.expected = [int(name[9:13]) for name in self.listed]
        skip = set(self.data_files) | {os.path.join(self.program, t) for t in self.ticket_names}
        self.before = snapshot([self.program, self.data, self.templates, self.output], skip)

    def start(self):
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
        self.log = open(os.path.join(self.work, "tavrel.log"), "wb")
        self.process = subprocess.Popen([os.path.join(self.program, "tavrel")], cwd=self.program, env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        lock = os.path.join(runtime, "OneCopyMutex.lock")
        deadline = time.time() + 30
        while not os.path.exists(lock) and time.time() < deadline and self.process.poll() is None:
            time.sleep(0.05)
        time.sleep(2)  # the main window, its settings and its timer
        if self.process.poll() is not None:
            raise SystemExit("tavrel ended at start (status %s); see %s" % (self.process.returncode, self.log.name))
        self.rss_idle = rss_kb(self.process.pid)

    def drop(self):
        started = time.time()
        for name in self.listed:
            os.rename(os.path.join(self.staging, name), os.path.join(self.program, name))
        self.dropped_at = time.time()
        self.drop_seconds = self.dropped_at - started
        # A scan may already have taken some; those still here must be in the same order.
        here = [name for name in os.listdir(self.program) if name.endswith(".prn")]
        position = {name: i for i, name in enumerate(self.listed)}
        if [position[n] for n in here] != sorted(position[n] for n in here):
            self.fail("the program folder lists the tickets in another order than a fresh folder: "
                      "the order check below does not hold for this file system")

    # -- watching --------------------------------------------------------------------

    def watch(self):
        n = self.args.tickets
        pid = self.process.pid
        seen = {}  # PDF name -> (inode, mtime_ns) when first seen
        rewritten = set()
        self.samples = []  # (seconds since the drop, jobs done, RSS kB, CPU seconds)
        last_progress = time.time()
        next_sample = 0.0
        cpu_at_drop = cpu_seconds(pid)
        while True:
            if self.process.poll() is not None:
                self.fail("tavrel ended during the run (status %s)" % self.process.returncode)
                break
            for entry in os.scandir(self.output):
                if not entry.name.endswith(".pdf") or entry.name.startswith("."):
                    continue
                st = entry.stat(follow_symlinks=False)
                identity = (st.st_ino, st.st_mtime_ns)
                if entry.name not in seen:
                    seen[entry.name] = identity
                    last_progress = time.time()
                elif seen[entry.name] != identity and entry.name != "poprzedni.pdf":
                    rewritten.add(entry.name)
            done = len(seen) - 1  # poprzedni.pdf was there before
            now = time.time()
            if now >= next_sample:
                self.samples.append((now - self.dropped_at, done, rss_kb(pid), cpu_seconds(pid) - cpu_at_drop))
                next_sample = now + 1.0
                if len(self.samples) % 60 == 0:
                    print("  %4d s: %4d/%d jobs, RSS %d kB" % (self.samples[-1][0], done, n, self.samples[-1][2]),
                          flush=True)
            if done >= n and self.leftovers() == ([], []):
                break
            if now - last_progress > STALL_SECONDS:
                self.fail("no job ended for %d s after %d of %d jobs: a job failed and its error box waits, "
                          "or the program hangs" % (STALL_SECONDS, done, n))
                break
            time.sleep(0.2)
        self.finished_at = time.time()
        self.rss_end = rss_kb(pid) if self.process.poll() is None else 0
        self.cpu_total = cpu_seconds(pid) - cpu_at_drop if self.process.poll() is None else 0
        time.sleep(3)  # nothing more may happen once the queue is empty
        for name in os.listdir(self.output):
            if name.endswith(".pdf") and name not in seen:
                self.fail("a PDF written after the queue ran dry: " + name)
        for name, identity in seen.items():
            st = os.lstat(os.path.join(self.output, name))
            if (st.st_ino, st.st_mtime_ns) != identity:
                rewritten.add(name)
        for name in sorted(rewritten):
            self.fail("written more than once: " + name)

    def leftovers(self):
        tickets = [name for name in os.listdir(self.program) if name.endswith(".prn")]
        data = [path for path in self.data_files if os.path.lexists(path)]
        return tickets, data

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)  # Ctrl+C: the settings are not written
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

    # -- checking --------------------------------------------------------------------

    def check(self):
        n = self.args.tickets
        tickets, data = self.leftovers()
        if tickets:
            self.fail("%d tickets left, e.g. %s" % (len(tickets), tickets[0]))
        if data:
            self.fail("%d data files left, e.g. %s" % (len(data), data[0]))

        expected_names = {pdf_name(i) for i in range(1, n + 1)}
        pdfs = {}
        for entry in os.scandir(self.output):
            if entry.name == "poprzedni.pdf":
                continue
            if entry.name not in expected_names:
                self.fail("unexpected file in the output folder: " + entry.name)
                continue
            pdfs[entry.name] = entry.stat(follow_symlinks=False).st_mtime_ns
        missing = expected_names - set(pdfs)
        if missing:
            self.fail("%d PDFs missing, e.g. %s" % (len(missing), sorted(missing)[0]))

        by_time = sorted(pdfs, key=lambda name: pdfs[name])
        order = [int(name[3:7]) for name in by_time]
        expected = [i for i in self.expected if pdf_name(i) in pdfs]
        if order != expected:
            first = next(i for i, (a, b) in enumerate(zip(order, expected)) if a != b)
            self.fail("PDFs out of queue order from job %d on: written %s, queued %s"
                      % (first + 1, order[first:first + 5], expected[first:first + 5]))

        self.check_contents(by_time)

        skip = set(self.data_files) | {os.path.join(self.program, t) for t in self.ticket_names}
        skip |= {os.path.join(self.output, name) for name in pdfs}
        after = snapshot([self.program, self.data, self.templates, self.output], skip)
        for path in sorted(set(self.before) | set(after)):
            if path not in after:
                self.fail("deleted: " + path)
            elif path not in self.before:
                self.fail("appeared: " + path)
            elif self.before[path] != after[path]:
                self.fail("changed: " + path)

        with open(self.log.name, "rb") as f:
            said = f.read().decode("utf-8", "replace").splitlines()
        # Qt's offscreen platform speaks for itself at start; anything else is the program's.
        own = [line for line in said if line.strip() and not PLATFORM_NOTES.match(line)]
        if own:
            self.fail("tavrel wrote to its output: " + " | ".join(own[:5]))

    def check_contents(self, names):
        """Each PDF holds its own invoice: its number and its buyer's job number."""
        if not shutil.which("pdftotext"):
            print("pdftotext missing: the PDFs' text is not checked", flush=True)
            return
        wrong = []
        for name in names:
            number = int(name[3:7])
            text = subprocess.run(["pdftotext", "-q", os.path.join(self.output, name), "-"],
                                  capture_output=True).stdout.decode("utf-8", "replace")
            if invoice_number(number) not in text or "(zlecenie %04d)" % number not in text:
                wrong.append(name)
        if wrong:
            self.fail("%d PDFs do not hold their own invoice, e.g. %s" % (len(wrong), wrong[0]))

    def check_memory(self):
        n = self.args.tickets
        warm = min(self.args.warm_up, max(1, n // 10))
        start = next((s for s in self.samples if s[1] >= warm), None)
        if start is None or not self.rss_end:
            self.fail("too few RSS samples to judge memory")
            return
        self.rss_start = start[2]
        growth = (self.rss_end - self.rss_start) / self.rss_start
        print("RSS: idle %d kB; after %d jobs %d kB; at the end %d kB (%+.1f%%)"
              % (self.rss_idle, start[1], self.rss_start, self.rss_end, growth * 100))
        marks = sorted({1, 5, 10, warm, 50, 100, 200, 300, 500, 700, 900, n} & set(range(1, n + 1)))
        curve = []
        for mark in marks:
            sample = next((s for s in self.samples if s[1] >= mark), None)
            if sample:
                curve.append("%d:%d" % (mark, sample[2]))
        print("RSS by jobs done (jobs:kB): " + " ".join(curve))
        peak = max(s[2] for s in self.samples)
        print("RSS peak during the run: %d kB" % peak)
        if abs(growth) > 0.20:
            self.fail("resident memory moved by %+.1f%% between job %d and the end" % (growth * 100, start[1]))

    def report(self):
        n = self.args.tickets
        seconds = self.finished_at - self.dropped_at
        print("tickets: %d, dropped in %.1f ms" % (n, 1000 * self.drop_seconds))
        print("all done %.1f s after the drop: %.3f jobs per second; tavrel's CPU %.1f s (%.1f ms per job)"
              % (seconds, n / seconds, self.cpu_total, 1000 * self.cpu_total / n))


def main():
    args = parse_args()
    if not args.no_build:
        subprocess.run([os.path.join(ROOT, "scripts", "build.sh"), "release"], check=True)
    work = tempfile.mkdtemp(prefix="tavrel-load-")
    run = Run(args, work)
    try:
        run.set_up()
        run.start()
        print("tavrel %d started in %s; dropping %d tickets" % (run.process.pid, work, args.tickets), flush=True)
        run.drop()
        run.watch()
        run.stop()
        run.check()
        run.check_memory()
        run.report()
    finally:
        if getattr(run, "process", None) and run.process.poll() is None:
            run.process.kill()
        if args.keep or run.failures:
            print("kept: " + work)
        else:
            shutil.rmtree(work)
    if run.failures:
        print("%d checks failed" % len(run.failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
