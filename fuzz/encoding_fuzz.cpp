// The text decoders of lib/encoding: any bytes decode without harm as CP932, ISO-2022-JP and
// marked text, and a text read from CP932 bytes is written back to bytes that read the same.

#include "fuzz/fuzzing.h"
#include "lib/encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const QByteArray data = pelok::fuzz::Bytes(AData, ASize);
  pelok::DecodeText(data);
  pelok::EncodeIso2022Jp(pelok::DecodeIso2022Jp(data));

  // Undecodable bytes are lost on reading; everything else survives a write.
  QString text = pelok::DecodeCp932(data);
  text.replace(QChar(0xFFFD), QLatin1Char('?'));
  const QString again = pelok::DecodeCp932(pelok::EncodeCp932(text));
  if (again != text)
    pelok::fuzz::Fail("CP932 text changes when written and read again", text, again);
  return 0;
}
