#!/bin/sh
# ImageMagick doing a Standard sheet's work from a document's photos as fairly as it can, the
# yardstick of the sheet benchmarks: each slice's cell made once (as the program makes it),
# the cells side by side on all cores, each from the photo decoded reduced (a JPEG at its
# decoder's reduction, `-define jpeg:size`, then scaled and cut to the part under the square;
# a PNG is decoded whole, as ImageMagick must, and cut to that part before it is scaled), only
# that part turned, the square cut, shaped and masked and drawn at the cell's size; then the
# six pieces in parallel, each joining its four faces' cells into its four quadrants; then one
# page of the six pieces written as a PDF of JPEG quality 90.
# The processes side by side share the cores (MAGICK_THREAD_LIMIT), and each keeps its pixels
# in memory where the policy lets it (MAGICK_CONFIGURE_PATH; the caller's lifts the system's cap
# of 256 MB, past which ImageMagick pages its pixels through a file).
#
#   imagemagick_sheet.sh JOBS OUT.pdf
#
# JOBS has one line a face: piece (1-6), face (1-4), the cell's name (the same for the faces
# of one slice), file, its kind (jpeg or png), turn in degrees, decode width and height, the
# part under the square on the photo and on the decoded picture (each width, height, left,
# top), the square's side and its centre's offset from the turned part's centre, the shape
# (0-7), the cell's width and height. PDF_CODER
# (PDF unless set) names the writer: EPDF where a system policy that MAGICK_CONFIGURE_PATH
# cannot lift forbids PDF.
set -eu
jobs=$1
out=$2
coder=${PDF_CODER:-PDF}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cores=$(nproc)

# One cell into $work/<cell>.miff.
cell() {
  name=$1 file=$2 kind=$3 rot=$4 dw=$5 dh=$6 fw=$7 fh=$8 fx=$9
  shift 9
  fy=$1 rw=$2 rh=$3 rx=$4 ry=$5 side=$6 ox=$7 oy=$8 shape=$9
  shift 9
  cw=$1 ch=$2
  if [ "$kind" = jpeg ]; then
    # decoded at libjpeg's reduction, scaled, the part cut
    set -- -define "jpeg:size=${dw}x${dh}" "$file" -resize "${dw}x${dh}!" \
      -crop "${rw}x${rh}+${rx}+${ry}" +repage
  else
    # decoded whole, the part cut at its own size and scaled alone
    set -- "$file" -crop "${fw}x${fh}+${fx}+${fy}" +repage -resize "${rw}x${rh}!"
  fi
  set -- "$@" -background white -rotate "$rot" +repage \
    -gravity center -crop "${side}x${side}${ox}${oy}" +repage
  if [ "$shape" -lt 4 ]; then
    # the square and its mirror, the half beyond the diagonal masked
    set -- "$@" "(" +clone -flop ")" +append -fill white \
      -draw "polygon 0,0 $((side - 1)),0 0,$((side - 1))"
  else
    set -- "$@" -rotate 90 -gravity north -crop "${side}x$(((side + 1) / 2))+0+$((side / 2))" +repage \
      -fill white -draw "polygon 0,0 $((side / 2)),$((side / 2)) ${side},0"
  fi
  convert "$@" -resize "${cw}x${ch}!" "$work/$name.miff"
}

# One piece: its four faces' cells, then quadrants of two faces each (the lower one
# half-turned) turned into place, joined two by two.
piece() {
  p=$1
  set --
  for n in 1 2 3 4; do
    name=$(awk -v p="$p" -v n="$n" '$1 == p && $2 == n { print $3; exit }' "$jobs")
    if [ -n "$name" ]; then
      set -- "$@" "$work/$name.miff" -write "mpr:F$n" +delete
    else
      set -- "$@" -size 1x1 xc:white -write "mpr:F$n" +delete
    fi
  done
  for q in "1 3" "2 4" "1 2" "3 4"; do
    a=${q% *} b=${q#* }
    set -- "$@" "(" "mpr:F$a" "(" "mpr:F$b" -rotate 180 ")" -append -rotate 45 -gravity center \
      -crop 525x525+0+0 +repage ")"
  done
  convert "$@" "(" -clone 2 -clone 1 +append ")" "(" -clone 0 -clone 3 +append ")" \
    -delete 0-3 -append "$work/piece$p.miff"
}

# The cells, once per slice, as many side by side as there are cores.
awk '!seen[$3]++ { $1 = ""; $2 = ""; print }' "$jobs" > "$work/cells"
cells=$(wc -l < "$work/cells")
running=$(( cells < cores ? cells : cores ))
MAGICK_THREAD_LIMIT=$(( cores / (running > 0 ? running : 1) ))
export MAGICK_THREAD_LIMIT
started=0
while read -r line; do
  # shellcheck disable=SC2086
  cell $line < /dev/null &
  started=$((started + 1))
  if [ $((started % cores)) -eq 0 ]; then wait; fi
done < "$work/cells"
wait

MAGICK_THREAD_LIMIT=$(( cores / 6 > 0 ? cores / 6 : 1 ))
for p in 1 2 3 4 5 6; do piece "$p" & done
wait
unset MAGICK_THREAD_LIMIT
convert "(" "$work/piece1.miff" "$work/piece2.miff" +append ")" \
  "(" "$work/piece3.miff" "$work/piece4.miff" +append ")" \
  "(" "$work/piece5.miff" "$work/piece6.miff" +append ")" -append \
  -density 300 -quality 90 -compress jpeg "$coder:$out"
