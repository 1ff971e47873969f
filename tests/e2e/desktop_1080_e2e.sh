#!/usr/bin/env bash
# At 1920 x 1080 the game fills the screen's height, scaled 1.8 times, sharp and even.
export E2E_SCREEN=1920x1080x24
source "$(dirname "$0")/fill_screen.sh"
