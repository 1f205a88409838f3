#!/usr/bin/python3
"""Reads a PNG with Pillow and ImageMagick (readers of their own) for the browser tests.

    png_check.py FILE RGB_OUT X,Y ...

Prints one JSON object: the mode Pillow opens it in, the bit depth and colour type of its
header (ImageMagick's identify), the palette's entries as [r, g, b], and the colour index of
each pixel named X,Y; writes the picture's RGB bytes (3 a pixel, row-major) into RGB_OUT.
"""
import json
import subprocess
import sys

from PIL import Image


def main():
    path, rgb_out, points = sys.argv[1], sys.argv[2], sys.argv[3:]
    header = subprocess.run(
        ["identify", "-format", "%[png:IHDR.bit-depth-orig] %[png:IHDR.color-type-orig]", path],
        check=True, capture_output=True, text=True).stdout.split()
    with Image.open(path) as image:
        image.load()
        palette = image.getpalette() or []
        pixels = {}
        for point in points:
            x, y = (int(v) for v in point.split(","))
            pixels[point] = image.getpixel((x, y))
        with open(rgb_out, "wb") as out:
            out.write(image.convert("RGB").tobytes())
        print(json.dumps({
            "mode": image.mode,
            "size": list(image.size),
            "bit_depth": int(header[0]),
            "colour_type": int(header[1]),
            "palette": [palette[i:i + 3] for i in range(0, len(palette), 3)],
            "pixels": pixels,
        }))


if __name__ == "__main__":
    main()
