#!/usr/bin/env bash
# The rule checks scripts/test runs before the build: each passes on a file that keeps its
# rule and fails on a planted breach. Usage: checks_test.sh BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${1:?build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

expect() {  # expect pass|fail NAME COMMAND...
  local want=$1 name=$2
  shift 2
  if "$@" >"$work/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$want" ]; then
    echo "FAILED: $name: expected $want, got $got" >&2
    sed 's/^/  /' "$work/out" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

cd "$work"
mkdir -p ui/front ui/controls docs scripts

# --- cell by cell -----------------------------------------------------------------------
printf 'void F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' >ui/front/plain.cpp
expect fail "a grid filled cell by cell without a reason" \
  perl "$root/scripts/cellbycell.pl" ui/front/plain.cpp
printf '// Filled cell by cell: a matrix of days.\nvoid F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' \
  >ui/front/reasoned.cpp
printf '#include "ui/controls/columntable.h"\nTColumnTable<int> T;\n' >ui/front/tabled.h
printf 'void F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' >ui/front/tabled.cpp
printf 'void F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' >ui/controls/grid.cpp
expect pass "a reason, a column table in the header, or a control" \
  perl "$root/scripts/cellbycell.pl" ui/front/reasoned.cpp ui/front/tabled.cpp ui/controls/grid.cpp
printf '// Filled cell by cell:\nvoid F(TExGrid* g) { g->SetCells(0, 0, "a"); }\n' >ui/front/empty.cpp
expect fail "a reason line without a reason" perl "$root/scripts/cellbycell.pl" ui/front/empty.cpp

# --- settings by literal ----------------------------------------------------------------
cat >ui/front/keys.cpp <<'CPP'
void F(TCustomIniFile& ini) {
  ReadFooSettings(ini);
  ini.ReadBool(Section, Key, false);
  ReadSetting(Section, Key, 2);
  Icon(QStringLiteral("folder"), QStringLiteral("open"));
}
CPP
expect pass "settings read through names and readers" \
  perl "$root/scripts/settingliterals.pl" ui/front/keys.cpp
for breach in 'ini.ReadBool(QStringLiteral("Foo"), Key, false);' \
  'ini.WriteString(Section,\n      QStringLiteral("Key"), v);' 'ini.ReadInteger("Foo", "Key", 1);' \
  'ReadSetting(QStringLiteral("Last"), QStringLiteral("WindowState"), 2);' \
  'ini.ValueExists(QStringLiteral("Account"),\n      QStringLiteral("UpdateKey"));'; do
  printf "void F(TCustomIniFile& ini) {\n  $breach\n}\n" >ui/front/literal.cpp
  expect fail "a literal section or key: $breach" \
    perl "$root/scripts/settingliterals.pl" ui/front/literal.cpp
done
mkdir -p app
printf 'void F(TCustomIniFile& ini) {\n  ini.ReadString(Section, QStringLiteral("LogDir"), d);\n}\n' \
  >app/literal.cpp
expect fail "a literal key under app/" perl "$root/scripts/settingliterals.pl" app/literal.cpp
printf 'void F(TStringList& l) {\n  l.SetValues(QStringLiteral("status"), QStringLiteral("-1"));\n}\n' \
  >app/list.cpp
expect pass "a name=value list's own values" perl "$root/scripts/settingliterals.pl" app/list.cpp
echo ui/front/literal.cpp >allow
expect pass "a file on the allow list" \
  perl "$root/scripts/settingliterals.pl" --allow allow ui/front/literal.cpp
echo ui/front/keys.cpp >allow
expect fail "an allowed file without literals" \
  perl "$root/scripts/settingliterals.pl" --allow allow ui/front/keys.cpp

# --- the tools' folders -----------------------------------------------------------------
# sync/ and support/ stand on ui/toolkit and read their settings through typed readers.
mkdir -p sync support ui/common
printf '#include "databases/syncsettings.h"\n#include "ui/toolkit/seams.h"\nTSyncSettings s = ReadSyncSettings(ini);\n' \
  >sync/tool.cpp
expect pass "a tool on the toolkit and the layers below, settings through a reader" \
  bash -c "perl '$root/scripts/includeorder.pl' sync/tool.cpp && perl '$root/scripts/settingliterals.pl' sync/tool.cpp"
for breach in 'sync/above.cpp:#include "ui/common/commondlg.h"' \
  'support/other.cpp:#include "sync/syncthread.h"' 'ui/common/uses.cpp:#include "support/supportmainform.h"'; do
  file=${breach%%:*}
  printf '%s\n' "${breach#*:}" >"$file"
  expect fail "an include against the tools' place: $breach" \
    perl "$root/scripts/includeorder.pl" "$file"
done
for file in sync/literal.cpp support/literal.cpp; do
  printf 'void F(TCustomIniFile& ini) {\n  ini.ReadInteger(QStringLiteral("SyncDatabase"), Key, 3);\n}\n' \
    >"$file"
  expect fail "a literal section under ${file%%/*}/" perl "$root/scripts/settingliterals.pl" "$file"
done

# --- the layer picture ------------------------------------------------------------------
printf 'my @order = qw(lib databases app devices ui/toolkit);\n' >scripts/includeorder.pl
printf '## Layers and folders\n\n    lib  <-  databases  <-  app  <-  devices  <-  ui/toolkit  <-  programs\n' \
  >docs/architecture.md
expect pass "the picture in the check's order" perl "$root/scripts/layerpicture.pl"
printf '## Layers and folders\n\n    lib  <-  databases  <-  app  <-  ui/toolkit  <-  programs\n' \
  >docs/architecture.md
expect fail "a picture without a layer the check orders" perl "$root/scripts/layerpicture.pl"
expect pass "the project's own picture and check" \
  perl "$root/scripts/layerpicture.pl" "$root/docs/architecture.md" "$root/scripts/includeorder.pl"

# --- compiled alone ---------------------------------------------------------------------
# A file of the project with its unit's flags compiles; a copy of it without an include
# it needs does not.
probe=lib/passwordhash.cpp
expect pass "a file that includes what it uses" \
  bash "$root/scripts/compilealone" "$build_dir" "$probe"
grep -v '#include <QStringList>' "$root/$probe" >"$work/passwordhash.cpp"
expect fail "a file that leans on its unit for an include" \
  bash "$root/scripts/compilealone" "$build_dir" "$work/passwordhash.cpp=$probe"

[ "$failures" -eq 0 ]
