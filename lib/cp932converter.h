#pragma once
// ICU's CP932 converter as this program writes and reads CP932, shared by the decoder and
// by the build step that writes the encoder's table.

#include <unicode/ucnv.h>

#include <memory>

namespace pelok {

struct TCp932ConverterCloser {
  void operator()(UConverter* AConverter) const { ucnv_close(AConverter); }
};
using TCp932Converter = std::unique_ptr<UConverter, TCp932ConverterCloser>;

// ICU's "windows-31j" is IBM's table ibm-943_P15A-2003, which decodes every byte pair the
// way Windows does (0x8160 to U+FF5E, 0x817C to U+FF0D, 0x8161 to U+2225, NEC and IBM
// extensions). Its fallbacks (U+00A5 to 0x5C, U+203E to 0x7E, U+2014 to 0x815C, ...) are
// the same best-fit choices Windows makes, so they are switched on; its default
// substitution is 0xFCFC, replaced by '?' as Windows writes it.
inline TCp932Converter OpenCp932Converter() {
  UErrorCode status = U_ZERO_ERROR;
  TCp932Converter converter(ucnv_open("windows-31j", &status));
  if (U_FAILURE(status) || !converter) return nullptr;
  ucnv_setSubstChars(converter.get(), "?", 1, &status);
  ucnv_setFallback(converter.get(), true);
  return converter;
}

}  // namespace pelok
