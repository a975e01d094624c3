#!/usr/bin/env bash
# Regenerates the PNG pictures and icons from their SVG sources.
# Run by hand after editing an SVG; the build only uses the PNGs.
# Each picture has an @2x file beside it, twice as dense: Qt draws from it on
# screens scaled above 1, and from the 1x file on the rest.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"

draw() { # source width height output
    rsvg-convert --width "$2" --height "$3" --format png "$1" --output "$4"
}

draw menu.svg      400 334 menu.png
draw menu.svg      800 668 menu@2x.png
draw converter.svg 299 280 converter.png
draw converter.svg 598 560 converter@2x.png
draw icon.svg       48  48 icon-48.png
draw icon.svg       96  96 icon-48@2x.png
draw icon.svg      256 256 icon-256.png

file menu.png menu@2x.png converter.png converter@2x.png icon-48.png icon-48@2x.png icon-256.png
