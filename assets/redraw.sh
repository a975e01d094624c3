#!/usr/bin/env bash
# Regenerates the PNG pictures and icons from their SVG sources.
# Run by hand after editing an SVG; the build only uses the PNGs.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"

draw() { # source width height output
    rsvg-convert --width "$2" --height "$3" --format png "$1" --output "$4"
}

draw menu.svg      400 334 menu.png
draw converter.svg 299 280 converter.png
draw icon.svg       48  48 icon-48.png
draw icon.svg      256 256 icon-256.png

file menu.png converter.png icon-48.png icon-256.png
