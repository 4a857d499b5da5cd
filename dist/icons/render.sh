#!/usr/bin/env bash
# Renders the icon's PNG sizes from the SVGs beside this script; the PNGs are committed, so a build needs no
# SVG renderer. Run it again after changing an SVG (rsvg-convert is in librsvg2-bin, which scripts/setup
# installs). 16 px has its own drawing, made on that size's pixel grid.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert --width 16 --height 16 org.croptrain.game-16.svg --output org.croptrain.game-16.png
for size in 22 24 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" org.croptrain.game.svg --output "org.croptrain.game-$size.png"
done
