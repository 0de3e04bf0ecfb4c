#!/usr/bin/python3
"""Draws the program's pictures and writes them byte for byte:

  overlay_arrow.cur  the overlay's arrow pointer (32x32, 8 bpp, hot spot at the tip)
  panel.bmp          the info panel's background (174x147, 24 bpp, bottom-up)
  panel_150.bmp      the same picture drawn for 150 % display scale (261x221)
  panel_200.bmp      and for 200 % (348x294)
  panel_en*.bmp      the three again with the English caption
  yingxia.ico        the application icon (16, 24, 32, 48 px as 32 bpp DIBs, 256 px as PNG)

Regenerate after changing this script (Debian's python3 with python3-pil and fonts-wqy-microhei):

  /usr/bin/python3 assets/draw_assets.py            # writes next to this script
  /usr/bin/python3 assets/draw_assets.py OUT_DIR    # writes into OUT_DIR

and commit the files, so that building the program needs no Python. The output is deterministic;
tests/assets/check_assets.py checks that the committed files are what this script draws.

File headers (and the icon's PNG, with zlib) are packed here by hand rather than by PIL's writers:
the program and its resource script rely on exact layouts and sizes. PIL is used only to rasterise
the caption text, which is the language table's (text/UiText.cpp, row PanelCaption), like every
text the program shows.
"""

import colorsys
import math
import os
import struct
import sys
import zlib

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "scripts"))
import ui_texts  # noqa: E402

# ---------------------------------------------------------------------------------------------
# Arrow pointer
# ---------------------------------------------------------------------------------------------

CURSOR_SIZE = 32

# The arrow, tip at (0, 0). B = black outline, F = gradient fill, anything else transparent.
ARROW = [
    "B",
    "BB",
    "BFB",
    "BFFB",
    "BFFFB",
    "BFFFFB",
    "BFFFFFB",
    "BFFFFFFB",
    "BFFFFFFFB",
    "BFFFFFFFFB",
    "BFFFFFFFFFB",
    "BFFFFFFFFFFB",
    "BFFFFFFFFFFFB",
    "BFFFFFFFBBBBBB",
    "BFFFFBFFB",
    "BFFFBBFFB",
    "BFFB  BFFB",
    "BFB   BFFB",
    "BB     BFFB",
    "B      BFFB",
    "        BFFB",
    "         BB",
]

# Palette: index 0 is black (the outline, and XOR 0 under a set AND bit leaves the screen as is);
# the fill colours follow from index 1.
FILL_SHADES = 64


def arrow_axis(x, y):
    # Position along the arrow's main axis, which leans to the right of straight down.
    return 0.35 * x + 0.94 * y


def arrow_fill_index(x, y):
    """Palette index of a fill pixel: a rainbow running from the tip down to the tail."""
    fill = [(fx, fy) for fy, line in enumerate(ARROW) for fx, c in enumerate(line) if c == "F"]
    first = min(arrow_axis(fx, fy) for fx, fy in fill)
    last = max(arrow_axis(fx, fy) for fx, fy in fill)
    along = (arrow_axis(x, y) - first) / (last - first)
    return 1 + min(FILL_SHADES - 1, int(along * FILL_SHADES))


def arrow_palette():
    palette = [(0, 0, 0)] * 256
    for i in range(FILL_SHADES):
        hue = 0.83 * i / (FILL_SHADES - 1)  # red through yellow, green, blue to violet
        r, g, b = colorsys.hsv_to_rgb(hue, 0.85, 1.0)
        palette[1 + i] = (round(r * 255), round(g * 255), round(b * 255))
    return palette


def arrow_cursor_bytes():
    size = CURSOR_SIZE
    xor_rows = [[0] * size for _ in range(size)]
    and_rows = [[1] * size for _ in range(size)]
    for y, line in enumerate(ARROW):
        for x, c in enumerate(line):
            if c == "B":
                xor_rows[y][x] = 0
                and_rows[y][x] = 0
            elif c == "F":
                xor_rows[y][x] = arrow_fill_index(x, y)
                and_rows[y][x] = 0

    xor_bytes = b"".join(bytes(xor_rows[y]) for y in reversed(range(size)))
    and_bytes = b""
    for y in reversed(range(size)):
        row = and_rows[y]
        and_bytes += bytes(sum(row[x + k] << (7 - k) for k in range(8)) for x in range(0, size, 8))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in arrow_palette())

    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 8, 0,
                         len(xor_bytes) + len(and_bytes), 0, 0, 256, 0)
    image = header + palette + xor_bytes + and_bytes
    # ICONDIR (type 2 = cursor, one image), then its entry: for cursors the planes and
    # bit-count fields hold the hot spot, here the arrow's tip.
    icondir = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 0, 0, len(image), 6 + 16)
    return icondir + entry + image


