#!/usr/bin/env bash
# A private CUPS scheduler for the printer tests, all of it inside DIR:
#   scripts/cups-test-env.sh DIR
# Installs cups, cups-client and cups-bsd when they are missing (as root), starts cupsd in the
# background on a socket in DIR, adds the queue "velk-card" that writes every job to
# DIR/out/card, makes it the default, and prints what a client needs, one key=value a line:
#   pid=  server=  queue=  output=
# Stop the scheduler with `kill -- -<pid>`: <pid> leads its own process group (a `timeout` that
# also ends it by itself after VELK_CUPS_LIFETIME seconds, default 120, so that a crashed test
# cannot leave it behind).
# Exit status 77: CUPS cannot be installed or started here (the reason on stderr); other
# non-zero statuses are faults of the set-up itself.
set -uo pipefail

dir=${1:?usage: cups-test-env.sh DIR}
lifetime=${VELK_CUPS_LIFETIME:-120}
queue=velk-card

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cannot() {
  echo "cups-test-env: $*" >&2
  exit 77
}

# What is installed already is enough to go on with when installing the rest is not allowed.
velk_need_packages cups cups-client cups-bsd >/dev/null || true
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
[ -x "$cupsd" ] && [ -x "$lpadmin" ] && command -v lp >/dev/null && command -v lpstat >/dev/null ||
  cannot "cups and cups-client are not installed and cannot be installed here"

mkdir -p "$dir" && dir=$(cd "$dir" && pwd) || exit 1
# Filters run as the unprivileged user "lp": they must reach the spool and the output.
chmod 755 "$dir"
mkdir -p "$dir"/{conf,spool/tmp,cache,state,log,out} || exit 1
chmod 1777 "$dir/spool/tmp"
chmod 777 "$dir/out"
sock=$dir/cups.sock

cat >"$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
Printcap $dir/state/printcap
Sandboxing Relaxed
EOF
if [ "$(id -u)" -eq 0 ]; then
  printf 'User lp\nGroup lp\nSystemGroup root\n' >>"$dir/conf/cups-files.conf"
else
  printf 'User %s\nGroup %s\nSystemGroup %s\n' "$(id -un)" "$(id -gn)" "$(id -gn)" >>"$dir/conf/cups-files.conf"
fi

# Only the socket; no network, no browsing, no web interface; anyone on the socket may
# administer, since only the test can reach it.
cat >"$dir/conf/cupsd.conf" <<EOF
LogLevel warn
Listen $sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF

# A pass-through driver: the spooler hands the bytes to the device untouched.
cat >"$dir/conf/pass-through.ppd" <<'EOF'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Pass-through)"
*ModelName: "Pass-through"
*ShortNickName: "Pass-through"
*NickName: "Pass-through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
EOF

: >"$dir/out/card"
chmod 666 "$dir/out/card"

# The scheduler in the foreground of `timeout`, which ends it if nobody else does.
timeout --signal=TERM --kill-after=5 "$lifetime" "$cupsd" -f -c "$dir/conf/cupsd.conf" \
  -s "$dir/conf/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
pid=$!
echo "$pid" >"$dir/cupsd.pid"

stop() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

export CUPS_SERVER=$sock
# Ready once the scheduler itself says so: lpstat -r exits 0 also when it prints "scheduler is
# not running", and the socket file is there before cupsd accepts on it. Its words are read in
# the C locale. The bound only ends a set-up that never comes up.
up=0
for _ in $(seq 400); do
  if ! kill -0 "$pid" 2>/dev/null; then
    cannot "cupsd did not start: $(tail -q -n 3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tr '\n' ' ')"
  fi
  if [ -S "$sock" ] && [ "$(LC_ALL=C LANG=C lpstat -r 2>/dev/null)" = "scheduler is running" ]; then
    up=1
    break
  fi
  sleep 0.05
done
if [ "$up" -ne 1 ]; then
  stop
  cannot "cupsd did not say it is running on $sock within 20 s"
fi

if ! out=$("$lpadmin" -p "$queue" -E -v "file://$dir/out/card" -P "$dir/conf/pass-through.ppd" 2>&1) ||
  ! out=$("$lpadmin" -d "$queue" 2>&1); then
  stop
  echo "cups-test-env: lpadmin failed: $out" >&2
  exit 1
fi

echo "pid=$pid"
echo "server=$sock"
echo "queue=$queue"
echo "output=$dir/out/card"
