#!/usr/bin/python3
"""Ticket to PDF for one invoice: starts the resident utility `tavrel` (offscreen) in a
program folder of its own with the PDF action, drops 20 tickets one after another (each
once the previous PDF is there) and measures, per ticket, the time from the ticket
landing in the folder to the PDF closed on disk under its final name (the PDF is
written under a hidden name and renamed when done, so its appearance means closed).

The one-second timer cycle is the floor of that time: the script also shows the part
after the utility picked the ticket up (the ticket deleted), which is the job itself.

Usage: bench/ticket_to_pdf.py [--tickets N] [--build DIR] [--peer DIR]"""
import argparse, os, shutil, signal, statistics, subprocess, sys, tempfile, time

from tavrel_build import default_build

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PYTHON = '/usr/bin/python3'
POLL = 0.0005


def wait_for(predicate, limit):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if predicate():
            return time.monotonic()
        time.sleep(POLL)
    return None


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('--tickets', type=int, default=20)
    p.add_argument('--build', default=default_build())
    p.add_argument('--peer', default=os.path.join(REPO, '..', 'shared', 'bench'))
    a = p.parse_args()
    program = os.path.join(a.build, 'bin', 'tavrel')
    if not os.path.exists(program):
        program = os.path.join(a.build, 'app', 'tavrel')
    print('tavrel: %s' % program)

    work = tempfile.mkdtemp(prefix='tavrel-tickets-')
    proc = None
    try:
        prog, jobs, out, runtime = (os.path.join(work, d) for d in ('prog', 'jobs', 'out', 'run'))
        for d in (prog, jobs, out, runtime):
            os.makedirs(d, mode=0o700)
        subprocess.run([PYTHON, os.path.join(a.peer, 'make_p1.py'), '1', jobs], check=True, stdout=subprocess.DEVNULL)
        open(os.path.join(jobs, 'faktura.rpt'), 'wb').close()  # the layout file the ticket names
        invoice = open(os.path.join(jobs, 'dane_1.txt'), 'rb').read()
        shutil.copy2(program, os.path.join(prog, 'tavrel'))
        with open(os.path.join(prog, 'Tavrel.ini'), 'w') as ini:
            ini.write('[MAIN]\r\nAKCJA=2\r\nKATALOG_PDF=%s\r\nOPOZNIENIE=0\r\n' % out)
        env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_RUNTIME_DIR=runtime)
        proc = subprocess.Popen([os.path.join(prog, 'tavrel')], cwd=prog, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(2)  # started and past its first cycles
        if proc.poll() is not None:
            sys.exit('tavrel ended at start (status %d)' % proc.returncode)

        pdf = os.path.join(out, '1_12_2026.pdf')  # named after the invoice's number (key 95)
        totals, jobs_only = [], []
        for n in range(a.tickets):
            if os.path.exists(pdf):
                os.unlink(pdf)
            data = os.path.join(jobs, 'dane_%d.txt' % n)
            with open(data, 'wb') as f:
                f.write(invoice)
            ticket = os.path.join(prog, 'job%02d.prn' % n)
            staging = os.path.join(prog, 'job%02d.tmp' % n)
            with open(staging, 'w') as f:
                f.write('[DRUKUJ]\r\nPLIK=%s\r\nARKUSZ=%s\r\nKOPII=1\r\n' % (data, os.path.join(jobs, 'faktura.rpt')))
            # Tickets land whole: written aside, then renamed into the folder.
            start = time.monotonic()
            os.rename(staging, ticket)
            taken = wait_for(lambda: not os.path.exists(ticket), 10)
            done = wait_for(lambda: os.path.exists(pdf), 30)
            if taken is None or done is None:
                sys.exit('ticket %d: no PDF (ticket %s)' % (n + 1, 'taken' if taken else 'still there'))
            totals.append(done - start)
            jobs_only.append(done - taken)
            print('ticket %2d: %.3f s to the PDF, %.3f s of it after the ticket was taken'
                  % (n + 1, totals[-1], jobs_only[-1]))
        print('ticket to PDF: median %.3f s, max %.3f s; after taking the ticket: median %.3f s, max %.3f s'
              % (statistics.median(totals), max(totals), statistics.median(jobs_only), max(jobs_only)))
    finally:
        if proc and proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
        shutil.rmtree(work, ignore_errors=True)


main()