# ---------------------------------------------------------------------------------------------
# Info panel picture
# ---------------------------------------------------------------------------------------------

PANEL_W, PANEL_H = 174, 147
BORDER = (114, 114, 114)
HEADER_TOP, HEADER_BOTTOM = (229, 237, 252), (167, 194, 246)   # rows 1..23
SEPARATOR = (117, 153, 222)                                     # row 24
BODY_TOP, BODY_BOTTOM = (143, 177, 243), (68, 118, 225)         # rows 25..145
CAPTION_COLOUR = (22, 54, 128)
CAPTION_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
CAPTION_SIZE = 13

SUBSAMPLES = 4  # per axis, for the anti-aliased icon and wave


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return tuple(lerp(a, b, t) for a, b in zip(c0, c1))


def coverage(inside, px, py):
    """Share of pixel (px, py) for which inside(x, y) holds, sampled on a regular grid."""
    hits = 0
    for j in range(SUBSAMPLES):
        for i in range(SUBSAMPLES):
            if inside(px + (i + 0.5) / SUBSAMPLES, py + (j + 0.5) / SUBSAMPLES):
                hits += 1
    return hits / (SUBSAMPLES * SUBSAMPLES)


def design(v, scale):
    """A pixel of the scaled picture in the 100 % picture's coordinates: its centre, mapped
    back. At 100 % this is the pixel itself."""
    return (v + 0.5) / scale - 0.5


def paint_backgrounds(px, scale):
    height, width = len(px), len(px[0])
    border = max(1, round(scale))
    for Y in range(height):
        y = design(Y, scale)
        if Y < border or Y >= height - border:
            row = BORDER
        elif y < 23.5:
            row = mix(HEADER_TOP, HEADER_BOTTOM, min(1, max(0, (y - 1) / 22)))
        elif y < 24.5:
            row = SEPARATOR
        else:
            row = mix(BODY_TOP, BODY_BOTTOM, min(1, max(0, (y - 25) / (PANEL_H - 2 - 25))))
        for x in range(width):
            px[Y][x] = row
    for Y in range(height):
        for b in range(border):
            px[Y][b] = BORDER
            px[Y][width - 1 - b] = BORDER


def wave_curves(x):
    """Top and bottom edge of the pale band at column x: a swell rising to the right.
    It stays below row 130 under the last instruction line (x < 140) and peaks past it."""
    t = x / (PANEL_W - 1)
    top = 143 - 21 * t ** 1.8 + 1.5 * math.sin(t * math.pi * 1.3)
    bottom = 152 - 12 * t ** 1.4
    return top, bottom


def paint_wave(px, scale):
    # A soft lighter band along the bottom: white at low strength, fading out at its top edge
    # and towards the panel's lower border, so white text above it stays readable.
    height, width = len(px), len(px[0])
    border = max(1, round(scale))
    for y in range(int(25 * scale), height - border):
        for x in range(border, width - border):
            strength = 0.0
            for j in range(SUBSAMPLES):
                sy = (y + (j + 0.5) / SUBSAMPLES) / scale
                for i in range(SUBSAMPLES):
                    sx = (x + (i + 0.5) / SUBSAMPLES) / scale
                    top, bottom = wave_curves(sx)
                    if top <= sy <= bottom:
                        depth = (sy - top) / (bottom - top)
                        # bright just under the crest, settling to a faint glow below
                        strength += 0.28 * (1 - depth) ** 1.5 + 0.06
            strength /= SUBSAMPLES * SUBSAMPLES
            if strength > 0:
                px[y][x] = mix(px[y][x], (255, 255, 255), strength)


