#pragma once
#include <string>
#include <string_view>

// The program's own text - captions, control texts, messages, paths - is UTF-16 in
// std::u16string and u"" literals, on every system; platform/ hands it to the W functions.
// Bytes in another encoding keep std::string and say so in their names (System.ini's bytes
// are GB18030, config/Gb18030.h).

// ASCII text (numbers from std::to_string or snprintf) as program text.
inline std::u16string TextFromAscii(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }
