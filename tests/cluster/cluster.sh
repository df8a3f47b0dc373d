#!/usr/bin/env bash
# A cluster of octave-pserver servers on this one machine, for tests.
#
#   cluster.sh run N COMMAND [ARG...]   starts N servers, runs COMMAND as the
#                                       client, stops everything, exits with
#                                       COMMAND's status (77: cannot run here)
#   cluster.sh start STATE K            (re)starts server K of a running cluster
#   cluster.sh stop STATE K             stops server K (SIGKILL, by pid)
#
# Every server runs in its own network namespace with an address on a bridge
# that lives in a namespace of its own, in its own UTS namespace with its own
# host name (the server names its pid file after it), and in its own PID
# namespace whose first process holds it open: killing that one pid ends the
# server and every process it started. The servers run as an unprivileged
# user (the server program refuses root); the client runs as the caller in a
# namespace of its own on the same bridge. The host names resolve through a
# hosts file per namespace (ip netns exec puts it over /etc/hosts), so
# nothing of this machine's network or files is changed, and no packet leaves
# these namespaces. The servers' system user (QUILLON_CLUSTER_USER, default
# quillon-test) is created when missing and removed again on exit; a user
# that existed before the run is kept. The test network runs without TLS
# (--no-auth): this package build has no SRP data generator.
#
# COMMAND sees QUILLON_CLUSTER_HOSTS (the server names, space separated),
# QUILLON_CLUSTER_STATE (a folder that the servers can read) and
# QUILLON_CLUSTER_HARNESS (this script, for start and stop). It runs under
# timeout QUILLON_CLUSTER_TIMEOUT seconds (default 600). Everything started is
# stopped and removed on exit, also after a failure or an interrupt.
set -euo pipefail

USER_NAME=${QUILLON_CLUSTER_USER:-quillon-test}
PSERVER=${QUILLON_PSERVER:-/usr/libexec/octave-pserver}
SUBNET=10.219.0
WAIT_SECONDS=30

say() { echo "cluster: $*" >&2; }

# state_get STATE KEY: a value the run wrote into its state folder.
state_get() { cat "$1/$2"; }

# The servers' user: created here when missing, and then (only then) removed
# again by cleanup, which the marker in the state folder tells.
ensure_user() {
  id "$USER_NAME" >/dev/null 2>&1 && return
  useradd --system --no-create-home --shell /usr/sbin/nologin "$USER_NAME"
  touch "$STATE/created-user"
}

# wait_until SECONDS COMMAND...: polls COMMAND every 0.2 s; fails after SECONDS.
wait_until() {
  local limit=$1 tries
  shift
  tries=$((limit * 5))
  while ! "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.2
  done
}

listening() { ip netns exec "$1" ss -ltnH "sport = :12501" | grep -q LISTEN; }
port_gone() { ! ip -n "${1}br" link show "$2"; }
gone() { ! kill -0 "$1" 2>/dev/null; }

stop_server() {
  local state=$1 k=$2 pid
  [ -f "$state/server$k.pid" ] || return 0
  pid=$(cat "$state/server$k.pid")
  kill -9 "$pid" 2>/dev/null || true
  wait_until "$WAIT_SECONDS" gone "$pid" || say "server $k (pid $pid) did not end"
  # Only this server's pid: a restart may have written its own meanwhile.
  [ "$(cat "$state/server$k.pid" 2>/dev/null)" != "$pid" ] || rm -f "$state/server$k.pid"
}

start_server() {
  local state=$1 k=$2 tag host ns home octave
  tag=$(state_get "$state" tag)
  ns=${tag}s$k
  host=${tag}h$k
  home=$state/home$k
  octave=$(readlink -f "$(command -v octave-cli)")
  stop_server "$state" "$k"
  # A fresh namespace with the same name and address: the killed server's
  # closed connections keep its ports in TIME_WAIT in the old one.
  ip netns del "$ns" 2>/dev/null || true
  wait_until "$WAIT_SECONDS" port_gone "$tag" "p$k" || say "bridge port p$k stays"
  add_namespace "$tag" "$ns" "$SUBNET.$((10 + k))" "p$k"
  rm -f "/tmp/.octave-$host.pid"
  mkdir -p "$home"
  chown "$USER_NAME:" "$home"
  # The server puts itself in the background; the namespace's first process
  # (a sleep) stays, so that the namespace and its pid outlive that step.
  ip netns exec "$ns" unshare --uts --pid --fork --kill-child sh -c '
      hostname "$1"
      setpriv --reuid="$2" --regid="$2" --init-groups env HOME="$3" "$4" \
          --octave-binary="$5" --no-auth
      exec sleep infinity' sh "$host" "$USER_NAME" "$home" "$PSERVER" "$octave" \
      </dev/null >>"$state/server$k.log" 2>&1 &
  echo $! >"$state/server$k.pid"
  disown
  if ! wait_until "$WAIT_SECONDS" listening "$ns"; then
    say "server $k did not listen within ${WAIT_SECONDS}s"
    cat "$state/server$k.log" >&2
    return 1
  fi
}