def paint_icon(px, left, top, scale):
    """A small framed landscape picture, 16x14 at 100 %: sky, a sun and a green hill."""
    w, h = 16, 14
    frame_dark = (70, 92, 132)
    mat = (250, 250, 250)
    for Y in range(round(top * scale), round((top + h) * scale)):
        for X in range(round(left * scale), round((left + w) * scale)):
            x, y = int((X + 0.5) / scale) - left, int((Y + 0.5) / scale) - top
            if x in (0, w - 1) or y in (0, h - 1):
                px[Y][X] = frame_dark
            elif x in (1, w - 2) or y in (1, h - 2):
                px[Y][X] = mat
            else:
                # inner scene spans x 2..13, y 2..11
                sky = mix((120, 178, 240), (205, 230, 252), min(1, max(0, (design(Y, scale) - top - 2) / 9)))
                colour = sky

                def sun(sx, sy):
                    return (sx - (left + 10.5)) ** 2 + (sy - (top + 5.0)) ** 2 <= 2.3 ** 2
                a = coverage(lambda sx, sy: sun(sx / scale, sy / scale), X, Y)
                colour = mix(colour, (255, 205, 40), a)

                def far_hill(sx, sy):
                    u = sx - left
                    return sy - top >= 8.6 - 2.2 * math.cos((u - 4.0) / 4.2)

                def near_hill(sx, sy):
                    u = sx - left
                    return sy - top >= 9.8 - 2.4 * math.cos((u - 11.0) / 3.6)
                colour = mix(colour, (118, 176, 72), coverage(lambda sx, sy: far_hill(sx / scale, sy / scale), X, Y))
                colour = mix(colour, (56, 140, 48), coverage(lambda sx, sy: near_hill(sx / scale, sy / scale), X, Y))
                px[Y][X] = colour


def paint_caption(px, caption, left, top, scale):
    # One font only, no fallback: another face would silently change the committed bytes.
    if not os.path.exists(CAPTION_FONT):
        sys.exit("draw_assets: " + CAPTION_FONT + " is missing (install fonts-wqy-microhei)")
    font = ImageFont.truetype(CAPTION_FONT, round(CAPTION_SIZE * scale), index=0)
    left, top = round(left * scale), round(top * scale)
    mask = Image.new("L", (round(100 * scale), round(20 * scale)), 0)
    ImageDraw.Draw(mask).text((0, 0), caption, fill=255, font=font)
    box = mask.getbbox()
    glyphs = mask.crop(box)
    gw, gh = glyphs.size
    for y in range(gh):
        for x in range(gw):
            a = glyphs.getpixel((x, y)) / 255
            if a > 0:
                X, Y = left + x, top + y
                px[Y][X] = mix(px[Y][X], CAPTION_COLOUR, a)
    return gw, gh


def panel_size(scale):
    return int(PANEL_W * scale + 0.5), int(PANEL_H * scale + 0.5)


def panel_bmp_bytes(caption, scale=1):
    """The panel picture drawn afresh for a display scale (1, 1.5, 2), not stretched: borders
    and lines stay sharp, gradients, icon, wave and caption are drawn at the finer size."""
    width, height = panel_size(scale)
    px = [[(0, 0, 0)] * width for _ in range(height)]
    paint_backgrounds(px, scale)
    paint_wave(px, scale)
    paint_icon(px, 5, 5, scale)       # rows 5..18: centred in the header band
    paint_caption(px, caption, 26, 6, scale)   # glyphs 13 px tall, centred beside the icon

    row_size = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in reversed(range(height)):   # bottom-up
        row = bytearray()
        for (r, g, b) in px[y]:
            row += bytes((round(b), round(g), round(r)))
        row += bytes(row_size - len(row))
        pixels += row

    offset = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    # 2835 pixels per metre = 72 dpi
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels),
                              2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)

# ---------------------------------------------------------------------------------------------
# Application icon
# ---------------------------------------------------------------------------------------------

ICON_SIZES = (16, 24, 32, 48, 256)

# The design on a 16-unit grid: a framed picture standing in an open box (the name's 匣).
# Edges are snapped to whole pixels at every size, so the small sizes stay sharp.
BOX_INSIDE = (26, 44, 96)
BOX_TOP, BOX_BOTTOM = (72, 128, 230), (30, 62, 150)
BOX_RIM = (160, 192, 248)
BOX_LABEL = (196, 216, 252)
PHOTO_EDGE = (40, 56, 96)
PHOTO_MAT = (250, 250, 250)
SKY_TOP, SKY_BOTTOM = (96, 160, 236), (196, 226, 252)
SUN = (255, 196, 32)
HILL_FAR, HILL_NEAR = (120, 184, 72), (48, 136, 52)


def snap(units, size):
    return int(units * size / 16 + 0.5)


