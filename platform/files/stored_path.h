#pragma once
#include <string>
#include <string_view>

namespace plat {

// Paths stored by the program (settings, scripts, lists) use "\" and may
// double the separator ("SUB//X.DLL"); on disk they use single "/".
std::string TranslateStoredPath(std::string_view stored);

}  // namespace plat
