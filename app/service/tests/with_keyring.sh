#!/bin/sh
# Runs a test program against a real gnome-keyring, unlocked, on the private
# session bus that dbus-run-session gives this script. The keyring's files
# live in a throw-away HOME.
# Usage: dbus-run-session -- sh with_keyring.sh TEST_PROGRAM [ARGUMENTS...]
set -eu
HOME=$(mktemp -d)
# The session's sockets (the keyring's, the accessibility bus's) go in a
# folder of this session: another session at the same time would take over
# the shared default one.
XDG_RUNTIME_DIR=$HOME/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export HOME XDG_RUNTIME_DIR
trap 'rm -rf "$HOME"' EXIT
# What the bus starts on demand runs with this session's folders too.
dbus-update-activation-environment HOME XDG_RUNTIME_DIR
# The first unlock creates the "login" collection with this password;
# without one the daemon asks a prompter, which needs a display.
printf 'zrv-test' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
ZRV_SECRET_SERVICE=gnome-keyring "$@"
