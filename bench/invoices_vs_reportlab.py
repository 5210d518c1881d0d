#!/usr/bin/python3
"""The month-end batch side by side: N invoices from one data file to one PDF, with
tavrel-render and with the ReportLab peer, several runs each.

Prints per run and as medians: wall and CPU seconds and peak resident memory (from
/usr/bin/time -v), pages and file sizes; the ratio of the medians; and whether both
documents hold the same pages (page count, and per page the invoice number and the
total as pdftotext reads them).

Usage: bench/invoices_vs_reportlab.py [--invoices N] [--runs R] [--build DIR]
                                      [--peer DIR] [--subset] [--keep DIR]
The workload generator and the peer come from the shared bench folder beside the
repository (../shared/bench), or from --peer. python3-reportlab is installed when
missing (apt-get, as root)."""
import argparse, os, re, shutil, statistics, subprocess, sys, tempfile

from tavrel_build import default_build

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Debian's Python, which python3-reportlab installs into (not a python3 earlier on PATH).
PYTHON = '/usr/bin/python3'


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument('--invoices', type=int, default=1000)
    p.add_argument('--runs', type=int, default=5)
    p.add_argument('--build', default=default_build())
    p.add_argument('--peer', default=os.path.join(REPO, '..', 'shared', 'bench'))
    p.add_argument('--subset', action='store_true', help='embed font subsets (PDF_PODZBIOR_CZCIONEK=1)')
    p.add_argument('--keep', help='folder to keep the workload and both PDF files in')
    p.add_argument('--only', choices=['tavrel', 'reportlab'], help='run one side only')
    return p.parse_args()


def ensure_reportlab():
    if subprocess.run([PYTHON, '-c', 'import reportlab'], stderr=subprocess.DEVNULL).returncode == 0:
        return
    if os.geteuid() != 0:
        sys.exit('python3-reportlab is missing: apt-get install python3-reportlab')
    subprocess.run(['apt-get', 'install', '-y', '-qq', '--no-install-recommends', 'python3-reportlab'],
                   check=True, stdout=subprocess.DEVNULL)


