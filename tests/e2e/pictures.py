"""Pictures for end-to-end cases: packed DIBs of every common layout, with the RGB pixels
each one must decode to, and helpers to read saved files back."""
import struct

from PIL import Image


def pattern(width, height):
    """A picture whose every pixel differs from its neighbours, rows top-down, (r, g, b)."""
    return [[((x * 37 + y * 11) & 255, (x * 5 + y * 23 + 40) & 255, (x * y + 90) & 255) for x in range(width)]
            for y in range(height)]


def _rows(pixels, top_down, encode_row):
    rows = [encode_row(row) for row in pixels]
    if not top_down:
        rows.reverse()
    padded = []
    for row in rows:
        padded.append(row + b"\0" * (-len(row) % 4))
    return b"".join(padded)


def _info_header(width, height, bpp, compression, top_down, size_image, colours_used=0):
    return struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bpp, compression,
                       size_image, 2835, 2835, colours_used, 0)


def packed_dib(pixels):
    """The pixels as a packed 24-bit DIB, bottom-up, as most programs put a CF_DIB."""
    data = _rows(pixels, False, lambda row: b"".join(bytes((b, g, r)) for r, g, b in row))
    return _info_header(len(pixels[0]), len(pixels), 24, 0, False, len(data)) + data


def dib(layout, width=13, height=7):
    """Returns (packed DIB bytes, expected pixels) for a named layout."""
    pixels = pattern(width, height)
    top_down = layout.endswith("topdown")
    if layout.startswith("rgb24"):
        data = _rows(pixels, top_down, lambda row: b"".join(bytes((b, g, r)) for r, g, b in row))
        return _info_header(width, height, 24, 0, top_down, len(data)) + data, pixels
    if layout.startswith("rgb32"):
        data = _rows(pixels, top_down, lambda row: b"".join(bytes((b, g, r, 0)) for r, g, b in row))
        return _info_header(width, height, 32, 0, top_down, len(data)) + data, pixels
    if layout.startswith("bitfields32"):
        data = _rows(pixels, top_down, lambda row: b"".join(bytes((b, g, r, 255)) for r, g, b in row))
        masks = struct.pack("<III", 0x00FF0000, 0x0000FF00, 0x000000FF)
        return _info_header(width, height, 32, 3, top_down, len(data)) + masks + data, pixels
    if layout.startswith("rgb565"):
        # Five and six bits widen back to eight by repeating their top bits.
        expected = [[(r & 0xF8 | r >> 5, g & 0xFC | g >> 6, b & 0xF8 | b >> 5) for r, g, b in row] for row in pixels]
        data = _rows(expected, top_down,
                     lambda row: b"".join(struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3) for r, g, b in row))
        masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
        return _info_header(width, height, 16, 3, top_down, len(data)) + masks + data, expected
    if layout.startswith("palette8"):
        palette = [((i * 67) & 255, (i * 29 + 7) & 255, (255 - i * 3) & 255) for i in range(40)]
        index = [[(x * 3 + y * 5) % len(palette) for x in range(width)] for y in range(height)]
        data = _rows(index, top_down, bytes)
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
        expected = [[palette[i] for i in row] for row in index]
        return _info_header(width, height, 8, 0, top_down, len(data), len(palette)) + table + data, expected
    if layout.startswith("mono"):
        palette = [(20, 40, 160), (250, 220, 10)]
        index = [[(x + y) % 2 if x % 3 else 1 for x in range(width)] for y in range(height)]

        def pack_bits(row):
            out = bytearray((len(row) + 7) // 8)
            for x, bit in enumerate(row):
                out[x // 8] |= bit << (7 - x % 8)
            return bytes(out)
        data = _rows(index, top_down, pack_bits)
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
        expected = [[palette[i] for i in row] for row in index]
        return _info_header(width, height, 1, 0, top_down, len(data), 2) + table + data, expected
    if layout.startswith("v5"):
        data = _rows(pixels, top_down, lambda row: b"".join(bytes((b, g, r, 255)) for r, g, b in row))
        header = struct.pack("<IiiHHIIiiII", 124, width, -height if top_down else height, 1, 32, 3, len(data),
                             2835, 2835, 0, 0)
        header += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
        header += struct.pack("<I", 0x73524742)  # LCS_sRGB
        header += b"\0" * 36 + struct.pack("<III", 0, 0, 0)  # endpoints, gamma
        header += struct.pack("<IIII", 4, 0, 0, 0)  # intent, profile data/size, reserved
        assert len(header) == 124
        return header + data, pixels
    raise ValueError(layout)


LAYOUTS = ["bitfields32", "bitfields32topdown", "rgb32topdown", "rgb24", "rgb24topdown", "rgb565", "palette8",
           "palette8topdown", "mono", "v5topdown"]


def rgb_pixels(path):
    with Image.open(path) as image:
        image = image.convert("RGB")
        width, height = image.size
        data = list(image.getdata())
    return [data[y * width:(y + 1) * width] for y in range(height)]


def largest_difference(a, b):
    assert len(a) == len(b) and len(a[0]) == len(b[0]), (len(a), len(a[0]), len(b), len(b[0]))
    return max(abs(p - q) for row_a, row_b in zip(a, b) for pa, pb in zip(row_a, row_b) for p, q in zip(pa, pb))


def write_bmp(path, pixels):
    """A 24-bit BMP file of the pixels."""
    height, width = len(pixels), len(pixels[0])
    data = _rows(pixels, False, lambda row: b"".join(bytes((b, g, r)) for r, g, b in row))
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54))
        f.write(_info_header(width, height, 24, 0, False, len(data)) + data)


def mean_difference(a, b):
    """Mean absolute difference over every channel of two pictures of the same size."""
    total = sum(abs(p - q) for row_a, row_b in zip(a, b) for pa, pb in zip(row_a, row_b) for p, q in zip(pa, pb))
    return total / (len(a) * len(a[0]) * 3)


def jpeg_yardstick(pixels, path):
    """The pixels as a JPEG at the settings GDI+ uses (libjpeg through PIL: quality 75, 4:2:0),
    decoded again: what a JPEG of this picture is expected to look like."""
    height, width = len(pixels), len(pixels[0])
    image = Image.new("RGB", (width, height))
    image.putdata([p for row in pixels for p in row])
    image.save(path, "JPEG", quality=75, subsampling=2)
    return rgb_pixels(path)


def banded_dib(width, height):
    """A large top-down 32-bit DIB (BI_RGB) of sixteen distinct rows in turn, built quickly."""
    rows = [bytes((x * 7 + band * 16) & 255 if c == 0 else (x >> 4) & 255 if c == 1 else band * 15 if c == 2 else 0
                  for x in range(width) for c in range(4)) for band in range(16)]
    header = _info_header(width, height, 32, 0, True, width * height * 4)
    return header + b"".join(rows[y // 8 % 16] for y in range(height))
