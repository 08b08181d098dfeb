#!/bin/sh
# The browser of the real-browser sign-in test: Qt's URL launcher runs it (as
# $BROWSER) with the sign-in address, and it follows the redirects the way a
# browser would: the service's page, the app's loopback callback, the
# service's completion page.
exec curl --silent --show-error --location --max-redirs 5 --max-time 20 --output /dev/null "$1"
