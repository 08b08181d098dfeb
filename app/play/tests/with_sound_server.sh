#!/usr/bin/env bash
# Runs a test program with a sound server of its own, or with none:
#
#   with_sound_server.sh null-sink|none PROGRAM [ARGS...]
#
# null-sink starts a private PulseAudio server whose only sink is a null sink
# (nothing is heard, but playback runs at real speed) and stops it after;
# none points the program at a server that does not exist. Either way the
# machine's own sound server, if any, is never touched.
set -euo pipefail
mode=$1; shift
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime PULSE_RUNTIME_PATH=$runtime/pulse HOME=$runtime
cleanup() {
    if [ -n "${server:-}" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap cleanup EXIT
case $mode in
null-sink)
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --log-target=stderr --log-level=error \
        --load=module-native-protocol-unix --load="module-null-sink sink_name=zrv_null" &
    server=$!
    for _ in $(seq 100); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.05
    done
    pactl info >/dev/null
    export ZRV_EXPECT_SOUND=device
    ;;
none)
    export PULSE_SERVER=unix:$runtime/no-server ZRV_EXPECT_SOUND=silent
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
"$@"