def timed(cmd, cwd=None, env=None):
    """Runs cmd under /usr/bin/time -v: (wall s, cpu s, peak RSS MB, stdout)."""
    fd, log = tempfile.mkstemp(prefix='tavrel-time-')
    os.close(fd)
    try:
        r = subprocess.run(['/usr/bin/time', '-v', '-o', log] + cmd, cwd=cwd, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if r.returncode != 0:
            sys.exit('failed (%d): %s\n%s' % (r.returncode, ' '.join(cmd), r.stderr))
        t = open(log).read()
    finally:
        os.unlink(log)
    user = float(re.search(r'User time \(seconds\): ([\d.]+)', t).group(1))
    system = float(re.search(r'System time \(seconds\): ([\d.]+)', t).group(1))
    clock = re.search(r'Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): ([\d:.]+)', t).group(1)
    wall = 0.0
    for part in clock.split(':'):
        wall = wall * 60 + float(part)
    rss = int(re.search(r'Maximum resident set size \(kbytes\): (\d+)', t).group(1)) / 1024
    return wall, user + system, rss, r.stdout


def pages_of(pdf):
    out = subprocess.run(['pdfinfo', pdf], stdout=subprocess.PIPE, text=True, check=True).stdout
    return int(re.search(r'^Pages:\s+(\d+)', out, re.M).group(1))


def invoices_of(pdf):
    """Per page: (invoice number, total) as pdftotext reads them."""
    text = subprocess.run(['pdftotext', '-layout', pdf, '-'], stdout=subprocess.PIPE, check=True).stdout
    result = []
    for page in text.decode('utf-8').split('\f'):
        if not page.strip():
            continue
        number = re.search(r'Faktura VAT nr (\S+)', page)
        total = re.search(r'Razem\s+([\d.,]+)', page)
        result.append((number.group(1) if number else None, total.group(1).replace(',', '.') if total else None))
    return result


def report(name, runs, pdf):
    walls = [r[0] for r in runs]
    print('%-10s wall %s s' % (name, ' '.join('%.3f' % w for w in walls)))
    print('%-10s cpu  %s s' % ('', ' '.join('%.3f' % r[1] for r in runs)))
    print('%-10s rss  %s MB' % ('', ' '.join('%.1f' % r[2] for r in runs)))
    print('%-10s median wall %.3f s, median cpu %.3f s, peak RSS %.1f MB, %d pages, %.2f MB file'
          % ('', statistics.median(walls), statistics.median(r[1] for r in runs), max(r[2] for r in runs),
             pages_of(pdf), os.path.getsize(pdf) / 1e6))
    return statistics.median(walls), statistics.median(r[1] for r in runs)


def main():
    a = parse_args()
    render = os.path.join(a.build, 'bin', 'tavrel-render')
    if not os.path.exists(render):
        render = os.path.join(a.build, 'app', 'tavrel-render')
    work = a.keep or tempfile.mkdtemp(prefix='tavrel-bench-')
    os.makedirs(work, exist_ok=True)
    try:
        subprocess.run([PYTHON, os.path.join(a.peer, 'make_p1.py'), str(a.invoices), work],
                       check=True, stdout=subprocess.DEVNULL)
        template = os.path.join(work, 'faktura.fr3')
        data = os.path.join(work, 'dane_%d.txt' % a.invoices)
        print('%d invoices, %d runs each, %s fonts' % (a.invoices, a.runs, 'subset' if a.subset else 'whole'))
        print('tavrel-render: %s' % render)

        medians = {}
        if a.only != 'reportlab':
            # tavrel-render reads Tavrel.ini beside itself; the settings go in through a copy.
            prog = os.path.join(work, 'prog')
            os.makedirs(prog, exist_ok=True)
            shutil.copy2(render, os.path.join(prog, 'tavrel-render'))
            with open(os.path.join(prog, 'Tavrel.ini'), 'w') as ini:
                ini.write('[MAIN]\r\nPDF_PODZBIOR_CZCIONEK=%d\r\n' % (1 if a.subset else 0))
            out = os.path.join(work, 'tavrel')
            os.makedirs(out, exist_ok=True)
            cmd = [os.path.join(prog, 'tavrel-render'), '--template', template, '--data', data,
                   '--action', 'pdf', '--out', out]
            runs = [timed(cmd) for _ in range(a.runs)]
            tavrel_pdf = runs[-1][3].splitlines()[0]
            medians['tavrel'] = report('tavrel', runs, tavrel_pdf)

        if a.only != 'tavrel':
            ensure_reportlab()
            peer_pdf = os.path.join(work, 'reportlab.pdf')
            cmd = [PYTHON, os.path.join(a.peer, 'reportlab_invoices.py'), str(a.invoices), peer_pdf]
            runs = [timed(cmd) for _ in range(a.runs)]
            own = [float(r[3].split()[0]) for r in runs]
            medians['reportlab'] = report('reportlab', runs, peer_pdf)
            print('%-10s its own timing (without starting Python): median %.3f s' % ('', statistics.median(own)))

        if len(medians) == 2:
            print('ratio: ReportLab / Tavrel = %.2f (median wall against median wall), %.2f in CPU time'
                  % (medians['reportlab'][0] / medians['tavrel'][0], medians['reportlab'][1] / medians['tavrel'][1]))
            ours, theirs = invoices_of(tavrel_pdf), invoices_of(peer_pdf)
            same = ours == theirs and len(ours) == pages_of(tavrel_pdf) == pages_of(peer_pdf)
            missing = sum(1 for n, t in ours if n is None or t is None)
            print('text: %s (%d pages each side, %d without a number or total)'
                  % ('same invoice numbers and totals on every page' if same else 'DIFFERENT', len(ours), missing))
            if not same:
                for i, (x, y) in enumerate(zip(ours, theirs)):
                    if x != y:
                        print('  first difference on page %d: tavrel %s, reportlab %s' % (i + 1, x, y))
                        break
                sys.exit(1)
    finally:
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)


main()
