#!/bin/sh
# Runs a command inside a session bus of its own with the assistive
# technology bus started in it, as a screen reader's desktop has them: Qt's
# bridge turns accessibility on only where it finds that bus.
"${QUORVALE_ATSPI_BUS_LAUNCHER:-/usr/libexec/at-spi-bus-launcher}" --launch-immediately &
launcher=$!
"$@"
status=$?
kill "$launcher" 2>/dev/null
wait "$launcher" 2>/dev/null
exit "$status"
