#!/usr/bin/env bash
# Checks scripts/db-server and scripts/db-load on a cluster of its own (a fresh var folder),
# so it can run beside tests that use the shared one. Needs root, as the scripts do on a
# fresh machine; exits 77 (skipped) otherwise.
set -uo pipefail

REPO=$(cd "$(dirname "$0")/../.." && pwd)
if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: needs root"
  exit 77
fi

VAR=$(mktemp -d /tmp/morvo-db-test.XXXXXX)
chmod 0755 "$VAR"
export MORVO_VAR_DIR=$VAR
export PGSERVICEFILE=$VAR/pg_service.conf
unset PGPASSWORD PGSERVICE PGHOST PGPORT PGUSER PGDATABASE PGPASSFILE
cleanup() {
  "$REPO/scripts/db-server" stop >/dev/null 2>&1
  rm -rf "$VAR"
}
trap cleanup EXIT

failures=0
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
fails() { ! "$@"; }
quiet() { "$@" >/dev/null 2>&1; }
server() { quiet "$REPO/scripts/db-server" "$@"; }
load() { quiet "$REPO/scripts/db-load" "$@"; }
ini() { sed -n "s/^$2=//p" "$VAR/$1"; }
# psql as a user; the password through the environment of this one call
sql() {
  local service=$1 user=$2 password=$3 query=$4
  PGPASSWORD=$password psql -X -A -t -q "service=$service user=$user" -c "$query" 2>/dev/null
}
matches() { [[ $1 =~ $2 ]] || { echo "  does not match $2"; return 1; }; }
# grep finds none of the words in the files (and could read them)
absent() {
  local rc=0
  grep -r -l -F "$@" || rc=$?
  ((rc == 1))
}
equals() { [[ $1 == "$2" ]] || { echo "  got '$1', want '$2'"; return 1; }; }
mode_is() { [[ $(stat -c %a "$1") == "$2" ]] || { echo "  $1: mode $(stat -c %a "$1")"; return 1; }; }

check "status before the first start says not running" fails server status
check "start creates and starts the cluster" server start
check "a second start is fine" server start
check "status says running" server status
check "no TCP address" equals "$(grep -c "^listen_addresses = ''" "$VAR/pgdata/morvo.conf")" 1
check "admin password readable by root only" mode_is "$VAR/admin-password" 600

check "load demo with demo data" load demo --demo
check "load demo again" load demo --demo
check "load the template" load morvo_template
check "load the template again" load morvo_template
check "users.ini readable by its owner only" mode_is "$VAR/users.ini" 600
check "settings.ini readable by its owner only" mode_is "$VAR/settings.ini" 600

demo_pw=$(ini users.ini MORVO_DEMO)
teste_pw=$(ini users.ini MORVO_TESTE)
role_pw=$(ini settings.ini ROLE_PASSWORD)
admin_pw=$(<"$VAR/admin-password")
check "role password has 29 capitals and digits" matches "$role_pw" '^[A-Z0-9]{29}$'
check "user passwords have no capitals" matches "$demo_pw$teste_pw" '^[a-z0-9]+$'

check "the demo user logs in" equals "$(sql demo MORVO_DEMO "$demo_pw" 'select current_user')" MORVO_DEMO
check "a wrong password is refused" fails sql demo MORVO_DEMO "x$demo_pw" 'select 1'
# A plant user in a SQL shell of their own: nothing of the system without the role's password.
enable="begin; do \$\$ begin perform morvo.habilita_papel('MORVO_USER', '$role_pw'); end \$\$;
set role \"MORVO_USER\"; commit;"
check "the role password is accepted" equals \
  "$(sql demo MORVO_DEMO "$demo_pw" "select morvo.habilita_papel('MORVO_USER', '$role_pw')")" t
check "a wrong role password is refused" equals \
  "$(sql demo MORVO_DEMO "$demo_pw" "select morvo.habilita_papel('MORVO_USER', 'X$role_pw')")" f
check "the role's hash is out of the users' reach" \
  fails sql demo MORVO_DEMO "$demo_pw" 'select count(*) from morvo_cofre.senha_papel'
for table in morvo_fis.empresa morvo_mat.integracao_api morvo.config_morvo morvo_ven.entidade; do
  check "without the role $table is refused" fails sql demo MORVO_DEMO "$demo_pw" "select count(*) from $table"
done
check "without the role the webhook credentials cannot change" \
  fails sql demo MORVO_DEMO "$demo_pw" "update morvo_mat.integracao_api set senha = 'x'"
check "without the role no routine runs" \
  fails sql demo MORVO_DEMO "$demo_pw" 'select morvo.pkg_morvo__get_no_insert()'
check "SET ROLE without the password is refused" fails sql demo MORVO_DEMO "$demo_pw" 'set role "MORVO_USER"'
check "the user is no member of the role" equals \
  "$(sql demo MORVO_DEMO "$demo_pw" "select pg_has_role('MORVO_USER', 'MEMBER')")" f
check "with the password, the role's rights" equals \
  "$(sql demo MORVO_DEMO "$demo_pw" "$enable
select count(*) from morvo_fis.empresa")" 2
check "with the password the rights query answers" equals \
  "$(sql demo MORVO_DEMO "$demo_pw" "$enable
select nvl(morvo.pkg_morvo__get_no_insert(), 0) from dual")" 0

check "nobody connects to the template" fails sql morvo_template MORVO_TESTE "$teste_pw" 'select 1'
check "a clone of the template" quiet sql postgres morvo_admin "$admin_pw" \
  'create database clone1 template morvo_template'
check "a test user works in the clone" equals \
  "$(PGPASSWORD=$teste_pw psql -X -A -t -q "service=postgres dbname=clone1 user=MORVO_TESTE" \
      -c "$enable select count(*) from morvo_fis.empresa")" 0

check "no password in the server's files" \
  absent -e "$role_pw" -e "$demo_pw" -e "$teste_pw" -e "$admin_pw" \
    "$VAR/pgdata" "$VAR/run" "$VAR/pg_service.conf"

check "stop" server stop
check "a second stop is fine" server stop
check "status says not running" fails server status
check "start again after a stop" server start
check "the demo user still logs in" equals "$(sql demo MORVO_DEMO "$demo_pw" 'select user')" MORVO_DEMO

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
