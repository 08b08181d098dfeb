#!/bin/sh
# Runs the Secret Service tests against a real gnome-keyring, unlocked, on the
# private session bus that dbus-run-session gives this script. The keyring's
# files live in a throw-away HOME.
# Usage: dbus-run-session -- sh with_keyring.sh TEST_PROGRAM
set -eu
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT
# The first unlock creates the "login" collection with this password;
# without one the daemon asks a prompter, which needs a display.
printf 'zrv-test' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
ZRV_SECRET_SERVICE=gnome-keyring "$1" --gtest_filter='SecretServiceTest.*'
