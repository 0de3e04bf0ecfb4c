#!/usr/bin/python3
"""Checks the committed pictures (the overlay's and the application icon): they are what
assets/draw_assets.py draws, and their headers and layout are what the program's loaders expect. Run with Debian's /usr/bin/python3.
Prints one line per check and ends with "assets: N passed, N failed"; exits 1 on any failure."""

import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
NAMES = ("overlay_arrow.cur", "panel.bmp", "panel_150.bmp", "panel_200.bmp", "panel_en.bmp", "panel_en_150.bmp",
         "panel_en_200.bmp", "yingxia.ico")
LANGUAGES = ("", "_en")  # the Chinese caption, the English one


def read(name, folder=None):
    with open(os.path.join(folder or ASSETS, name), "rb") as f:
        return f.read()


def check_regenerates_identically():
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, os.path.join(ASSETS, "draw_assets.py"), out], check=True)
        return [name + " differs from a fresh run of draw_assets.py"
                for name in NAMES if read(name, out) != read(name)]


def check_cursor():
    data = read("overlay_arrow.cur")
    errors = []
    if len(data) != 2238:
        return ["cursor is %d bytes, expected 2238" % len(data)]
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    w, h, colours, _, hot_x, hot_y, image_size, offset = struct.unpack_from("<BBBBHHII", data, 6)
    if (reserved, kind, count) != (0, 2, 1):
        errors.append("not a one-image cursor file: %r" % ((reserved, kind, count),))
    if (w, h, hot_x, hot_y, image_size, offset) != (32, 32, 0, 0, 2216, 22):
        errors.append("directory entry %r" % ((w, h, hot_x, hot_y, image_size, offset),))
    size, bw, bh, planes, bpp, compression = struct.unpack_from("<IiiHHI", data, 22)
    used = struct.unpack_from("<I", data, 22 + 32)[0]
    if (size, bw, bh, planes, bpp, compression) != (40, 32, 64, 1, 8, 0) or used not in (0, 256):
        errors.append("image header %r, colours used %d" % ((size, bw, bh, planes, bpp, compression), used))

    # Decode the picture (rows are stored bottom-up) and check the arrow's shape.
    xor = data[22 + 40 + 1024:][:1024]
    mask = data[22 + 40 + 2048:]
    opaque = {}
    for y in range(32):
        row = 31 - y
        for x in range(32):
            if not (mask[row * 4 + x // 8] >> (7 - x % 8)) & 1:
                opaque[(x, y)] = xor[row * 32 + x]
            elif xor[row * 32 + x] != 0:
                errors.append("transparent pixel (%d,%d) has XOR colour %d" % (x, y, xor[row * 32 + x]))
                break
    rows = sorted({y for _, y in opaque})
    widest = max(sum(1 for (_, y) in opaque if y == r) for r in rows)
    if opaque.get((0, 0)) != 0 or data[22 + 40:22 + 44] != b"\0\0\0\0":
        errors.append("tip pixel (0,0) is not opaque black")
    if rows != list(range(22)):
        errors.append("arrow covers rows %r, expected 0..21" % rows)
    if widest != 14:
        errors.append("arrow is %d pixels wide at its widest row, expected 14" % widest)
    if len(set(opaque.values()) - {0}) < 8:
        errors.append("fill has fewer than 8 colours: not a gradient")
    return errors


def check_panel():
    return [error for language in LANGUAGES for error in check_panel_in("panel%s.bmp" % language)]


def check_panel_in(name):
    data = read(name)
    errors = []
    if len(data) != 77082:
        return ["%s is %d bytes, expected 77082" % (name, len(data))]
    magic, file_size, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    if (magic, file_size, offset) != (b"BM", 77082, 54):
        errors.append("file header %r" % ((magic, file_size, offset),))
    size, w, h, planes, bpp, compression = struct.unpack_from("<IiiHHI", data, 14)
    if (size, w, h, planes, bpp, compression) != (40, 174, 147, 1, 24, 0):
        errors.append("info header %r (height must be positive: bottom-up)" % ((size, w, h, planes, bpp, compression),))

    def pixel(x, y):  # y counted from the top
        at = 54 + (146 - y) * 524 + 3 * x
        b, g, r = data[at:at + 3]
        return (r, g, b)

    expected = [("top border", (90, 0), (114, 114, 114)),
                ("left border", (0, 60), (114, 114, 114)),
                ("header top", (120, 1), (229, 237, 252)),
                ("header bottom", (120, 23), (167, 194, 246)),
                ("separator", (120, 24), (117, 153, 222)),
                ("body top", (120, 25), (143, 177, 243))]
    for what, (x, y), colour in expected:
        if pixel(x, y) != colour:
            errors.append("%s pixel (%d,%d) is %r, expected %r" % (what, x, y, pixel(x, y), colour))
    return errors


def check_icon():
    data = read("yingxia.ico")
    errors = []
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind, count) != (0, 1, 5):
        return ["not a five-image icon file: %r" % ((reserved, kind, count),)]
    images = {}
    for i in range(count):
        w, h, colours, _, planes, bpp, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        side = w or 256
        if (w, h, colours, planes, bpp) != (side % 256, side % 256, 0, 1, 32) or offset + size > len(data):
            errors.append("directory entry %d: %r" % (i, (w, h, colours, planes, bpp, size, offset)))
            continue
        images[side] = data[offset:offset + size]
    if sorted(images) != [16, 24, 32, 48, 256]:
        return errors + ["sizes %r, expected 16, 24, 32, 48 and 256" % sorted(images)]

    # Windows reads the 256 px image as PNG and the others as 32 bpp DIBs with an AND mask.
    if not images[256].startswith(b"\x89PNG\r\n\x1a\n") or struct.unpack_from(">IIBB", images[256], 16) != (256, 256, 8, 6):
        errors.append("the 256 px image is not a 256x256 RGBA PNG")
    for side in (16, 24, 32, 48):
        image = images[side]
        header = struct.unpack_from("<IiiHHI", image, 0)
        mask_row = (side + 31) // 32 * 4
        if header != (40, side, 2 * side, 1, 32, 0) or len(image) != 40 + side * side * 4 + side * mask_row:
            errors.append("%d px image header %r, %d bytes" % (side, header, len(image)))
            continue
        alpha = [image[40 + 4 * i + 3] for i in range(side * side)]      # bottom-up rows
        for i, a in enumerate(alpha):
            y, x = divmod(i, side)
            masked = (image[40 + side * side * 4 + y * mask_row + x // 8] >> (7 - x % 8)) & 1
            if masked != (a == 0):
                errors.append("%d px: AND mask and alpha disagree at (%d,%d)" % (side, x, side - 1 - y))
                break
        if side == 16:
            # Readable at 16 px: mostly solid pixels with sharp edges, and both light and dark parts.
            solid = sum(a == 255 for a in alpha)
            partial = sum(0 < a < 255 for a in alpha)
            lightness = [sum(image[40 + 4 * i:40 + 4 * i + 3]) / 3 for i in range(side * side) if alpha[i] == 255]
            if solid < 150 or partial > 12:
                errors.append("16 px: %d solid and %d half-transparent pixels" % (solid, partial))
            if max(lightness) - min(lightness) < 150:
                errors.append("16 px: lightness spans only %d" % (max(lightness) - min(lightness)))
    return errors


def bmp_pixels(data):
    """(width, height, pixel(x, y)) of a 24-bit bottom-up BMP, y counted from the top."""
    _, w, h = struct.unpack_from("<Iii", data, 14)
    stride = (w * 3 + 3) & ~3

    def pixel(x, y):
        at = 54 + (h - 1 - y) * stride + 3 * x
        b, g, r = data[at:at + 3]
        return (r, g, b)
    return w, h, pixel


def check_scaled_panels():
    """The pictures for 150 % and 200 %: big enough for the scaled panel (172 x 146 shown),
    the same bands at the scaled rows, and drawn at the finer size rather than pixels repeated."""
    errors = []
    for language in LANGUAGES:
        errors += check_scaled_panels_in(language)
    return errors


def check_scaled_panels_in(language):
    errors = []
    _, _, base = bmp_pixels(read("panel%s.bmp" % language))
    for name, scale, size in (("panel%s_150.bmp" % language, 1.5, (261, 221)),
                              ("panel%s_200.bmp" % language, 2, (348, 294))):
        data = read(name)
        stride = (size[0] * 3 + 3) & ~3
        if len(data) != 54 + stride * size[1]:
            errors.append("%s is %d bytes, expected %d" % (name, len(data), 54 + stride * size[1]))
            continue
        header = struct.unpack_from("<2sIHHIIiiHHI", data, 0)
        if header != (b"BM", len(data), 0, 0, 54, 40, size[0], size[1], 1, 24, 0):
            errors.append("%s header %r" % (name, header))
            continue
        w, h, pixel = bmp_pixels(data)
        if w < round(172 * scale) or h < round(146 * scale):
            errors.append("%s is %dx%d, smaller than the scaled panel" % (name, w, h))
        expected = [("top border", (w // 2, 0), (114, 114, 114)),
                    ("left border", (0, h // 2), (114, 114, 114)),
                    ("separator", (w // 2, int(24 * scale + scale / 2)), (117, 153, 222))]
        for what, (x, y), colour in expected:
            if pixel(x, y) != colour:
                errors.append("%s %s pixel (%d,%d) is %r, expected %r" % (name, what, x, y, pixel(x, y), colour))
        # The caption and icon in the header band: repeating the 100 % pixels would match the
        # base picture at every scaled position.
        repeated = sum(pixel(x, y) == base(int(x / scale), int(y / scale))
                       for y in range(int(4 * scale), int(20 * scale)) for x in range(int(4 * scale), int(60 * scale)))
        total = (int(20 * scale) - int(4 * scale)) * (int(60 * scale) - int(4 * scale))
        if repeated > total * 0.9:
            errors.append("%s header is the 100 %% picture with pixels repeated (%d of %d)" % (name, repeated, total))
    return errors


def check_captions_differ():
    """Each language's pictures carry its own caption: the header's caption area differs, the
    rest of the picture is the same."""
    errors = []
    for scale in ("", "_150", "_200"):
        _, h, chinese = bmp_pixels(read("panel%s.bmp" % scale))
        w, _, english = bmp_pixels(read("panel_en%s.bmp" % scale))
        header = [(x, y) for y in range(h * 24 // 147) for x in range(w)]
        body = [(x, y) for y in range(h * 26 // 147, h) for x in range(w)]
        if all(chinese(x, y) == english(x, y) for x, y in header):
            errors.append("panel%s.bmp and panel_en%s.bmp have the same caption" % (scale, scale))
        if any(chinese(x, y) != english(x, y) for x, y in body):
            errors.append("panel%s.bmp and panel_en%s.bmp differ below the header" % (scale, scale))
    return errors


def main():
    passed = failed = 0
    for check in (check_regenerates_identically, check_cursor, check_panel, check_scaled_panels, check_captions_differ,
                  check_icon):
        errors = check()
        print("%s %s" % ("FAIL" if errors else "ok  ", check.__name__))
        for e in errors:
            print("     " + e)
        passed, failed = passed + (not errors), failed + bool(errors)
    print("assets: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
