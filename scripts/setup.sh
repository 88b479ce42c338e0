#!/usr/bin/env bash
# Installs every Debian package Trinkora needs to build, test and run.
# Non-interactive and idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  # libraries
  qt6-base-dev libzip-dev libcurl4-openssl-dev libhpdf-dev zlib1g-dev libfontconfig-dev
  # the fast CRC-32 and Adler-32 of the PNG reader and of archive members
  libdeflate-dev
  # the streaming inflate of PNG image data and of deflated members of documents
  libisal-dev
  # the reading of PNGs of 16 bits a channel
  libpng-dev
  # the fuzz targets' second decoder of pictures (stb_image)
  libstb-dev
  # the JPEG writer that takes a large turned picture band by band (platform/imaging/jpeg_writer.h)
  libjpeg62-turbo-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the help document, made at build time from its source (groff's PDF output)
  groff
  # fonts the sheets and dialogs use (Verdana -> DejaVu Sans, chancery -> Z003)
  fonts-dejavu-core fonts-urw-base35
  # desktop integration of Assocet (.orn type, default handler) and gio, with which its tests
  # open a document as a file manager does
  shared-mime-info xdg-utils desktop-file-utils libglib2.0-bin
  # test tools: PDF inspection, a real SMTP server for the mail tests, a virtual display
  poppler-utils python3-aiosmtpd xvfb xauth
  # driving the program by hand on the virtual display: keys and clicks, the clipboard, and a
  # window manager that draws the window's caption into screenshots
  xdotool xclip twm
  # the certificates the mail tests make for their TLS server
  openssl
  # the outside references of the sheet and load benchmarks
  imagemagick zip unzip
  # a compiler cache for developers who build several trees of the project side by side
  ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
