#!/bin/sh
# Builds docs/contact-sheet.png from shots of the real game: the tour scripts in tools/tour/
# and the level scenarios in tests/scenarios/ are played through the headless driver, and
# the shots listed in TILES below are laid out on a labelled grid (ImageMagick montage).
#   tools/contact-sheet.sh [BUILD_DIR]   (default: build; the game must be built there)
# A run that stops early keeps the shots it took; a missing shot is reported and its tile
# left out, so the sheet still shows every screen that can be reached. With
# CONTACT_SHEET_RUNS=DIR the runs (shots, traces, logs) are kept in DIR.
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=$(cd "${1:-build}" && pwd)
GAME="$BUILD/moxelund"
[ -x "$GAME" ] || { echo "contact-sheet: no game at $GAME (build it first)" >&2; exit 1; }
command -v montage >/dev/null || { echo "contact-sheet: ImageMagick's montage is needed" >&2; exit 1; }
if [ -n "$CONTACT_SHEET_RUNS" ]; then
  mkdir -p "$CONTACT_SHEET_RUNS" && OUT=$(cd "$CONTACT_SHEET_RUNS" && pwd)
else
  OUT=$(mktemp -d)
  trap 'rm -rf "$OUT"' EXIT
fi

# play RUN SCRIPT: plays SCRIPT in its own folder $OUT/RUN (shots, trace, settings, log).
play() {
  mkdir -p "$OUT/$1"
  if ! (cd "$OUT/$1" && "$GAME" --headless --seed 1 --script "$2" --trace trace.jsonl \
        --writable data >log.txt 2>&1); then
    echo "contact-sheet: run '$1' stopped early: $(grep -h '"ev":"error"' "$OUT/$1/trace.jsonl" \
      | tail -1)$(tail -1 "$OUT/$1/log.txt")" >&2
  fi
}

# The start of each level (loading screen, then the level): button on the map, class.
LEVELS="1 Button_0 GamePlaySceneSecond
2 Button_1 GamePlaySceneFirst
3 Button_2 GamePlaySceneThird
4 Button_3 GamePlaySceneSixth
5 Button_4 GamePlaySceneSeventh
6 Button_5 GamePlaySceneMakeUp
7 Button_6 GamePlaySceneDressUp
8 Button_7 GamePlaySceneEight
9 Button_8 GamePlaySceneNinth
10 Button_9 GamePlaySceneTenth"

play shell "$ROOT/tools/tour/shell.txt" &
while read -r n button class; do
  sed -e "s/@BUTTON@/$button/" -e "s/@CLASS@/$class/" tools/tour/level-start.txt >"$OUT/start$n.txt"
  play "start$n" "$OUT/start$n.txt" &
done <<EOF
$LEVELS
EOF
for s in level1 office finding spa hair makeup dressup car restaurant beach; do
  [ -f "tests/scenarios/$s.txt" ] && play "$s" "$ROOT/tests/scenarios/$s.txt" &
done
wait

# RUN/SHOT|LABEL, in sheet order.
TILES="shell/splash.png|Splash
shell/menu-title.png|Main menu: title
shell/menu-walking.png|Main menu: walking
shell/menu-couple.png|Main menu: the couple
shell/menu-end.png|Main menu: end pose
shell/menu-privacy.png|Main menu: privacy dialog
shell/menu-exit.png|Main menu: exit dialog (back)
shell/selection.png|Level selection
shell/loading.png|Loading screen
shell/level-exit.png|Level: exit dialog (back)
start1/intro.png|1 waking up: start
level1/level1-pieces.png|1 waking up: breakfast
level1/level1-popup.png|1 waking up: level complete
start2/intro.png|2 office: start
office/office-boy.png|2 office: the boy at the door
office/office-popup.png|2 office: level complete
start3/intro.png|3 finding items: start
finding/finding-girl.png|3 finding items: the girl's visit
finding/finding-popup.png|3 finding items: level complete
start4/intro.png|4 spa: start
spa/spa-gel-halfway.png|4 spa: face mask
spa/spa-popup.png|4 spa: level complete
start5/intro.png|5 hair style: start
hair/hair-shower.png|5 hair style: shower
hair/hair-popup.png|5 hair style: level complete
start6/intro.png|6 make-up: start
makeup/makeup-blush-page1.png|6 make-up: item grid
makeup/makeup-photo.png|6 make-up: photo
start7/intro.png|7 dress-up: start
dressup/dressup-shoes-page3.png|7 dress-up: item grid
dressup/dressup-photo.png|7 dress-up: photo
start8/intro.png|8 car: start
car/car-shower.png|8 car: shower
car/car-popup.png|8 car: level complete
start9/intro.png|9 restaurant: start
restaurant/restaurant-oven.png|9 restaurant: oven
restaurant/restaurant-popup.png|9 restaurant: level complete
start10/intro.png|10 beach: start
beach/beach-necklace.png|10 beach: necklace
beach/beach-end.png|10 beach: the end
beach/beach-photo.png|Photo result"

mkdir -p "$OUT/tiles"
i=0
while IFS='|' read -r shot label; do
  i=$((i + 1))
  if [ -f "$OUT/$shot" ]; then
    # montage's %l is the image's label property, set here as the tile's caption.
    convert "$OUT/$shot" -set label "$label" "$OUT/tiles/$(printf %02d "$i").png"
  else
    echo "contact-sheet: no shot $shot ($label)" >&2
  fi
done <<EOF
$TILES
EOF

mkdir -p docs
# 8 bits a channel (montage would write 16); a palette would shift the placeholder colours.
montage -font DejaVu-Sans -pointsize 18 -geometry 480x320+6+6 -tile 4x -background '#333' \
  -fill white "$OUT"/tiles/*.png -depth 8 docs/contact-sheet.png
echo "wrote docs/contact-sheet.png ($(ls "$OUT"/tiles | wc -l) screens)"
