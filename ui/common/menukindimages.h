#pragma once
// The icon of each menu kind, by TMenuKind, as the resource module names them.

namespace pelok {

inline constexpr const char* MenuKindImages[] = {"scissors", "soup-can-outline", "merge", "cube"};

}  // namespace pelok
