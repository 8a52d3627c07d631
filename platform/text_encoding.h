// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kavrell {

// The encodings in which spreadsheets and shells save text on the players' systems.
enum class TextEncoding {
    Utf8,
    Utf8WithBom,
    Utf16Le,     // with its byte-order mark: Windows PowerShell's `>`, Excel's "Unicode Text"
    Utf16Be,     // with its byte-order mark
    Windows1252, // bytes that are no UTF-8: Excel's "CSV" on a Western European Windows
};

// "UTF-8", "UTF-8 with a byte-order mark", "UTF-16 LE", "UTF-16 BE", "Windows-1252".
[[nodiscard]] std::string_view encodingName(TextEncoding encoding);

// A text as UTF-8, whatever of those encodings its bytes are in. A byte-order mark decides the
// encoding and is left out of the text; without one, bytes that are valid UTF-8 are UTF-8 and
// any others Windows-1252, which gives every byte a character. A malformed UTF-16 unit (a lone
// surrogate, an odd last byte) becomes U+FFFD.
//
// UTF-8 bytes are not copied: the text is a view of the bytes, which must outlive this.
class DecodedText {
  public:
    explicit DecodedText(std::span<const std::uint8_t> bytes);
    DecodedText(const DecodedText&) = delete;
    DecodedText& operator=(const DecodedText&) = delete;

    [[nodiscard]] TextEncoding encoding() const { return encoding_; }
    [[nodiscard]] std::string_view text() const { return text_; }

  private:
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::string converted_;
    std::string_view text_;
};

// Whether bytes are well-formed UTF-8 (no overlong form, no surrogate, nothing above U+10FFFF).
[[nodiscard]] bool isUtf8(std::string_view bytes);

} // namespace kavrell
