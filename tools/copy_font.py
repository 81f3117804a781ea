#!/usr/bin/env python3
"""Copies the game's font into the content: DejaVu Sans from Debian's fonts-dejavu-core package
(scripts/setup.sh installs it), with the package's copyright and licence text beside it, so that
every build (the desktop's, the web page's) draws text with the same font from assets/Fonts.
Standard library only; run from anywhere:
    python3 tools/copy_font.py
"""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FONTS = os.path.join(HERE, "..", "assets", "Fonts")
SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"


def main():
    for path in (SOURCE, LICENCE):
        if not os.path.isfile(path):
            sys.exit(f"copy_font: {path} is missing (apt-get install fonts-dejavu-core)")
    os.makedirs(FONTS, exist_ok=True)
    shutil.copyfile(SOURCE, os.path.join(FONTS, "DejaVuSans.ttf"))
    with open(LICENCE, encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(FONTS, "DejaVuSans-LICENSE.txt"), "w", encoding="utf-8") as f:
        f.write("DejaVuSans.ttf is DejaVu Sans as Debian's fonts-dejavu-core package ships it, unchanged.\n"
                "The package's copyright file follows.\n\n" + text)
    print("copy_font: assets/Fonts/DejaVuSans.ttf and its licence written")


if __name__ == "__main__":
    main()
