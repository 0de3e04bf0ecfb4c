#pragma once
#include <string>
#include <string_view>

// System.ini's text encoding, the same whatever the system's code page: GB18030 as Windows
// code page 936 extends it.
//   0x00..0x7F             one byte, ASCII
//   0x80                   U+20AC, as code page 936 has it
//   lead 0x81..0xFE, trail 0x40..0x7E or 0x80..0xFE
//                          two bytes, code page 936 (GBK with its private-use codes)
//   0x81..0x84 0x30..0x39 0x81..0xFE 0x30..0x39
//                          four bytes, a BMP character that code page 936 lacks
//   0x90..0xE3 0x30..0x39 0x81..0xFE 0x30..0x39
//                          four bytes, U+10000..U+10FFFF in order
// Every character code page 936 holds keeps its bytes; the rest of Unicode gets four bytes,
// except the few characters GB18030 puts on two-byte codes where code page 936 has private-use
// characters (U+01F9, U+1E3F, U+2FF0..U+2FFB, some CJK radicals): they have no code here.

// Text from bytes. A byte b that starts no valid sequence - and the first byte of a four-byte
// sequence for a character that has a shorter code - is kept as the unpaired surrogate
// U+DC00 + b, which encoding turns back into b: any bytes come back from the text as they
// were, so a hand-edited value is not changed by being shown and saved. `exact` is false when
// a byte was kept so.
struct Gb18030Decoded {
    std::u16string text;
    bool exact = true;
};
Gb18030Decoded DecodeGb18030(std::string_view bytes);

// Bytes from text. An unpaired U+DC80..U+DCFF becomes its byte (see above); a character
// without a code (see above) or any other unpaired surrogate becomes '?', and `exact` is false.
struct Gb18030Encoded {
    std::string bytes;
    bool exact = true;
};
Gb18030Encoded EncodeGb18030(std::u16string_view text);
