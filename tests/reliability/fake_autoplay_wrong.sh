#!/bin/sh
# The stand-in game, reporting each change before it saves it.
exec "$FAKE_AUTOPLAY" --report-before-saving "$@"
