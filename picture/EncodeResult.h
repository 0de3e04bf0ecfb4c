#pragma once

// How an encoder ended.
enum class EncodeResult {
    kEncoded,   // the output holds the whole file
    kFailed,    // no file: the picture has no pixels, or the encoder failed
    kTooLarge,  // no file: the picture is larger than the format or the memory can hold
    kWriteFailed,  // no file: the output took no more bytes (a file that cannot be written)
};
