#!/usr/bin/env bash
# scripts/setup with stand-ins for the package tools, sudo and systemctl on the search path:
# what the programs need is installed for scripts/run, what only the tests need (the
# virtual card reader, the mail servers, the fuzz compilers, the X tools) only with
# --tests, and neither touches a system service (no systemctl at all, so the system's
# pcscd.socket stays as it was, also where systemd runs). Nothing is installed for real.
#   setup_script_test.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/programs/scripttest.sh"
begin_script_test setup_script_test

# Every package reads as missing, so that the whole list reaches apt-get; each stand-in
# writes its command line to calls.
mkdir -p "$work/bin"
for tool in apt-get systemctl sudo dpkg-query; do
  cat >"$work/bin/$tool" <<STUB
#!/usr/bin/env bash
echo "$tool \$*" >>"$work/calls"
if [ "$tool" = sudo ]; then exec "\$@"; fi
if [ "$tool" = dpkg-query ]; then exit 1; fi
exit 0
STUB
  chmod +x "$work/bin/$tool"
done

installed() {
  : >"$work/calls"
  PATH=$work/bin:$PATH bash "$root/scripts/setup" "$@" || fail "scripts/setup $* failed"
  if grep -q '^systemctl' "$work/calls"; then
    fail "scripts/setup $* called systemctl: $(grep '^systemctl' "$work/calls")"
  fi
  grep '^apt-get install' "$work/calls" | tr ' ' '\n' | grep -v '^-' | sed '1,2d' | sort -u
}

run_set=$(installed)
test_set=$(installed --tests)
for p in qt6-base-dev libmariadb-dev mariadb-server-core fonts-ipafont-gothic libpcsclite-dev openssl; do
  grep -qx "$p" <<<"$run_set" || fail "the run's set lacks $p"
done
for p in vsmartcard-vpcd pcscd dovecot-core python3-aiosmtpd clang xvfb xdotool openbox libgtest-dev galera-4; do
  if grep -qx "$p" <<<"$run_set"; then fail "the run installs $p, which only the tests need"; fi
  grep -qx "$p" <<<"$test_set" || fail "--tests lacks $p"
done
# The test set holds the run's whole set.
missing=$(comm -23 <(echo "$run_set") <(echo "$test_set"))
[ -z "$missing" ] || fail "--tests lacks what the run installs: $missing"

echo "setup_script_test: passed"
