#!/usr/bin/env bash
# Three computer riders on the real binary: with record 3 of vandrel.cfg at 3 and the speed at 5,
# a single-player game where player 1 never steers. Player 1 crashes, the computer riders ride on
# without it, and the round ends with a point for the last one left. The ride is the same every
# time (the riders see only the pixels, and their slips are seeded by the step and the player):
# player 4 is the one, as the same ride on the headless game shows.
source "$(dirname "$0")/lib.sh"

# The settings file, written before the first start: speed 5, A.I. level 3, three computer
# riders, the default keys.
mkdir -p "$E2E_GAME_DIR"
cfg="$E2E_GAME_DIR/vandrel.cfg"
head -c 5380 /dev/zero >"$cfg"
put_byte() { printf "\\$(printf '%03o' "$2")" | dd of="$cfg" bs=1 seek="$1" conv=notrunc status=none; }
put_byte 0 5
put_byte 128 3
put_byte 256 3
keys=(200 208 205 203 17 31 30 32 20 34 33 35 23 37 36 38)
for p in 1 2 3 4; do
  for s in 1 2 3 4; do put_byte $(( (10 * p + s - 2) * 128 )) "${keys[$(( 4 * (p - 1) + s - 1 ))]}"; done
done
e2e_start_game "$1"

# Screen rectangles (x y w h): the arena, and the side panel's name and score labels of player p.
ARENA="5 35 645 560"
name_label() { echo "659 $((36 + 120 * ($1 - 1))) 65 18"; }
score_label() { echo "729 $((36 + 120 * ($1 - 1))) 59 18"; }
# A digest of a rectangle of the last screenshot.
digest() { convert "$E2E_SHOT" -crop "$3x$4+$1+$2" +repage rgb:- | md5sum | cut -c1-32; }
colour_count() { count_colour $1 "$2"; }
prompt_up() { [ "$(pixel 175 280)" = 008080 ]; }

wait_for_pixel $((171 + 24)) $((199 + 30)) 00FF00   # the start menu
declare -A name_before score_before
for p in 1 2 3 4; do
  name_before[$p]=$(digest $(name_label $p))
  score_before[$p]=$(digest $(score_label $p))
done

# "Start SinglePlayer Game": the prompt, and players 2 to 4 are named as computer riders, each in
# its own colour.
click $((171 + 152)) $((199 + 40))
wait_for_pixel 175 280 008080
shot
[ "$(digest $(name_label 1))" = "${name_before[1]}" ] || e2e_fail "player 1's name changed"
colours=(00FF00 FF8080 8080FF FFFF80)
for p in 2 3 4; do
  [ "$(digest $(name_label $p))" != "${name_before[$p]}" ] || e2e_fail "player $p is not named a computer rider"
  [ "$(colour_count "$(name_label $p)" "${colours[$((p - 1))]}")" -gt 10 ] ||
    e2e_fail "player $p's name is not in its colour"
done

# The pads: the colours on the arena before anyone rides.
riders_count() {
  echo $(( $(colour_count "$ARENA" FF8080) + $(colour_count "$ARENA" 8080FF) +
           $(colour_count "$ARENA" FFFF80) ))
}
green_pad=$(colour_count "$ARENA" 00FF00)
riders_pads=$(riders_count)

# Space: five seconds of countdown, then the round. Player 1 rides straight on, never steering.
key space
wait_for_pixel_not 175 280 008080

# Player 1 has crashed once its green trail stops growing (screenshots are a tenth of a second or
# more apart, twenty pixels at 5 ms a step).
green_now() { shot && colour_count "$ARENA" 00FF00; }
last=$(green_now)
still=0
deadline=$(( $(date +%s) + E2E_TIMEOUT ))
while [ "$still" -lt 3 ]; do
  [ "$(date +%s)" -ge "$deadline" ] && e2e_fail "player 1's trail never stopped"
  now=$(green_now)
  if [ "$now" -gt "$last" ]; then still=0; else still=$((still + 1)); fi
  last=$now
done
e2e_log "player 1 has crashed: $last green pixels"

# The round ends: two seconds later the prompt is back. The riders rode on long after player 1's
# crash: when it crashed, their trails together were three times as long as its own; at the end
# they are more than five times as long (in this ride the last crash is at step 2318, player 1's
# at step 593).
E2E_TIMEOUT=180 wait_for_pixel 175 280 008080
shot
green_trail=$(( $(colour_count "$ARENA" 00FF00) - green_pad ))
riders_trail=$(( $(riders_count) - riders_pads ))
e2e_log "trail pixels: player 1 $green_trail, the computer riders $riders_trail"
[ "$riders_trail" -gt $((5 * green_trail)) ] || e2e_fail "the computer riders did not ride on"
for p in 1 2 3; do
  [ "$(digest $(score_label $p))" = "${score_before[$p]}" ] || e2e_fail "player $p's score changed"
done
[ "$(digest $(score_label 4))" != "${score_before[4]}" ] || e2e_fail "player 4, the last one left, did not score"
e2e_log "player 4 scored"
grep -q "settings file" "$E2E_WORK/game.log" && e2e_fail "the settings were not read: $(cat "$E2E_WORK/game.log")"
e2e_log "computer riders ok"