# add_namespace TAG NS ADDRESS PORT: a namespace on the bridge. The MAC
# address follows from the IP address, so that a restarted host's peers can
# keep their neighbour entries.
add_namespace() {
  local tag=$1 ns=$2 address=$3 port=$4
  ip netns add "$ns"
  ip -n "$ns" link set lo up
  ip -n "${tag}br" link add "$port" type veth peer name eth0 netns "$ns"
  ip -n "$ns" link set eth0 address "$(printf '02:51:00:00:00:%02x' "${address##*.}")"
  ip -n "${tag}br" link set "$port" master br0 up
  ip -n "$ns" addr add "$address/24" dev eth0
  ip -n "$ns" link set eth0 up
}

cleanup() {
  local status=$? k ns
  set +e
  for k in $(seq 1 "$(state_get "$STATE" count)"); do
    stop_server "$STATE" "$k"
  done
  if [ -f "$STATE/namespaces" ]; then
    while read -r ns; do
      ip netns del "$ns" 2>/dev/null
      rm -rf "/etc/netns/$ns"
    done <"$STATE/namespaces"
  fi
  rm -f /tmp/.octave-"$(state_get "$STATE" tag)"h*.pid /tmp/octave_error-"$(state_get "$STATE" tag)"h*.{log,bak}
  rm -rf /tmp/quillon-stage-*-"$(state_get "$STATE" tag)"h* \
    /tmp/quillon-stage-*-"$(state_get "$STATE" tag)"client
  [ -f "$STATE/created-user" ] && userdel "$USER_NAME"
  [ -n "${QUILLON_CLUSTER_KEEP:-}" ] && cp -r "$STATE" /tmp/quillon-cluster-kept
  rm -rf "$STATE"
  exit "$status"
}

run_cluster() {
  local n=$1 tag k hosts="" entries ns status
  shift
  if [ "$(id -u)" -ne 0 ]; then
    say "needs root for the namespaces; skipped"
    exit 77
  fi
  for tool in ip unshare setpriv useradd ss "$PSERVER" octave-cli; do
    command -v "$tool" >/dev/null || { say "$tool is missing; skipped"; exit 77; }
  done
  tag=q$$
  STATE=$(mktemp -d /tmp/quillon-cluster.XXXXXX)
  chmod 755 "$STATE"
  echo "$tag" >"$STATE/tag"
  echo 0 >"$STATE/count"
  trap cleanup EXIT
  trap 'exit 130' INT TERM
  ensure_user

  ip netns add "${tag}br"
  echo "${tag}br" >>"$STATE/namespaces"
  ip -n "${tag}br" link add br0 type bridge
  ip -n "${tag}br" link set br0 up
  entries="127.0.0.1 localhost
$SUBNET.1 ${tag}client"
  add_namespace "$tag" "${tag}c" "$SUBNET.1" pc
  echo "${tag}c" >>"$STATE/namespaces"
  for k in $(seq 1 "$n"); do
    echo "${tag}s$k" >>"$STATE/namespaces"
    entries="$entries
$SUBNET.$((10 + k)) ${tag}h$k"
    hosts="$hosts ${tag}h$k"
  done
  while read -r ns; do
    mkdir -p "/etc/netns/$ns"
    echo "$entries" >"/etc/netns/$ns/hosts"
  done <"$STATE/namespaces"
  echo "$n" >"$STATE/count"
  for k in $(seq 1 "$n"); do
    start_server "$STATE" "$k"
  done

  status=0
  ip netns exec "${tag}c" unshare --uts env QUILLON_CLUSTER_HOSTS="${hosts# }" \
      QUILLON_CLUSTER_STATE="$STATE" QUILLON_CLUSTER_HARNESS="$(readlink -f "$0")" \
      sh -c 'hostname "$1"; shift; exec "$@"' sh "${tag}client" \
      timeout --kill-after=10 "${QUILLON_CLUSTER_TIMEOUT:-600}" "$@" </dev/null || status=$?
  [ "$status" -eq 124 ] && say "the client did not finish within ${QUILLON_CLUSTER_TIMEOUT:-600}s"
  return "$status"
}

case "${1:-}" in
  run)
    shift
    run_cluster "$@"
    ;;
  start)
    start_server "$2" "$3"
    ;;
  stop)
    stop_server "$2" "$3"
    ;;
  *)
    echo "usage: cluster.sh run N COMMAND [ARG...] | start STATE K | stop STATE K" >&2
    exit 2
    ;;
esac
