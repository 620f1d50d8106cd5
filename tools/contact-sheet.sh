#!/bin/sh
# Builds docs/contact-sheet.png: every screen of the placeholder set drawn by
# mox_scenepreview in a pose the game shows, on a labelled grid (ImageMagick montage).
#   tools/contact-sheet.sh [BUILD_DIR]   (default: build)
set -e
cd "$(dirname "$0")/.."
BUILD=${1:-build}
PREVIEW="$BUILD/tools/mox_scenepreview --assets $BUILD/assets"
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
FRAME="--sprite home.png@763,37 --sprite next_btn.png@839,37 --sprite soundOn.png@915,37"

shot() { name=$1; shift; $PREVIEW --out "$OUT/$name.png" "$@"; }

shot 01-splash --scene splashLandVostrel.csb --frame 160
shot 02-main-menu --scene main.csb --frame 120 --sprite soundOn.png@920,28 \
  --run girlWalking=girlSkeleton.csb:walkAnim --run boyWalking=mainBoySkeleton.csb:walking \
  --run title=title.csb:anim1 --run playBtn=playBtn.csb:anim1 --run moreGames=moreGames.csb:anim1
shot 03-main-menu-couple --scene main.csb --frame 190 --seconds 2 --sprite soundOn.png@920,28 \
  --hide girlWalking --hide boyWalking --show girlBoyLoveAnim --run girlBoyLoveAnim=mainSkeleton.csb:showFlower
shot 04-main-menu-end --scene main.csb --frame 190 --seconds 1 --sprite soundOn.png@920,28 \
  --hide girlWalking --hide boyWalking --show girlBoyLoveAnim --hide girlBoyLoveAnim/boyMainBone \
  --place girlBoyLoveAnim=200.92,263.61,0.22 --show boyFront --place boyFront=814.3,288.33,0.22 \
  --run boyFront=boySkeleton.csb:smell
shot 05-selection --scene selection.csb --frame 80 --show bg/hand2 \
  --sprite home.png@580,48 --sprite soundOn.png@690,48
shot 06-level1-intro --scene gamePlayScene2.csb --frame 0 $FRAME --place popup=256.87,301.5,1 \
  --run popup=popUp.csb:anim --show popup/text1 --show handP
shot 07-level1-brush --scene gamePlayScene2.csb --play btn0Anim --seconds 0.3 $FRAME \
  --hide girlSleeping --hide eyeClose --show girl1 --place girl1=490,299,0.28 --run girl1=girlSkeleton.csb:penAnim
shot 08-level1-breakfast --scene gamePlayScene2.csb --frame 500 $FRAME \
  --hide girlSleeping --hide eyeClose --show girl1 --place girl1=490,299,0.28 \
  --run part2=2ndSceneJamAndBread.csb --show part2/piece1 --show part2/shadow1
shot 09-level1-card --scene gamePlayScene2.csb --frame 690 $FRAME --hide plate \
  --hide girlSleeping --hide eyeClose --show girl1 --place girl1=490,299,0.28 --run part3=2ndSceneStump.csb:stumpAnim
shot 10-level-complete --scene levelUpMenu.csb --frame 210 --sprite home.png@763,37
shot 11-loading --scene none --sprite Adloading/bg.png@480,320 --sprite Adloading/textBg.png@480,403 \
  --sprite Adloading/pub.png@480,500 --sprite Adloading/title.png@480,390 \
  --sprite Adloading/strip.png@480,102 --sprite Adloading/bar.png@480,102
shot 12-exit --scene exitMenu.csb --frame 30
shot 13-exit-wide --scene exitMenuLand.csb --frame 30
shot 14-privacy --scene mainAd.csb --frame 110 --show modal/link

mkdir -p docs
montage -label '%t' -font DejaVu-Sans -pointsize 18 -geometry 480x320+6+6 -tile 3x \
  -background '#333' -fill white "$OUT"/*.png docs/contact-sheet.png
echo "wrote docs/contact-sheet.png"
