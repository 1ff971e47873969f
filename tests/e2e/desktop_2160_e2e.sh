#!/usr/bin/env bash
# At 3840 x 2160 the game fills the screen's height, scaled 3.6 times, sharp and even.
export E2E_SCREEN=3840x2160x24
source "$(dirname "$0")/fill_screen.sh"
