#!/bin/sh
# ImageMagick doing a Standard sheet's work from a document's photos, the yardstick of the
# sheet benchmarks: each face decoded scaled (a JPEG at its decoder's reduced size; a PNG is
# decoded whole, as ImageMagick must), turned, its square cut, shaped and masked, drawn at the
# cell's size; four faces joined into the four quadrants of a piece; the six pieces made in
# parallel; then one page of the six pieces written as a PDF of JPEG quality 90.
#
#   imagemagick_sheet.sh JOBS OUT.pdf
#
# JOBS has one line a face: piece (1-6), face (1-4), file, turn in degrees, decode width and
# height, the square's side and its centre's offset from the turned canvas's centre (at the
# decode size), the shape (0-7), the cell's width and height. PDF_CODER (PDF unless set) names
# the writer: EPDF where a system policy that MAGICK_CONFIGURE_PATH cannot lift forbids PDF.
set -eu
jobs=$1
out=$2
coder=${PDF_CODER:-PDF}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The cell of one face into mpr:F<face>, as arguments for convert.
face() {
  # $1 face, then the job's fields from the file.
  n=$1 file=$2 rot=$3 dw=$4 dh=$5 side=$6 ox=$7 oy=$8 shape=$9
  shift 9
  cw=$1 ch=$2
  printf '%s\n' "(" -define "jpeg:size=${dw}x${dh}" "$file" -resize "${dw}x${dh}!" \
    -background white -rotate "$rot" +repage -gravity center \
    -crop "${side}x${side}${ox}${oy}" +repage
  if [ "$shape" -lt 4 ]; then
    # the square and its mirror, the half beyond the diagonal masked
    printf '%s\n' "(" +clone -flop ")" +append -fill white \
      -draw "polygon 0,0 $((side - 1)),0 0,$((side - 1))"
  else
    printf '%s\n' -rotate 90 -gravity north -crop "${side}x$(((side + 1) / 2))+0+$((side / 2))" +repage \
      -fill white -draw "polygon 0,0 $((side / 2)),$((side / 2)) ${side},0"
  fi
  printf '%s\n' -resize "${cw}x${ch}!" -write "mpr:F$n" +delete ")"
}

# One piece: its four faces, then quadrants of two faces each (the lower one half-turned)
# turned into place, joined two by two.
piece() {
  p=$1
  args=$work/args$p
  : > "$args"
  grep "^$p " "$jobs" | while read -r _ n rest; do
    # shellcheck disable=SC2086
    face "$n" $rest >> "$args"
  done
  for q in "1 3" "2 4" "1 2" "3 4"; do
    set -- $q
    printf '%s\n' "(" "mpr:F$1" "(" "mpr:F$2" -rotate 180 ")" -append -rotate 45 -gravity center \
      -crop 525x525+0+0 +repage ")" >> "$args"
  done
  printf '%s\n' "(" -clone 2 -clone 1 +append ")" "(" -clone 0 -clone 3 +append ")" \
    -delete 0-3 -append "$work/piece$p.miff" >> "$args"
  tr '\n' '\0' < "$args" | xargs -0 convert
}

for p in 1 2 3 4 5 6; do piece "$p" & done
wait
convert "(" "$work/piece1.miff" "$work/piece2.miff" +append ")" \
  "(" "$work/piece3.miff" "$work/piece4.miff" +append ")" \
  "(" "$work/piece5.miff" "$work/piece6.miff" +append ")" -append \
  -density 300 -quality 90 -compress jpeg "$coder:$out"
