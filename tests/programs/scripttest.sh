# shellcheck shell=bash
# Sourced by the tests that run a script of the project beside stand-ins (no display): the
# test's own work folder in /tmp, removed when the test ends, and its fail.
#   begin_script_test NAME   sets work
#   fail TEXT...             says TEXT under NAME and ends the test
begin_script_test() {
  script_test=$1
  work=$(mktemp -d "/tmp/pelok-$1.XXXX")
  trap 'rm -rf -- "$work"' EXIT
}

fail() {
  echo "$script_test: $*" >&2
  exit 1
}
