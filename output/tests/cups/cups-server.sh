#!/bin/sh
# A CUPS server of the printing tests' own: its configuration, spool, logs and the PDF
# files its printers make live in one folder, so nothing of the machine's printing
# changes. The printers "TavrelPDF" (the default) and "Faktury" are PDF printers
# (TavrelPDF.ppd, 5 mm unprintable margins) whose backend, tavrel-pdf, puts each job's
# PDF into out/<printer>/job-ID.pdf.
#
#   cups-server.sh start FOLDER   starts cupsd in the foreground of its own session,
#                                 waits until it answers and adds the printers; prints
#                                 the CUPS_SERVER value (the server's socket)
#   cups-server.sh stop FOLDER    stops it and waits until it is gone
#
# Filters and backends run as "lp" when the server runs as root, so FOLDER and the
# folders above it must be open to others.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
action=${1:?start or stop}
root=${2:?folder}
case "$root" in
  /*/*) ;;
  *) echo "cups-server.sh: give an absolute folder of its own, not $root" >&2; exit 2 ;;
esac

stop() {
  [ -f "$root/cupsd.pid" ] || return 0
  pid=$(cat "$root/cupsd.pid")
  rm -f "$root/cupsd.pid"
  kill "$pid" 2>/dev/null || return 0
  i=0
  while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  kill -9 "$pid" 2>/dev/null || true
}

case "$action" in
  stop) stop; exit 0 ;;
  start) ;;
  *) echo "cups-server.sh: unknown action $action" >&2; exit 2 ;;
esac

stop
rm -rf "$root/etc" "$root/spool" "$root/tmp" "$root/cache" "$root/state" "$root/bin" "$root/out" "$root/log"
mkdir -p "$root/etc/ppd" "$root/spool" "$root/tmp" "$root/cache" "$root/state" "$root/bin/backend" \
  "$root/out/TavrelPDF" "$root/out/Faktury" "$root/log"
chmod 755 "$root" "$root/out" "$root/out/TavrelPDF" "$root/out/Faktury"
socket="$root/cups.sock"
rm -f "$socket"

# The machine's filters and helper programs; only the backend is ours.
for entry in /usr/lib/cups/*; do
  [ "$(basename "$entry")" = backend ] || ln -s "$entry" "$root/bin/$(basename "$entry")"
done
cp "$here/tavrel-pdf" "$root/bin/backend/tavrel-pdf"
chmod 700 "$root/bin/backend/tavrel-pdf"

cat > "$root/etc/cups-files.conf" <<CONF
ServerRoot $root/etc
ServerBin $root/bin
DataDir /usr/share/cups
RequestRoot $root/spool
TempDir $root/tmp
CacheDir $root/cache
StateDir $root/state
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
SystemGroup root
Printcap $root/state/printcap
CONF
cat > "$root/etc/cupsd.conf" <<CONF
LogLevel info
Listen $socket
Browsing Off
WebInterface No
DefaultAuthType None
JobRetryLimit 0
MaxJobTime 60
PreserveJobHistory Off
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

# setsid: the server outlives this script (and the test that ran it) and keeps none of
# its output streams open.
setsid cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" \
  </dev/null >"$root/log/cupsd.out" 2>&1 &
echo $! > "$root/cupsd.pid"

export CUPS_SERVER="$socket"
i=0
until lpstat -r 2>/dev/null | grep -q "scheduler is running"; do
  i=$((i + 1))
  if [ $i -gt 100 ] || ! kill -0 "$(cat "$root/cupsd.pid")" 2>/dev/null; then
    echo "cups-server.sh: cupsd did not start; see $root/log" >&2
    cat "$root/log/cupsd.out" "$root/log/error_log" >&2 2>/dev/null || true
    stop
    exit 1
  fi
  sleep 0.1
done
for printer in TavrelPDF Faktury; do
  lpadmin -p "$printer" -E -v "tavrel-pdf:$root/out/$printer" -P "$here/TavrelPDF.ppd" 2>>"$root/log/lpadmin"
done
lpadmin -d TavrelPDF
echo "$socket"
