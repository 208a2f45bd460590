#!/bin/sh
# The shared table's suite on PostgreSQL: a server of the test's own,
# made by initdb in a scratch folder and listening only on a socket there,
# run as an unprivileged user (nobody, when the test runs as root). Then
# the storage and answers (test_scores), the real program, the load, the
# kill, two processes on the one database, and the server stopped, restarted
# and made read-only under the service.
#
# usage: postgres.sh TEST_SCORES PROGRAM TESTS_DIR CORPUS_DIR NAMED_DIR SCRATCH_DIR
# Exit 77 (skipped) only when PostgreSQL's server programs are missing.
set -u
test_scores=$1 program=$2 here=$3 corpus=$4 named=$5 scratch=$6
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "skipped: PostgreSQL's server programs (initdb, pg_ctl) are not installed (apt-get install postgresql)"
    exit 77
fi
as_user() { "$@"; }
if [ "$(id -u)" = 0 ]; then
    as_user() { runuser -u nobody -- "$@"; }
fi
# The server's own folder, where nobody can write; outside the build,
# whose folders nobody may not reach.
dir=$(mktemp -d /tmp/vindle-scores-pg.XXXXXX)
# Its socket takes anyone who reaches it (trust): only this user and root can.
[ "$(id -u)" = 0 ] && chown nobody "$dir"
chmod 700 "$dir"
stop() {
    as_user "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 1' INT TERM
port=5432
if ! as_user "$bin/initdb" -D "$dir/data" -U scores --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log"
    echo "FAIL: initdb"
    exit 1
fi
if ! as_user "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $dir -p $port -c fsync=on" start >/dev/null; then
    cat "$dir/server.log"
    echo "FAIL: the server did not start"
    exit 1
fi
uri() { echo "postgresql:///$1?host=$dir&port=$port&user=scores"; }
status=0
for db in store service load fault two faults; do
    "$bin/createdb" -h "$dir" -p "$port" -U scores "$db" || { echo "FAIL: createdb $db"; exit 1; }
done
run() {
    echo "== $1"
    shift
    "$@" || status=1
}
rm -rf "$scratch" && mkdir -p "$scratch"
run "the storage and answers" env VINDLE_SCORES_POSTGRES="$(uri store)" "$test_scores" --gtest_brief=1
run "the real program" python3 "$here/service_test.py" "$program" "$corpus" "$named" "$scratch/service" "$(uri service)"
run "eight clients" python3 "$here/load_test.py" "$program" "$named" "$scratch/load" "$(uri load)"
run "killed mid-burst" python3 "$here/fault_test.py" "$program" "$named" "$scratch/fault" "$(uri fault)"
run "two processes" python3 "$here/two_processes_test.py" "$program" "$named" "$(uri two)"
run "the server failing" python3 "$here/store_faults_test.py" "$program" "$named" "$scratch/faults" "$(uri faults)" \
    "$bin" "$dir/data" "$dir" "$port"
[ $status = 0 ] || tail -n 30 "$dir/server.log"
exit $status
