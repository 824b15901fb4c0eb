#pragma once
// Helpers of the files that give the program's enumerations their captions and read their
// sets from stored integers.

#include <QString>
#include <QtGlobal>
#include <cstddef>

namespace pelok {

// Entry AIndex of a table of captions, empty outside the table.
template <std::size_t N>
QString CaptionAt(const char16_t* const (&ACaptions)[N], int AIndex) {
  if (AIndex < 0 || AIndex >= int(N)) return QString();
  return QString::fromUtf16(ACaptions[AIndex]);
}

// Sets ASet from its stored bits and returns how many members it holds.
template <class TSet>
int SetFromInt(int AValue, TSet& ASet) {
  ASet = TSet::FromBits(quint32(AValue));
  return ASet.Count();
}

}  // namespace pelok
