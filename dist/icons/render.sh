#!/usr/bin/env bash
# Renders the icon's PNG sizes from the SVG beside this script; the PNGs are committed, so a build needs no
# SVG renderer. Run it again after changing the SVG (rsvg-convert is in librsvg2-bin, which scripts/setup
# installs).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256 512; do
  rsvg-convert --width "$size" --height "$size" org.croptrain.game.svg --output "org.croptrain.game-$size.png"
done