def rounded_rect(left, top, right, bottom, radius):
    """inside(x, y) for a rectangle with rounded corners, edges in pixels."""
    def inside(x, y):
        if not (left <= x < right and top <= y < bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def paint_over(px, inside, colour_at):
    """Composites colour_at(x, y) over px wherever inside covers a pixel, anti-aliased."""
    size = len(px)
    for y in range(size):
        for x in range(size):
            a = coverage(inside, x, y)
            if a > 0:
                r, g, b, under = px[y][x]
                c = colour_at(x, y)
                out = a + under * (1 - a)
                px[y][x] = tuple((v * a + u * under * (1 - a)) / out for u, v in zip((r, g, b), c)) + (out,)


def draw_icon(size):
    """RGBA rows (floats, alpha 0..1) of the icon at one size."""
    px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def s(units):
        return snap(units, size)

    line = max(1, round(size / 32))

    # The box's dark inside, seen above its front and beside the picture.
    box_l, box_r = s(1), s(15)
    paint_over(px, rounded_rect(box_l, s(7.5), box_r, s(10), size / 40), lambda x, y: BOX_INSIDE)

    # The picture: a dark edge, a white mat from 24 px up, and a landscape.
    pl, pt, pr, pb = s(3), s(1), s(13), s(11)
    paint_over(px, rounded_rect(pl, pt, pr, pb, size / 64), lambda x, y: PHOTO_EDGE)
    mat = 0 if size < 24 else max(1, round(size / 28))
    paint_over(px, rounded_rect(pl + line, pt + line, pr - line, pb - line, 0), lambda x, y: PHOTO_MAT)
    sl, st, sr, sb = pl + line + mat, pt + line + mat, pr - line - mat, pb - line - mat
    paint_over(px, rounded_rect(sl, st, sr, sb, 0),
               lambda x, y: mix(SKY_TOP, SKY_BOTTOM, (y - st) / max(1, s(9) - st)))
    scene = rounded_rect(sl, st, sr, sb, 0)
    k = size / 16
    sun = (s(10) + 0.0, pt + line + mat + 1.9 * k, 1.45 * k)
    paint_over(px, lambda x, y: scene(x, y) and (x - sun[0]) ** 2 + (y - sun[1]) ** 2 <= sun[2] ** 2,
               lambda x, y: SUN)
    paint_over(px, lambda x, y: scene(x, y) and y >= (6.2 - 1.3 * math.cos((x / k - 6.0) / 2.2)) * k,
               lambda x, y: HILL_FAR)
    paint_over(px, lambda x, y: scene(x, y) and y >= (7.4 - 1.2 * math.cos((x / k - 11.5) / 2.0)) * k,
               lambda x, y: HILL_NEAR)

    # The box's front, in front of the picture's lower part, with a light rim and a label.
    front_t, front_b = s(9), s(15)
    paint_over(px, rounded_rect(box_l, front_t, box_r, front_b, size / 20),
               lambda x, y: mix(BOX_TOP, BOX_BOTTOM, (y - front_t) / max(1, front_b - front_t - 1)))
    paint_over(px, rounded_rect(box_l, front_t, box_r, front_t + line, 0), lambda x, y: BOX_RIM)
    paint_over(px, rounded_rect(s(6), s(11.5), s(10), s(11.5) + max(1, round(size / 14)), size / 40),
               lambda x, y: BOX_LABEL)
    return px


def icon_image_bytes(size):
    """One icon image: a 32 bpp DIB with its AND mask, or a PNG at 256 px as Windows expects."""
    px = draw_icon(size)
    rgba = [[(round(r), round(g), round(b), round(a * 255)) for (r, g, b, a) in row] for row in px]
    if size == 256:
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rgba)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    xor = b"".join(bytes((b, g, r, a)) for y in reversed(range(size)) for (r, g, b, a) in rgba[y])
    mask_row = ((size + 31) // 32) * 4
    mask = b""
    for y in reversed(range(size)):
        bits = [1 if rgba[y][x][3] == 0 else 0 for x in range(size)] + [0] * (mask_row * 8 - size)
        mask += bytes(sum(bits[i + k] << (7 - k) for k in range(8)) for i in range(0, len(bits), 8))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def icon_bytes():
    images = [icon_image_bytes(size) for size in ICON_SIZES]
    offset = 6 + 16 * len(images)
    out = struct.pack("<HHH", 0, 1, len(images))
    for size, image in zip(ICON_SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else HERE
    os.makedirs(out_dir, exist_ok=True)
    chinese, english = ui_texts.table(os.path.dirname(HERE))["PanelCaption"]
    pictures = [("overlay_arrow.cur", arrow_cursor_bytes()), ("yingxia.ico", icon_bytes())]
    for language, caption in (("", chinese), ("_en", english)):
        pictures += [("panel%s.bmp" % language, panel_bmp_bytes(caption)),
                     ("panel%s_150.bmp" % language, panel_bmp_bytes(caption, 1.5)),
                     ("panel%s_200.bmp" % language, panel_bmp_bytes(caption, 2))]
    for name, data in pictures:
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
